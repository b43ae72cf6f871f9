#pragma once
// The tips window: a modeless window that pages through the info fragments
// tips0, tips1, ... and edits the show-tips-at-start-up flag. It deletes
// itself when closed; the owner keeps a QPointer to it.

#include <QDialog>

class HtmlInfo;
class QCheckBox;
class QLabel;
class QPushButton;

class CDlgTips : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kHint = "You can view these tips from the <b>Help</b> menu or press F10.";

    // info must outlive the window (the application owns it).
    explicit CDlgTips(const HtmlInfo& info, QWidget* parent = nullptr);

    // The tip shown last in this run; 0 at program start.
    static int TipIndex();
    static void SetTipIndex(int index);

    // "Next >" and "< Prev".
    void NextTip();
    void PrevTip();
    // The fragment on show.
    QString TipText() const;

    // "Close": the box becomes the flag, then the window closes.
    void CloseAndStore();

private:
    void ShowTip();

    const HtmlInfo& m_info;
    QLabel* m_pTip = nullptr;
    QCheckBox* m_pShowAtStartup = nullptr;
};
