/*
 * Provides the Views property page, which edits the views kept in the shared CPropertiesState.
 * When the page is activated, Fill loads the name lists and ReadView copies the current view into
 * the controls. WriteView first applies any typed rename, then writes the controls back and marks
 * the view modified only when its values differ. Choosing, adding and moving a view all write the
 * current view first and stop if that fails; deleting asks for confirmation instead. Each of them
 * then refills the page, so the controls always show the current view. OnStore is the sheet's save
 * hook and performs the same write.
 */
#include "dialogs/DlgPlannerGeneral.h"

#include "dialogs/DialogFlags.h"
#include "dialogs/PropertiesSheet.h"
#include "planner/PlannerProperties.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Makes a narrow "..." button. Its accessible name is what screen readers announce, because the
// caption itself says nothing.
QPushButton* DotsButton(QWidget* parent, const char* name, const QString& accessible)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessible);
    b->setMaximumWidth(32);
    return b;
}

// Makes a named combo at least 200 pixels wide for theme, layout and layer set names.
QComboBox* NameCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(200);
    return combo;
}

QDate ToDate(const CPlannerTime& t)
{
    // A planner time that is not valid shows as today's date rather than an invalid QDate.
    if (t.GetStatus() != CPlannerTime::valid)
        return QDate::currentDate();
    return QDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

// Selects name exactly, or the first entry.
void SelectName(QComboBox* combo, const std::string& name)
{
    const int i = combo->findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText returns -1 on no match. The combo then falls back to index 0, or to -1 when the
    // list is empty.
    combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
}

} // namespace

