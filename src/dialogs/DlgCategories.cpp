/*
 * Runs the Categories page, which has two lists: the event's categories, in the order of
 * m_State.categories, and the planner's other categories. It also edits the style and icon of one
 * selected category. Each move between or within the lists changes m_State.categories first and
 * then calls Fill, which rebuilds both lists from it. m_bFilling keeps the selection handlers
 * quiet during a rebuild. Style and icon edits go straight into the category in the sheet's
 * working planner and set plannerChanged. OnStore only copies the event list back, and the warning
 * label shows when m_State finds none of the event's categories visible.
 */
#include "dialogs/DlgCategories.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/EventSheet.h"
#include "dialogs/FileChoosers.h"
#include "dialogs/StyleSample.h"
#include "foundation/XSysVar.h"
#include "planner/Category.h"
#include "planner/PlannerProfile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <strings.h>

namespace {

// Makes a push button from Latin-1 text and an object name. The accessible name is set only when
// one is passed.
QPushButton* Button(QWidget* parent, const char* text, const char* name, const char* accessible = nullptr)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    if (accessible != nullptr)
        button->setAccessibleName(QString::fromLatin1(accessible));
    return button;
}

// Compares without regard to case, so the none-category is recognised however its letters are
// cased.
bool IsNoneCategory(const std::string& name)
{
    return strcasecmp(name.c_str(), kNoCategoryName) == 0;
}

} // namespace

