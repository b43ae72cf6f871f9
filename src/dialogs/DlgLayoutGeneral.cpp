/*
 * Builds and runs the "Layout" property page, which edits one layout of the planner at a time.
 * Fill loads the layout combo and title, and ReadLayout copies the current layout's fields into
 * the controls. WriteBack does the reverse on OK and before any switch, new or delete, so edits
 * are never lost. It renames first, then checks the suffix, then writes each field, and marks the
 * layout modified only when CompareValues finds a change. Margins bypass the controls: they live
 * in m_Margins between ReadLayout, the margins dialog and WriteBack.
 */
#include "dialogs/DlgLayoutGeneral.h"

#include "dialogs/DialogFlags.h"
#include "dialogs/DialogParts.h"
#include "dialogs/DlgMargins.h"
#include "dialogs/NameCheck.h"
#include "dialogs/PropertiesSheet.h"
#include "planner/PlannerProperties.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QRadioButton* Radio(QWidget* parent, const char* text, const char* name)
{
    auto* r = new QRadioButton(QLatin1String(text), parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QCheckBox* Check(QWidget* parent, const char* text, const char* name)
{
    auto* c = new QCheckBox(QLatin1String(text), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// A group of two or more radio buttons in a row under a caption.
QGroupBox* RadioGroup(QWidget* parent, const char* caption, const char* name, std::initializer_list<QRadioButton*> radios)
{
    auto* box = new QGroupBox(QLatin1String(caption), parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (QRadioButton* r : radios) {
        r->setParent(box);
        layout->addWidget(r);
        group->addButton(r);
    }
    layout->addStretch(1);
    return box;
}

// Short English day names indexed Sunday first (0 = Sunday), the same order as m_Weekend, m_Hidden
// and the stored day arrays; they name the check boxes and their object names.
const char* const kDayShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

} // namespace

CDlgLayoutGeneral::CDlgLayoutGeneral(CPropertiesState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Layout"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgLayoutGeneral"));
    m_pTitle = propsheet::TitleLabel(this);

    m_pLayout = propsheet::RecordCombo(this, "layoutCombo", QStringLiteral("Layout"));
    auto* layoutLabel = new QLabel(QStringLiteral("Layout:"), this);
    layoutLabel->setObjectName(QStringLiteral("layoutLabel"));
    layoutLabel->setBuddy(m_pLayout);
    m_pNew = new QPushButton(QStringLiteral("New"), this);
    m_pNew->setObjectName(QStringLiteral("newButton"));
    dialogtips::SetToolTip(m_pNew, QStringLiteral("Create a new <b>Layout</b>"));
    m_pDelete = new QPushButton(QStringLiteral("Delete"), this);
    m_pDelete->setObjectName(QStringLiteral("deleteButton"));
    dialogtips::SetToolTip(m_pDelete, QStringLiteral("Delete this <b>Layout</b>"));
    auto* top = new QHBoxLayout;
    top->addWidget(layoutLabel);
    top->addWidget(m_pLayout, 1);
    top->addWidget(m_pNew);
    top->addWidget(m_pDelete);

    m_pCalendar = Radio(this, "Calendar", "calendarRadio");
    m_pPlanner = Radio(this, "Planner", "plannerRadio");
    m_pDays = Radio(this, "Days", "daysRadio");
    m_pMonths = Radio(this, "Months", "monthsRadio");
    m_pPortrait = Radio(this, "Portrait", "portraitRadio");
    m_pLandscape = Radio(this, "Lanscape", "lanscapeRadio");
    const char* keyTexts[5] = {"None", "Top", "Bottom", "Left", "Right"};
    const char* keyNames[5] = {"keyNoneRadio", "keyTopRadio", "keyBottomRadio", "keyLeftRadio", "keyRightRadio"};
    for (int i = 0; i < 5; ++i) {
        // Key radios are indexed 0..4 in the order of m_nKeyPosition values that WriteBack stores,
        // so the index is the stored position.
        m_Key[static_cast<size_t>(i)] = Radio(this, keyTexts[i], keyNames[i]);
        m_Key[static_cast<size_t>(i)]->setAccessibleName(QStringLiteral("Key %1").arg(QLatin1String(keyTexts[i])));
    }
    auto* arrangement = new QGridLayout;
    arrangement->addWidget(RadioGroup(this, "Style:", "styleGroup", {m_pCalendar, m_pPlanner}), 0, 0);
    arrangement->addWidget(RadioGroup(this, "Columns:", "columnsGroup", {m_pDays, m_pMonths}), 0, 1);
    arrangement->addWidget(RadioGroup(this, "Orientation:", "orientationGroup", {m_pPortrait, m_pLandscape}), 1, 0);
    arrangement->addWidget(
        RadioGroup(this, "Key:", "keyGroup", {m_Key[0], m_Key[1], m_Key[2], m_Key[3], m_Key[4]}), 1, 1);

    // Days: start, weekend and hidden, Monday first on screen as on the
    // original page, stored Sunday first.
    auto* days = new QGroupBox(QStringLiteral("Days"), this);
    days->setObjectName(QStringLiteral("daysGroup"));
    auto* daysGrid = new QGridLayout(days);
    m_pStartDay = new QComboBox(days);
    m_pStartDay->setObjectName(QStringLiteral("startDayCombo"));
    const QLocale locale;
    // QLocale numbers days 1 = Monday to 7 = Sunday, so mapping 0 to 7 makes combo index 0 Sunday
    // and index d the stored m_nStartDay; for example index 3 asks for dayName(3), Wednesday.
    for (int d = 0; d < 7; ++d)
        m_pStartDay->addItem(locale.dayName(d == 0 ? 7 : d, QLocale::LongFormat));
    auto* startLabel = new QLabel(QStringLiteral("Start Day:"), days);
    startLabel->setObjectName(QStringLiteral("startDayLabel"));
    startLabel->setBuddy(m_pStartDay);
    daysGrid->addWidget(startLabel, 0, 0);
    daysGrid->addWidget(m_pStartDay, 0, 1, 1, 4);
    auto* weekendLabel = new QLabel(QStringLiteral("Weekend:"), days);
    weekendLabel->setObjectName(QStringLiteral("weekendLabel"));
    auto* hiddenLabel = new QLabel(QStringLiteral("Hidden:"), days);
    hiddenLabel->setObjectName(QStringLiteral("hiddenLabel"));
    daysGrid->addWidget(weekendLabel, 1, 0);
    daysGrid->addWidget(hiddenLabel, 2, 0);
    for (int k = 0; k < 7; ++k) {
        // Grid column k + 1 shows day d, while the arrays are filled by d: k = 0 puts Monday (d =
        // 1) in column 1 and k = 6 puts Sunday (d = 0) in column 7.
        const int d = (k + 1) % 7; // Mon .. Sat, Sun
        const QString day = QLatin1String(kDayShort[d]);
        auto* w = new QCheckBox(day, days);
        w->setObjectName(QStringLiteral("weekend%1Check").arg(day));
        w->setAccessibleName(QStringLiteral("Weekend %1").arg(day));
        auto* h = new QCheckBox(day, days);
        h->setObjectName(QStringLiteral("hidden%1Check").arg(day));
        h->setAccessibleName(QStringLiteral("Hidden %1").arg(day));
        m_Weekend[static_cast<size_t>(d)] = w;
        m_Hidden[static_cast<size_t>(d)] = h;
        daysGrid->addWidget(w, 1, k + 1);
        daysGrid->addWidget(h, 2, k + 1);
    }

    // Page.
    auto* pageRow = new QHBoxLayout;
    m_pFit = Check(this, "Fit to page:", "fitToPageCheck");
    // Right-to-left places the box after its caption, so the text ending in a colon reads as a
    // label for the box; the text group's boxes and radios do the same.
    m_pFit->setLayoutDirection(Qt::RightToLeft);
    m_pNumMonths = new QSpinBox(this);
    m_pNumMonths->setObjectName(QStringLiteral("monthsSpin"));
    // The spin box clamps to 1..12, so a stored month count outside that range is shown and
    // written back clamped.
    m_pNumMonths->setRange(1, 12);
    m_pNumMonths->setSingleStep(1);
    auto* monthsLabel = new QLabel(QStringLiteral("Months:"), this);
    monthsLabel->setObjectName(QStringLiteral("monthsLabel"));
    monthsLabel->setBuddy(m_pNumMonths);
    m_pMargins = new QPushButton(QStringLiteral("Margins"), this);
    m_pMargins->setObjectName(QStringLiteral("marginsButton"));
    pageRow->addWidget(m_pFit);
    pageRow->addSpacing(12);
    pageRow->addWidget(monthsLabel);
    pageRow->addWidget(m_pNumMonths);
    pageRow->addSpacing(12);
    pageRow->addWidget(m_pMargins);
    pageRow->addStretch(1);

    // Texts in day cells.
    auto* text = new QGroupBox(QStringLiteral("Text"), this);
    text->setObjectName(QStringLiteral("textGroup"));
    auto* textGrid = new QGridLayout(text);
    m_pClipLine = Check(text, "Clip Line:", "clipLineCheck");
    m_pClipRow = Check(text, "Clip Row:", "clipRowCheck");
    m_pWordWrap = Check(text, "Word Wrap:", "wordWrapCheck");
    m_pBlankLine = Check(text, "Blank First Line:", "blankFirstLineCheck");
    m_pNewLine = Check(text, "Force New Line:", "forceNewLineCheck");
    dialogtips::SetToolTip(m_pNewLine, QStringLiteral("Force each Event to appear on a new line"));
    m_pShowTime = Check(text, "Show Time:", "showTimeCheck");
    int i = 0;
    // i / 3 and i % 3 lay the six boxes in two rows of three: i = 4 (Force New Line) goes to row
    // 1, column 1. Row 2 holds the hour radios and row 3 the suffix row.
    for (QCheckBox* c : {m_pClipLine, m_pClipRow, m_pWordWrap, m_pBlankLine, m_pNewLine, m_pShowTime}) {
        c->setLayoutDirection(Qt::RightToLeft);
        textGrid->addWidget(c, i / 3, i % 3);
        ++i;
    }
    m_pAmPm = Radio(text, "am / pm:", "amPmRadio");
    m_p24Hour = Radio(text, "24 Hour:", "hour24Radio");
    m_pAmPm->setLayoutDirection(Qt::RightToLeft);
    m_p24Hour->setLayoutDirection(Qt::RightToLeft);
    auto* hours = new QButtonGroup(text);
    hours->addButton(m_pAmPm);
    hours->addButton(m_p24Hour);
    textGrid->addWidget(m_pAmPm, 2, 0);
    textGrid->addWidget(m_p24Hour, 2, 1);
    m_pSuffix = new QLineEdit(text);
    m_pSuffix->setObjectName(QStringLiteral("dayNoSuffixEdit"));
    m_pSuffix->setMaximumWidth(120);
    auto* suffixLabel = new QLabel(QStringLiteral("Day No Suffix"), text);
    suffixLabel->setObjectName(QStringLiteral("dayNoSuffixLabel"));
    suffixLabel->setBuddy(m_pSuffix);
    // Placeholder text only; UpdateSuffixLength replaces it with the real length each time a
    // layout is read or the suffix is edited.
    m_pSuffixLength = new QLabel(QStringLiteral("(8)"), text);
    m_pSuffixLength->setObjectName(QStringLiteral("suffixLengthLabel"));
    auto* suffixRow = new QHBoxLayout;
    suffixRow->addWidget(suffixLabel);
    suffixRow->addWidget(m_pSuffix);
    suffixRow->addWidget(m_pSuffixLength);
    suffixRow->addStretch(1);
    textGrid->addLayout(suffixRow, 3, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTitle);
    layout->addLayout(top);
    layout->addLayout(arrangement);
    layout->addWidget(days);
    layout->addLayout(pageRow);
    layout->addWidget(text);
    layout->addStretch(1);

    // activated fires only on a user's choice, not when Fill resets the combo, so refilling does
    // not re-enter ChooseLayout.
    connect(m_pLayout, qOverload<int>(&QComboBox::activated), this, &CDlgLayoutGeneral::ChooseLayout);
    connect(m_pLayout->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Focus passing through a page not filled yet renames nothing.
        if (IsLoaded())
            (void)RenameLayout();
    });
    connect(m_pNew, &QPushButton::clicked, this, &CDlgLayoutGeneral::NewLayout);
    connect(m_pDelete, &QPushButton::clicked, this, &CDlgLayoutGeneral::DeleteLayout);
    connect(m_pMargins, &QPushButton::clicked, this, &CDlgLayoutGeneral::EditMargins);
    // Clipping a line disables word wrap; ReadLayout applies the same rule from the stored clip
    // flag so the two stay in step.
    connect(m_pClipLine, &QCheckBox::toggled, this, [this](bool on) { m_pWordWrap->setEnabled(!on); });
    connect(m_pSuffix, &QLineEdit::textChanged, this, &CDlgLayoutGeneral::UpdateSuffixLength);
}

void CDlgLayoutGeneral::OnActivate()
{
    Fill();
}

void CDlgLayoutGeneral::Fill()
{
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayoutIndex();
    propsheet::FillNames(m_pLayout, p.m_LayoutList, current);
    // A negative index means the planner has no current layout; the title then gets no name and
    // ReadLayout disables the editing controls.
    const CPlannerLayout* layout = current >= 0 ? p.GetLayout(current) : nullptr;
    propsheet::SetTitle(m_pTitle, "Layout: '%1'", layout != nullptr ? &layout->m_sName : nullptr);
    ReadLayout();
}

void CDlgLayoutGeneral::ReadLayout()
{
    const int current = m_State.planner.CurrentLayoutIndex();
    const CPlannerLayout* l = current >= 0 ? m_State.planner.GetLayout(current) : nullptr;
    // Everything but the combo (and its own line edit), New, the title and labels follows whether
    // a layout exists, so with none only choosing or creating a layout stays possible.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != m_pLayout && w != m_pNew && w != m_pTitle && !w->inherits("QLabel") && w->parentWidget() != m_pLayout)
            w->setEnabled(l != nullptr);
    if (l == nullptr)
        return;
    // Each pair of radios is set from the zero test of one stored flag, so exactly one of a pair
    // is checked whatever nonzero value was stored.
    m_pCalendar->setChecked(l->m_bPlannerView == 0);
    m_pPlanner->setChecked(l->m_bPlannerView != 0);
    m_pDays->setChecked(l->m_bMonthsAsColumns == 0);
    m_pMonths->setChecked(l->m_bMonthsAsColumns != 0);
    m_pPortrait->setChecked(l->m_bLandscape == 0);
    m_pLandscape->setChecked(l->m_bLandscape != 0);
    // Out-of-range stored values are clamped before indexing: a key position of 7 checks Right (4)
    // and -1 checks None (0); the start day is clamped to Sunday..Saturday likewise.
    const int key = std::clamp(static_cast<int>(l->m_nKeyPosition), 0, 4);
    m_Key[static_cast<size_t>(key)]->setChecked(true);
    m_pStartDay->setCurrentIndex(std::clamp(static_cast<int>(l->m_nStartDay), 0, 6));
    for (size_t d = 0; d < 7; ++d) {
        m_Weekend[d]->setChecked(l->m_bWeekendDay[d] != 0);
        m_Hidden[d]->setChecked(l->m_bDayHidden[d] != 0);
    }
    // The box is the inverse of the stored flag: fit to page means the aspect ratio is not locked.
    m_pFit->setChecked(l->m_bLockAspectRatio == 0);
    m_pNumMonths->setValue(l->m_nNumMonths);
    // Copied in left, right, top, bottom order; EditMargins and WriteBack rely on that order.
    m_Margins = {l->m_nMarginLeft, l->m_nMarginRight, l->m_nMarginTop, l->m_nMarginBottom};
    m_pClipLine->setChecked(l->m_bClipText != 0);
    m_pClipRow->setChecked(l->m_bClipRow != 0);
    m_pWordWrap->setChecked(l->m_bWordWrap != 0);
    m_pWordWrap->setEnabled(l->m_bClipText == 0);
    m_pBlankLine->setChecked(l->m_bIsBlankLine != 0);
    m_pNewLine->setChecked(l->m_bForceNewLine != 0);
    m_pShowTime->setChecked(l->m_bDisplayTime != 0);
    m_pAmPm->setChecked(l->m_b24HourFormat == 0);
    m_p24Hour->setChecked(l->m_b24HourFormat != 0);
    m_pSuffix->setText(QString::fromStdString(l->m_sDayNoSuffix));
    UpdateSuffixLength();
}

void CDlgLayoutGeneral::UpdateSuffixLength()
{
    m_pSuffixLength->setText(QStringLiteral("(%1)").arg(m_pSuffix->text().length()));
}

// Returns true when there is no current layout. Otherwise it returns whether the combo's text was
// accepted as a name, and on a real rename also renames the layout in views that name it and
// retitles the page.
bool CDlgLayoutGeneral::RenameLayout()
{
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayoutIndex();
    if (current < 0)
        return true;
    bool renamed = false;
    std::string oldName;
    const bool ok = propsheet::RenameFromCombo(this, m_pLayout, p.m_LayoutList, current, namecheck::Kind::Layout,
                                               &renamed, &oldName);
    if (renamed) {
        const std::string& name = p.GetLayout(current)->m_sName;
        p.RenameLayoutInViews(oldName, name);
        propsheet::SetTitle(m_pTitle, "Layout: '%1'", &name);
    }
    return ok;
}

// A false return leaves the layout partly or wholly unwritten and tells the caller not to go on:
// rename refused, or suffix refused, in which case focus goes to the suffix edit.
bool CDlgLayoutGeneral::WriteBack()
{
    if (!RenameLayout())
        return false;
    // The suffix is written inside quotes and not escaped.
    if (!namecheck::Accept(this, namecheck::SuffixRefusal(m_pSuffix->text()))) {
        m_pSuffix->setFocus();
        return false;
    }
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayoutIndex();
    if (current < 0)
        return true;
    CPlannerLayout* l = p.GetLayout(current);
    // Copy taken before any field changes so CompareValues can tell whether this store changed
    // anything.
    const CPlannerLayout before(*l);
    // Values kept as read when the control says the same, so a layout read
    // with other true values than 1 is not marked changed.
    auto put = [](int32_t& field, bool on) {
        if ((field != 0) != on)
            field = on ? 1 : 0;
    };
    put(l->m_bPlannerView, m_pPlanner->isChecked());
    put(l->m_bMonthsAsColumns, m_pMonths->isChecked());
    put(l->m_bLandscape, m_pLandscape->isChecked());
    // Only the checked radio writes the position; with none checked the stored value is kept.
    for (int k = 0; k < 5; ++k)
        if (m_Key[static_cast<size_t>(k)]->isChecked())
            l->m_nKeyPosition = k;
    // Combo index equals the stored day number, Sunday = 0, as set up in the constructor.
    l->m_nStartDay = m_pStartDay->currentIndex();
    for (size_t d = 0; d < 7; ++d) {
        put(l->m_bWeekendDay[d], m_Weekend[d]->isChecked());
        put(l->m_bDayHidden[d], m_Hidden[d]->isChecked());
    }
    put(l->m_bLockAspectRatio, !m_pFit->isChecked());
    l->m_nNumMonths = m_pNumMonths->value();
    l->m_nMarginLeft = m_Margins[0];
    l->m_nMarginRight = m_Margins[1];
    l->m_nMarginTop = m_Margins[2];
    l->m_nMarginBottom = m_Margins[3];
    put(l->m_bClipText, m_pClipLine->isChecked());
    put(l->m_bClipRow, m_pClipRow->isChecked());
    put(l->m_bWordWrap, m_pWordWrap->isChecked());
    put(l->m_bIsBlankLine, m_pBlankLine->isChecked());
    put(l->m_bForceNewLine, m_pNewLine->isChecked());
    put(l->m_bDisplayTime, m_pShowTime->isChecked());
    put(l->m_b24HourFormat, m_p24Hour->isChecked());
    l->m_sDayNoSuffix = m_pSuffix->text().toStdString();
    // SetModified is called only for a real difference, so OK on an untouched page leaves the
    // layout unmarked.
    if (l->CompareValues(&before) != 0)
        l->SetModified();
    return true;
}

bool CDlgLayoutGeneral::OnStore()
{
    return WriteBack();
}

void CDlgLayoutGeneral::ChooseLayout(int index)
{
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayoutIndex();
    if (index == current)
        return;
    {
        // Choosing an item has already put its name in the editable text. Restoring the current
        // layout's name, with signals blocked so editingFinished does not rename, keeps
        // WriteBack's rename step from giving the current layout the chosen layout's name.
        const QSignalBlocker block(m_pLayout);
        if (current >= 0)
            m_pLayout->setEditText(m_pLayout->itemText(current));
    }
    // If the current layout cannot be stored, the switch is abandoned and the current layout stays
    // selected in the planner.
    if (!WriteBack())
        return;
    // Guards against an index outside the list before switching by name.
    if (index >= 0 && index < p.m_LayoutList.GetSize())
        (void)p.SetCurrentLayout(p.GetLayout(index)->m_sName);
    Fill();
}

void CDlgLayoutGeneral::NewLayout()
{
    // Stores the current layout first; a refused rename or suffix stops the new layout from being
    // made.
    if (!WriteBack())
        return;
    CPlannerProperties& p = m_State.planner;
    const int i = p.AddLayout(propsheet::NewName(p.m_LayoutList));
    (void)p.SetCurrentLayout(p.GetLayout(i)->m_sName);
    Fill();
}

void CDlgLayoutGeneral::DeleteLayout()
{
    CPlannerProperties& p = m_State.planner;
    // Nothing is stored or deleted unless the user confirms; edits to the deleted layout are
    // simply dropped.
    if (!propsheet::ConfirmDelete(this, m_pLayout, "Layout", "Layout"))
        return;
    const int i = m_pLayout->currentIndex();
    if (i >= 0)
        (void)p.DeleteLayout(i);
    Fill();
}

void CDlgLayoutGeneral::EditMargins()
{
    // The margins dialog takes left, top, right, bottom, while m_Margins is left, right, top,
    // bottom, hence the crossed indices.
    CDlgMargins dialog(m_Margins[0], m_Margins[2], m_Margins[1], m_Margins[3], this);
    if (dialogparts::RunModal(dialog) != QDialog::Accepted)
        return;
    // Only an accepted dialog changes m_Margins; the layout itself gets the values at the next
    // WriteBack.
    m_Margins = {dialog.Left(), dialog.Right(), dialog.Top(), dialog.Bottom()};
}