CDlgPlannerGeneral::CDlgPlannerGeneral(CPropertiesState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Views"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgPlannerGeneral"));
    m_pTitle = propsheet::TitleLabel(this);

    m_pView = propsheet::RecordCombo(this, "viewCombo", QStringLiteral("View"));
    m_pViewLabel = new QLabel(QStringLiteral("View:"), this);
    m_pViewLabel->setObjectName(QStringLiteral("viewLabel"));
    m_pViewLabel->setBuddy(m_pView);
    m_pOrder = new QSpinBox(this);
    m_pOrder->setObjectName(QStringLiteral("viewOrderSpin"));
    m_pOrder->setAccessibleName(QStringLiteral("Change view order"));
    // Only the change from 0 matters, because OnSpin resets the value to 0 after each step. The
    // range merely has to allow one step each way.
    m_pOrder->setRange(-1000, 1000);
    m_pOrder->setValue(0);
    // Only the arrows count; the number means nothing to the user.
    m_pOrder->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // 22 pixels leaves room for the arrows only, hiding the number.
    m_pOrder->setFixedWidth(22);
    dialogtips::SetToolTip(m_pOrder, QStringLiteral("Change view order"));
    m_pNew = new QPushButton(QStringLiteral("New"), this);
    m_pNew->setObjectName(QStringLiteral("newButton"));
    dialogtips::SetToolTip(m_pNew, QStringLiteral("Create a new <b>View</b>"));
    m_pDelete = new QPushButton(QStringLiteral("Delete"), this);
    m_pDelete->setObjectName(QStringLiteral("deleteButton"));
    dialogtips::SetToolTip(m_pDelete, QStringLiteral("Delete this <b>View</b>"));

    m_pTheme = NameCombo(this, "themeCombo");
    m_pLayout = NameCombo(this, "layoutCombo");
    m_pLayerSet = NameCombo(this, "layerSetCombo");
    dialogtips::SetToolTip(m_pTheme, QStringLiteral("Theme of current view"));
    dialogtips::SetToolTip(m_pLayout, QStringLiteral("Layout of current view"));
    dialogtips::SetToolTip(m_pLayerSet, QStringLiteral("Layer Set of current view"));
    auto* themeDots = DotsButton(this, "editThemesButton", QStringLiteral("Edit Themes"));
    auto* layoutDots = DotsButton(this, "editLayoutsButton", QStringLiteral("Edit Layouts"));
    auto* layersDots = DotsButton(this, "editLayerSetsButton", QStringLiteral("Edit Layer Sets"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_pViewLabel, 0, 0);
    grid->addWidget(m_pView, 0, 1);
    auto* viewButtons = new QHBoxLayout;
    viewButtons->addWidget(m_pOrder);
    viewButtons->addWidget(m_pNew);
    viewButtons->addWidget(m_pDelete);
    grid->addLayout(viewButtons, 0, 2);
    int row = 1;
    // Gives each combo a label row. The label's object name is derived from the combo's name, so
    // "themeCombo" gives "themeLabel".
    for (auto [text, combo, dots] : {std::tuple {"Theme:", m_pTheme, themeDots},
                                     std::tuple {"Layout:", m_pLayout, layoutDots},
                                     std::tuple {"Layer Set:", m_pLayerSet, layersDots}}) {
        auto* label = new QLabel(QLatin1String(text), this);
        label->setObjectName(combo->objectName().replace(QStringLiteral("Combo"), QStringLiteral("Label")));
        label->setBuddy(combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        grid->addWidget(dots, row, 2, Qt::AlignLeft);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    // Start day.
    auto* startBox = new QGroupBox(QStringLiteral("Start Day:"), this);
    startBox->setObjectName(QStringLiteral("startDayGroup"));
    m_pAutomatic = new QRadioButton(QStringLiteral("Automatic"), startBox);
    m_pAutomatic->setObjectName(QStringLiteral("automaticRadio"));
    dialogtips::SetToolTip(m_pAutomatic, QStringLiteral("<b>Automatic</b> sets planner start to Today"));
    m_pManual = new QRadioButton(QStringLiteral("Manual:"), startBox);
    m_pManual->setObjectName(QStringLiteral("manualRadio"));
    m_pDate = new QDateEdit(startBox);
    m_pDate->setObjectName(QStringLiteral("manualDateEdit"));
    m_pDate->setAccessibleName(QStringLiteral("Manual start day"));
    m_pDate->setCalendarPopup(true);
    auto* startLayout = new QHBoxLayout(startBox);
    startLayout->addWidget(m_pAutomatic);
    startLayout->addWidget(m_pManual);
    startLayout->addWidget(m_pDate);
    startLayout->addStretch(1);

    // Shading.
    auto* shadeBox = new QGroupBox(QStringLiteral("Shading:"), this);
    shadeBox->setObjectName(QStringLiteral("shadingGroup"));
    m_pShading = new QCheckBox(QStringLiteral("Enable"), shadeBox);
    m_pShading->setObjectName(QStringLiteral("shadingEnableCheck"));
    m_pShading->setAccessibleName(QStringLiteral("Shading Enable"));
    dialogtips::SetToolTip(m_pShading, QStringLiteral("Shade days that have elapsed"));
    m_pHatch = new QRadioButton(QStringLiteral("Hatch"), shadeBox);
    m_pHatch->setObjectName(QStringLiteral("hatchRadio"));
    m_pGrey = new QRadioButton(QStringLiteral("Grey"), shadeBox);
    m_pGrey->setObjectName(QStringLiteral("greyRadio"));
    auto* shadeLayout = new QHBoxLayout(shadeBox);
    shadeLayout->addWidget(m_pShading);
    shadeLayout->addWidget(m_pHatch);
    shadeLayout->addWidget(m_pGrey);
    shadeLayout->addStretch(1);

    auto* options = new QGridLayout;
    m_pImages = new QCheckBox(this);
    m_pImages->setObjectName(QStringLiteral("imagesCheck"));
    dialogtips::SetToolTip(m_pImages, QStringLiteral("Enable images (icons) on this view"));
    m_pLabelStyles = new QCheckBox(this);
    m_pLabelStyles->setObjectName(QStringLiteral("labelStylesCheck"));
    dialogtips::SetToolTip(m_pLabelStyles, QStringLiteral("Enable label styles on this view"));
    m_pToday = new QCheckBox(this);
    m_pToday->setObjectName(QStringLiteral("indicateTodayCheck"));
    row = 0;
    for (auto [text, box] : {std::pair {"Images:", m_pImages}, std::pair {"Label Styles:", m_pLabelStyles},
                             std::pair {"Indicate Today:", m_pToday}}) {
        auto* label = new QLabel(QLatin1String(text), this);
        label->setObjectName(box->objectName().replace(QStringLiteral("Check"), QStringLiteral("Label")));
        label->setBuddy(box);
        // Drops the trailing colon, so "Images:" becomes the accessible name "Images".
        box->setAccessibleName(QString::fromLatin1(text).chopped(1));
        options->addWidget(label, row, 0);
        options->addWidget(box, row, 1);
        ++row;
    }
    options->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTitle);
    layout->addLayout(grid);
    layout->addWidget(startBox);
    layout->addWidget(shadeBox);
    layout->addLayout(options);
    layout->addStretch(1);

    // activated fires only on a user choice, not when Fill sets the index, so refilling does not
    // re-enter ChooseView.
    connect(m_pView, qOverload<int>(&QComboBox::activated), this, &CDlgPlannerGeneral::ChooseView);
    // A name typed into the combo's edit is applied when editing finishes, through RenameView.
    connect(m_pView->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Focus passing through a page not filled yet renames nothing.
        if (IsLoaded())
            (void)RenameView();
    });
    connect(m_pOrder, qOverload<int>(&QSpinBox::valueChanged), this, &CDlgPlannerGeneral::OnSpin);
    connect(m_pNew, &QPushButton::clicked, this, &CDlgPlannerGeneral::NewView);
    connect(m_pDelete, &QPushButton::clicked, this, &CDlgPlannerGeneral::DeleteView);
    // The date is editable only while Manual is checked. ReadView also sets this directly, because
    // setChecked does not emit toggled when the state does not change.
    connect(m_pManual, &QRadioButton::toggled, m_pDate, &QWidget::setEnabled);
    // The "..." buttons switch the enclosing sheet to the matching page. Outside a sheet, SheetOf
    // gives null and nothing happens.
    auto show = [this](int page) {
        if (CPropertiesSheet* sheet = propsheet::SheetOf(this))
            (void)sheet->SetActivePage(page);
    };
    connect(themeDots, &QPushButton::clicked, this, [show] { show(CPropertiesSheet::kThemesPage); });
    connect(layoutDots, &QPushButton::clicked, this, [show] { show(CPropertiesSheet::kLayoutPage); });
    connect(layersDots, &QPushButton::clicked, this, [show] { show(CPropertiesSheet::kLayersPage); });
}