// Only builds the widgets. The lists are filled and the signals connected later, in OnLoad.
CDlgCategories::CDlgCategories(CEventSheetState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Categories"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgCategories"));

    auto* eventLabel = new QLabel(QStringLiteral("This Event"), this);
    eventLabel->setObjectName(QStringLiteral("thisEventLabel"));
    m_pEvent = new QListWidget(this);
    m_pEvent->setObjectName(QStringLiteral("thisEventList"));
    // Extended selection in both lists lets several categories be added, removed or moved in one
    // step.
    m_pEvent->setSelectionMode(QAbstractItemView::ExtendedSelection);
    eventLabel->setBuddy(m_pEvent);
    auto* availableLabel = new QLabel(QStringLiteral("Available"), this);
    availableLabel->setObjectName(QStringLiteral("availableLabel"));
    m_pAvailable = new QListWidget(this);
    m_pAvailable->setObjectName(QStringLiteral("availableList"));
    m_pAvailable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    availableLabel->setBuddy(m_pAvailable);

    // "<<" adds, because the event's list sits in the left column and the available list in the
    // right one.
    m_pAdd = Button(this, "<<", "addButton", "Add selected categories");
    m_pRemove = Button(this, ">>", "removeButton", "Remove selected categories");
    m_pUp = Button(this, "Up", "upButton");
    m_pDown = Button(this, "Dn", "dnButton", "Down");
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_pAdd);
    middle->addWidget(m_pRemove);
    middle->addSpacing(12);
    middle->addWidget(m_pUp);
    middle->addWidget(m_pDown);
    middle->addStretch(1);

    auto* lists = new QGridLayout;
    lists->addWidget(eventLabel, 0, 0);
    lists->addWidget(m_pEvent, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(availableLabel, 0, 2);
    lists->addWidget(m_pAvailable, 1, 2);

    auto* styleGroup = new QGroupBox(QStringLiteral("Style"), this);
    styleGroup->setObjectName(QStringLiteral("styleGroup"));
    m_pStyle = new QComboBox(styleGroup);
    m_pStyle->setObjectName(QStringLiteral("styleCombo"));
    m_pStyle->setAccessibleName(QStringLiteral("Style"));
    m_pStyle->addItems(styleparts::StyleListTexts());
    m_pStyleEdit = Button(styleGroup, "...", "styleEditButton", "Edit the selected style");
    m_pStyleEdit->setMaximumWidth(32);
    auto* styleRow = new QHBoxLayout(styleGroup);
    styleRow->addWidget(m_pStyle, 1);
    styleRow->addWidget(m_pStyleEdit);

    auto* imageGroup = new QGroupBox(QStringLiteral("Image"), this);
    imageGroup->setObjectName(QStringLiteral("imageGroup"));
    m_pIcon = new QLineEdit(imageGroup);
    m_pIcon->setObjectName(QStringLiteral("iconEdit"));
    m_pIcon->setAccessibleName(QStringLiteral("Name of icon file"));
    m_pIconBrowse = Button(imageGroup, "...", "iconBrowseButton", "Browse for new icon file");
    m_pIconBrowse->setMaximumWidth(32);
    auto* imageRow = new QHBoxLayout(imageGroup);
    imageRow->addWidget(m_pIcon, 1);
    imageRow->addWidget(m_pIconBrowse);

    m_pSample = new CStyleSample(this);
    m_pSample->setObjectName(QStringLiteral("styleSample"));
    m_pSample->setAccessibleName(QStringLiteral("Style sample"));

    // Starts visible. UpdateWarning hides or shows it from OnLoad onwards.
    m_pWarning = new QLabel(QStringLiteral("WARNING: This event is NOT visible in the current view"), this);
    m_pWarning->setObjectName(QStringLiteral("warningLabel"));
    m_pWarning->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    auto* note = new QLabel(QStringLiteral("When enabled the image from the topmost category is used"), this);
    note->setObjectName(QStringLiteral("topmostNoteLabel"));

    auto* details = new QHBoxLayout;
    details->addWidget(styleGroup, 1);
    details->addWidget(imageGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(details);
    layout->addWidget(m_pSample);
    layout->addWidget(m_pWarning);
    layout->addWidget(note);

    dialogtips::SetToolTip(m_pEvent, QStringLiteral("List of categories defined fro this event"));
    dialogtips::SetToolTip(m_pAvailable, QStringLiteral("List of available categories"));
    dialogtips::SetToolTip(m_pAdd, QStringLiteral("Add selected category(s) to this event"));
    dialogtips::SetToolTip(m_pRemove, QStringLiteral("Remove selected category(s) from this event"));
    dialogtips::SetToolTip(m_pUp, QStringLiteral("Move selected catgoeory up the list"));
    dialogtips::SetToolTip(m_pDown, QStringLiteral("Move selected catgoeory down the list"));
    dialogtips::SetToolTip(m_pIcon, QStringLiteral("Name of icon file"));
    dialogtips::SetToolTip(m_pIconBrowse, QStringLiteral("Browse for new icon file"));

    a11y::NameControls(this);
}

// Reads the names back from the widget in display order. After Fill this is the same order as
// m_State.categories.
std::vector<std::string> CDlgCategories::EventList() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_pEvent->count(); ++i)
        names.push_back(m_pEvent->item(i)->text().toStdString());
    return names;
}

// Rebuilds both lists from scratch, which drops any selection. Callers that need the selection
// back must restore it afterwards, as MoveSelected does. The available list gets every master
// category that is not null, is not the none-category and is not already on the event, in the
// planner's master order. m_bFilling makes the handlers connected in OnLoad ignore any selection
// signals that clear or addItem send.
void CDlgCategories::Fill()
{
    m_bFilling = true;
    m_pEvent->clear();
    m_pAvailable->clear();
    for (const std::string& name : m_State.categories)
        m_pEvent->addItem(QString::fromStdString(name));
    for (const CCategory* category : m_State.workPlanner.m_MasterCategories) {
        // "<None>" is left out by its name: another category may sort before it.
        if (category == nullptr || IsNoneCategory(category->m_sName) ||
            ContainsName(category->m_sName, m_State.categories))
            continue;
        m_pAvailable->addItem(QString::fromStdString(category->m_sName));
    }
    m_bFilling = false;
}

