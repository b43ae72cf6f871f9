#pragma once
// The category list of the "Layers" page: one column "Category", a check
// box per line (the layer set shows the category) and a highlight of its
// own (the lines the category actions work on).

#include <QTreeWidget>

#include <string>
#include <utility>
#include <vector>

class CCategoryGridList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CCategoryGridList(QWidget* parent = nullptr);

    // One line per entry: name and check.
    void SetEntries(const std::vector<std::pair<std::string, bool>>& entries);
    bool IsChecked(int row) const;
    // Ticks or unticks a line as a click on its box does.
    void SetChecked(int row, bool on);
    // The highlighted lines, first to last.
    std::vector<int> HighlightedRows() const;
    // The line with the focus, or -1.
    int FocusedRow() const;
    void SetFocusedRow(int row);

signals:
    // A box was ticked or unticked by the user.
    void checkToggled(int row, bool on);
    void focusedRowChanged(int row);

private:
    bool m_bFilling = false;
};