void CDlgPlannerGeneral::OnActivate()
{
    Fill();
}

void CDlgPlannerGeneral::Fill()
{
    CPlannerProperties& p = m_State.planner;
    const CPlannerSet* view = p.CurrentView();
    // The index is -1 when there is no current view, leaving the combo unselected.
    propsheet::FillNames(m_pView, p.m_PlannerList, view != nullptr ? p.GetCurrentView() : -1);
    // The label shows the one-based position: current view 0 reads "View (1):".
    m_pViewLabel->setText(view != nullptr ? QStringLiteral("View (%1):").arg(p.GetCurrentView() + 1)
                                          : QStringLiteral("View:"));
    propsheet::SetTitle(m_pTitle, "View: '%1'", view != nullptr ? &view->m_sName : nullptr);
    if (CPropertiesSheet* sheet = propsheet::SheetOf(this))
        sheet->setWindowTitle(view != nullptr
                                  ? QStringLiteral("Properties for View: %1").arg(QString::fromStdString(view->m_sName))
                                  : QStringLiteral("Tavora"));
    // The lists are filled unselected. ReadView then selects the current view's entries.
    propsheet::FillNames(m_pTheme, p.m_ThemeList, -1);
    propsheet::FillNames(m_pLayout, p.m_LayoutList, -1);
    propsheet::FillNames(m_pLayerSet, p.m_ProfileList, -1);
    ReadView();
}