void CDlgCategories::OnLoad()
{
    // The first category of the event is selected, or failing that the first available one. This
    // happens before the handlers are connected, so UpdateDetails is called explicitly at the end
    // instead.
    Fill();
    if (m_pEvent->count() > 0)
        m_pEvent->item(0)->setSelected(true);
    else if (m_pAvailable->count() > 0)
        m_pAvailable->item(0)->setSelected(true);

    connect(m_pEvent, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_bFilling)
            return;
        // A selection in one list clears the other one, so at most one list holds a selection. The
        // blocker keeps the other list's handler from running on that clearing.
        if (!m_pEvent->selectedItems().isEmpty()) {
            const QSignalBlocker block(m_pAvailable);
            m_pAvailable->clearSelection();
        }
        UpdateDetails();
    });
    connect(m_pAvailable, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_bFilling)
            return;
        if (!m_pAvailable->selectedItems().isEmpty()) {
            const QSignalBlocker block(m_pEvent);
            m_pEvent->clearSelection();
        }
        UpdateDetails();
    });
    connect(m_pAdd, &QPushButton::clicked, this, &CDlgCategories::MoveToEvent);
    connect(m_pRemove, &QPushButton::clicked, this, &CDlgCategories::MoveToAvailable);
    connect(m_pUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    // Style combo item i stands for style i - 1, so item 0 stores -1 and item 3 stores style 2.
    // activated fires only on a user choice, never on the setCurrentIndex in UpdateDetails.
    connect(m_pStyle, &QComboBox::activated, this, [this](int index) {
        if (CCategory* category = SingleSelected()) {
            category->m_nStyle = index - 1;
            m_State.plannerChanged = true;
            UpdateDetails();
        }
    });
    connect(m_pStyleEdit, &QPushButton::clicked, this, [this] { (void)EditSelectedStyle(); });
    connect(m_pIconBrowse, &QPushButton::clicked, this, [this] { (void)ChooseIcon(); });
    // Only emptying the field changes the category: it clears the icon file. Other typing is
    // ignored; a new file comes only through ChooseIcon.
    connect(m_pIcon, &QLineEdit::textEdited, this, [this](const QString& text) {
        CCategory* category = SingleSelected();
        if (category != nullptr && text.isEmpty()) {
            category->m_sIconFile.clear();
            m_State.plannerChanged = true;
            UpdateDetails();
        }
    });
    UpdateDetails();
    UpdateWarning();
}

// The selections of both lists must add up to exactly one. For example, one item selected in each
// list makes two, which gives null. The name is then looked up in m_State, which may also return
// null.
CCategory* CDlgCategories::SingleSelected() const
{
    const QList<QListWidgetItem*> inEvent = m_pEvent->selectedItems();
    const QList<QListWidgetItem*> available = m_pAvailable->selectedItems();
    if (inEvent.size() + available.size() != 1)
        return nullptr;
    const QListWidgetItem* item = inEvent.isEmpty() ? available.first() : inEvent.first();
    return m_State.FindCategory(item->text().toStdString());
}

void CDlgCategories::UpdateDetails()
{
    CCategory* category = SingleSelected();
    // The style and icon editors are enabled only while exactly one category is selected.
    for (QWidget* w : {static_cast<QWidget*>(m_pStyle), static_cast<QWidget*>(m_pStyleEdit),
                       static_cast<QWidget*>(m_pIcon), static_cast<QWidget*>(m_pIconBrowse)})
        w->setEnabled(category != nullptr);
    if (category == nullptr) {
        m_pStyle->setCurrentIndex(0);
        m_pIcon->clear();
        m_pSample->SetSample(QString(), nullptr, QPixmap());
        return;
    }
    {
        // Signals are blocked while the combo is set from the category. The clamp keeps style + 1
        // inside the list, so -1 maps to item 0 and a style past the end maps to the last item.
        const QSignalBlocker block(m_pStyle);
        m_pStyle->setCurrentIndex(std::clamp(category->m_nStyle + 1, 0, m_pStyle->count() - 1));
    }
    // Only the file name is shown; the full path stays in m_sIconFile.
    m_pIcon->setText(QFileInfo(QString::fromStdString(category->m_sIconFile)).fileName());
    const CThemeFont* style = styleparts::StyleOf(m_State.workPlanner, category->m_nStyle);
    // The leading space separates the name from the icon. The icon is loaded at 16 px from the
    // path that m_State expands.
    m_pSample->SetSample(QLatin1Char(' ') + QString::fromStdString(category->m_sName), style,
                         styleparts::LoadIcon(m_State.ExpandPath(category->m_sIconFile), 16));
}

