/*
 * Shows a flat list of categories, each with a check box, inside a one-column tree without root
 * decoration. SetEntries rebuilds every line with m_bFilling raised, so filling emits nothing.
 * Afterwards, changes to the check of column 0 and to the current line become the checkToggled and
 * focusedRowChanged signals. Selection (the highlight) and the current line are kept apart.
 */
#include "dialogs/CategoryGridList.h"

#include <QHeaderView>

#include <algorithm>

CCategoryGridList::CCategoryGridList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Category")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    // itemChanged fires for any data change in column 0, so the signal reports the state the box
    // has afterwards. SetChecked goes through this path too and emits checkToggled.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (m_bFilling || column != 0)
            return;
        emit checkToggled(indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_bFilling)
            emit focusedRowChanged(item != nullptr ? indexOfTopLevelItem(item) : -1);
    });
}

void CCategoryGridList::SetEntries(const std::vector<std::pair<std::string, bool>>& entries)
{
    m_bFilling = true;
    clear();
    for (const auto& [name, checked] : entries) {
        // Each item is created as a top-level item, so its row equals indexOfTopLevelItem.
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdString(name));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    m_bFilling = false;
}

// An out-of-range row has no item and reads as unchecked.
bool CCategoryGridList::IsChecked(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

void CCategoryGridList::SetChecked(int row, bool on)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> CCategoryGridList::HighlightedRows() const
{
    std::vector<int> rows;
    for (const QTreeWidgetItem* item : selectedItems())
        rows.push_back(indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)));
    // selectedItems() follows the order in which lines were selected, not row order, so the rows
    // are sorted.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CCategoryGridList::FocusedRow() const
{
    return currentItem() != nullptr ? indexOfTopLevelItem(currentItem()) : -1;
}

void CCategoryGridList::SetFocusedRow(int row)
{
    m_bFilling = true;
    // NoUpdate moves focus without touching the highlight. The raised flag stops focusedRowChanged
    // from firing. A row with no item clears the current line.
    setCurrentItem(topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
    m_bFilling = false;
}