void CDlgPlannerGeneral::ReadView()
{
    const CPlannerSet* view = m_State.planner.CurrentView();
    // With no current view every editing control is disabled and left as it was. The view combo
    // and New stay usable.
    for (QWidget* w : std::initializer_list<QWidget*> {m_pTheme, m_pLayout, m_pLayerSet, m_pAutomatic, m_pManual,
                                                       m_pDate, m_pShading, m_pHatch, m_pGrey, m_pImages,
                                                       m_pLabelStyles, m_pToday, m_pDelete, m_pOrder})
        w->setEnabled(view != nullptr);
    if (view == nullptr)
        return;
    SelectName(m_pTheme, view->GetTheme());
    SelectName(m_pLayout, view->GetLayout());
    SelectName(m_pLayerSet, view->GetLayerSet());
    m_pAutomatic->setChecked(view->m_bAutoFirstDay != 0);
    m_pManual->setChecked(view->m_bAutoFirstDay == 0);
    // The manual date is loaded even when Automatic is set, so switching to Manual starts from the
    // stored date.
    m_pDate->setDate(ToDate(view->m_dtManualFirstDay));
    m_pDate->setEnabled(view->m_bAutoFirstDay == 0);
    m_pShading->setChecked(view->m_bShadeElapsed != 0);
    m_pHatch->setChecked(view->m_bGreyShade == 0);
    m_pGrey->setChecked(view->m_bGreyShade != 0);
    m_pImages->setChecked(view->m_bEnableImages != 0);
    m_pLabelStyles->setChecked(view->m_bEnableLabelStyles != 0);
    m_pToday->setChecked(view->m_bIndicateToday != 0);
}

bool CDlgPlannerGeneral::RenameView()
{
    CPlannerProperties& p = m_State.planner;
    // With no current view there is nothing to rename, which counts as success.
    if (p.CurrentView() == nullptr)
        return true;
    bool renamed = false;
    // Returns false when the typed name is refused, and sets renamed only when the list entry
    // actually changed.
    const bool ok = propsheet::RenameFromCombo(this, m_pView, p.m_PlannerList, p.GetCurrentView(),
                                               namecheck::Kind::View, &renamed);
    // A successful rename marks the view list changed and refreshes both titles with the new name.
    if (renamed) {
        p.m_bViewsChanged = 1;
        const std::string& name = p.CurrentView()->m_sName;
        propsheet::SetTitle(m_pTitle, "View: '%1'", &name);
        if (CPropertiesSheet* sheet = propsheet::SheetOf(this))
            sheet->setWindowTitle(QStringLiteral("Properties for View: %1").arg(QString::fromStdString(name)));
    }
    return ok;
}

bool CDlgPlannerGeneral::WriteView()
{
    // A refused rename stops the write, and so also stops any switch, add or move that called
    // this.
    if (!RenameView())
        return false;
    CPlannerSet* view = m_State.planner.CurrentView();
    if (view == nullptr)
        return true;
    // The copy taken before writing lets CompareValues decide whether anything changed, so an
    // unchanged view is not marked modified.
    const CPlannerSet before(*view);
    // A blank combo at index -1 leaves that setting as it was.
    if (m_pTheme->currentIndex() >= 0)
        view->SetTheme(m_pTheme->currentText().toStdString());
    if (m_pLayout->currentIndex() >= 0)
        view->SetLayout(m_pLayout->currentText().toStdString());
    if (m_pLayerSet->currentIndex() >= 0)
        view->SetLayerSet(m_pLayerSet->currentText().toStdString());
    view->SetAutoFirstDay(m_pAutomatic->isChecked());
    const QDate d = m_pDate->date();
    // The manual date is stored even under Automatic, matching how ReadView loads it.
    view->m_dtManualFirstDay = CPlannerTime(d.year(), d.month(), d.day());
    view->m_bShadeElapsed = m_pShading->isChecked() ? 1 : 0;
    view->m_bGreyShade = m_pGrey->isChecked() ? 1 : 0;
    view->m_bEnableImages = m_pImages->isChecked() ? 1 : 0;
    view->m_bEnableLabelStyles = m_pLabelStyles->isChecked() ? 1 : 0;
    view->m_bIndicateToday = m_pToday->isChecked() ? 1 : 0;
    if (view->CompareValues(&before) != 0)
        view->SetModified();
    return true;
}