void CDlgCategories::UpdateWarning()
{
    // Checked against the names in the list widget, so it follows the latest move.
    m_pWarning->setVisible(!m_State.AnyVisible(EventList()));
}

bool CDlgCategories::WarningShown() const
{
    // isHidden reads the label's own flag, so the answer holds even while the page itself is not
    // on screen, where isVisible would be false.
    return !m_pWarning->isHidden();
}

void CDlgCategories::MoveToEvent()
{
    // Selected names are collected in the available list's order and appended to the end of the
    // event's list. Fill then clears all selection, so the details become disabled.
    QStringList moved;
    for (int i = 0; i < m_pAvailable->count(); ++i)
        if (m_pAvailable->item(i)->isSelected())
            moved << m_pAvailable->item(i)->text();
    for (const QString& name : moved)
        m_State.categories.push_back(name.toStdString());
    Fill();
    UpdateDetails();
    UpdateWarning();
}

void CDlgCategories::MoveToAvailable()
{
    // Unselected names keep their order. The removed ones return to the available list through
    // Fill, in master order.
    std::vector<std::string> kept;
    for (int i = 0; i < m_pEvent->count(); ++i)
        if (!m_pEvent->item(i)->isSelected())
            kept.push_back(m_pEvent->item(i)->text().toStdString());
    m_State.categories = kept;
    Fill();
    UpdateDetails();
    UpdateWarning();
}

void CDlgCategories::MoveSelected(int step)
{
    // selected mirrors list entry by entry. The loop guard stops at the shorter of the widget and
    // the list.
    std::vector<std::string>& list = m_State.categories;
    std::vector<char> selected(list.size(), 0);
    for (int i = 0; i < m_pEvent->count() && i < static_cast<int>(list.size()); ++i)
        selected[i] = m_pEvent->item(i)->isSelected();
    const int n = static_cast<int>(list.size());
    // Walk against the direction of movement so that a block moves as one;
    // the first entry does not move up, the last not down.
    for (int k = 0; k < n; ++k) {
        const int i = step < 0 ? k : n - 1 - k;
        const int j = i + step;
        if (!selected[i] || j < 0 || j >= n || selected[j])
            continue;
        std::swap(list[i], list[j]);
        std::swap(selected[i], selected[j]);
    }
    Fill();
    // Fill cleared the selection. It is restored with m_bFilling set, so the handlers do not run
    // once per item; UpdateDetails then runs once.
    m_bFilling = true;
    for (int i = 0; i < n; ++i)
        m_pEvent->item(i)->setSelected(selected[i]);
    m_bFilling = false;
    UpdateDetails();
    UpdateWarning();
}

bool CDlgCategories::EditSelectedStyle()
{
    CCategory* category = SingleSelected();
    // Fails when no single category is selected or when EditStyle returns false. Only a successful
    // edit marks the planner changed.
    if (category == nullptr || !styleparts::EditStyle(this, m_State.workPlanner, category->m_nStyle))
        return false;
    m_State.plannerChanged = true;
    UpdateDetails();
    return true;
}

bool CDlgCategories::ChooseIcon()
{
    CCategory* category = SingleSelected();
    if (category == nullptr)
        return false;
    // A default-constructed CXSysVar is used when the working planner has none.
    CXSysVar* vars = m_State.workPlanner.GetSysVar();
    CXSysVar local;
    std::optional<QString> chosen =
        choosers::ChooseIcon(this, vars != nullptr ? *vars : local, QString::fromStdString(category->m_sIconFile));
    if (!chosen)
        return false;
    // The chosen string is stored as returned, and the planner is marked changed.
    category->m_sIconFile = chosen->toStdString();
    m_State.plannerChanged = true;
    UpdateDetails();
    return true;
}

bool CDlgCategories::OnStore()
{
    // Only the event's list is written here. Style and icon changes are already in the working
    // planner.
    m_State.categories = EventList();
    return true;
}