bool CDlgPlannerGeneral::OnStore()
{
    return WriteView();
}

void CDlgPlannerGeneral::ChooseView(int index)
{
    CPlannerProperties& p = m_State.planner;
    // Re-choosing the current view changes nothing.
    if (index == p.GetCurrentView() && p.CurrentView() != nullptr)
        return;
    {
        // The typed text belongs to the view being left.
        const QSignalBlocker block(m_pView);
        // After activation the edit holds the chosen entry's name. Restoring the name of the view
        // being left stops WriteView's rename from giving the old view the chosen entry's name.
        // The blocker keeps this change from emitting the combo's signals.
        if (p.CurrentView() != nullptr)
            m_pView->setEditText(m_pView->itemText(p.GetCurrentView()));
    }
    // If the write fails, the page stays on the current view.
    if (!WriteView())
        return;
    (void)p.SetCurrentView(index);
    Fill();
}

void CDlgPlannerGeneral::NewView()
{
    if (!WriteView())
        return;
    CPlannerProperties& p = m_State.planner;
    // The new view gets a name generated from the existing list, and it becomes the current view.
    const int i = p.AddView(propsheet::NewName(p.m_PlannerList));
    p.m_bViewsChanged = 1;
    (void)p.SetCurrentView(i);
    Fill();
}

void CDlgPlannerGeneral::DeleteView()
{
    CPlannerProperties& p = m_State.planner;
    if (!propsheet::ConfirmDelete(this, m_pView, "View", "View"))
        return;
    // Deletes the entry shown in the combo, falling back to the current view when nothing is
    // selected.
    const int i = m_pView->currentIndex() >= 0 ? m_pView->currentIndex() : p.GetCurrentView();
    if (p.DeleteView(i))
        p.m_bViewsChanged = 1;
    // Refills even when deletion fails or changes nothing, so the page matches the list.
    Fill();
}

// m_iSpin is reset to 0 here each time. Example: an up click makes value 1, so step is 0 - 1 = -1
// and the view moves one place earlier.
void CDlgPlannerGeneral::OnSpin(int value)
{
    // The up arrow counts up and moves the view earlier.
    const int step = m_iSpin - value;
    {
        // The blocker stops the reset to 0 from calling OnSpin again with a reversed step.
        const QSignalBlocker block(m_pOrder);
        m_pOrder->setValue(0);
    }
    m_iSpin = 0;
    MoveView(step);
}

void CDlgPlannerGeneral::MoveView(int step)
{
    CPlannerProperties& p = m_State.planner;
    const int from = p.GetCurrentView();
    // With no view, no step, or a failed write, the order stays unchanged.
    if (p.CurrentView() == nullptr || step == 0 || !WriteView())
        return;
    // Example: with 3 views, moving from 0 by -1 clamps to 0, which equals from, so nothing moves.
    const int to = std::clamp(from + step, 0, p.GetViewCount() - 1);
    if (to == from)
        return;
    CPlannerSet* view = p.m_PlannerList.GetAt(from);
    // The entry is removed first, so to counts positions in the shortened list. Example: in A,B,C
    // moving B from 1 to 2 gives A,C then A,C,B.
    p.m_PlannerList.RemoveAt(from);
    p.m_PlannerList.InsertAt(to, view);
    p.m_bViewsChanged = 1;
    (void)p.SetCurrentView(to);
    Fill();
}
