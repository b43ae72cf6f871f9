/*
 * The Themes page of the properties sheet. It selects, renames, adds and deletes the current
 * theme, and edits the styles of one of its two sets: text items for set 0, styles for set 1. Fill
 * copies the chosen set of the current theme into m_Work and records the set in m_iWorkSet. The
 * list, colour pickers, font button and transparency box edit only m_Work. WriteBack first commits
 * any rename typed in the combo, then writes m_Work back into the theme by position. Choosing a
 * theme, switching set, New and Copy each call WriteBack before reloading and stop if it fails.
 * m_State keeps the set and the selected style between activations.
 */
#include "dialogs/DlgThemeGeneral.h"

#include "dialogs/ColourPicker.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/DialogParts.h"
#include "dialogs/DlgSelectTheme.h"
#include "dialogs/PromptService.h"
#include "dialogs/PropertiesSheet.h"
#include "dialogs/StyleSample.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerTheme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These roles carry a style's colours and transparency from UpdateLine to the delegate; they start
// after Qt::UserRole so they do not clash with Qt's own roles.
enum Roles { kTextColourRole = Qt::UserRole + 1, kBackColourRole, kTransparentRole };

// Draws a style's line in its own font and colours after two swatches of
// its text and background colour; a selected line takes the highlight.
class CStyleLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The swatch side s is 12, or the row height minus 4 when that is smaller. The text swatch
    // sits at left+3, the back swatch at left+6+s, and the label at left+10+2s. For a 20-pixel
    // row: s 12, swatches at 3 and 18, label at 34. The back colour fills only the label's width
    // plus 6, and not at all when the style is transparent. A selected row uses the palette
    // highlight instead of the style's colours.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painter state is saved and restored so the pen, brush and font set here do not carry
        // over to other items.
        painter->save();
        const QRect r = option.rect;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette& pal = option.palette;
        painter->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        const QColor text = index.data(kTextColourRole).value<QColor>();
        const QColor back = index.data(kBackColourRole).value<QColor>();
        const int s = std::min(12, r.height() - 4);
        const int y = r.top() + (r.height() - s) / 2;
        painter->setPen(Qt::gray);
        painter->setBrush(text);
        painter->drawRect(r.left() + 3, y, s, s);
        painter->setBrush(back);
        painter->drawRect(r.left() + 6 + s, y, s, s);
        const QFont font = index.data(Qt::FontRole).value<QFont>();
        painter->setFont(font);
        const QString label = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(font);
        QRect textRect(r.left() + 10 + 2 * s, r.top() + 1, metrics.horizontalAdvance(label) + 6, r.height() - 2);
        if (selected) {
            painter->setPen(pal.color(QPalette::HighlightedText));
        } else {
            if (!index.data(kTransparentRole).toBool())
                painter->fillRect(textRect, back);
            painter->setPen(text);
        }
        painter->drawText(textRect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter->restore();
    }

    // The width leaves 48 pixels beyond the label for the swatches and padding. The height is at
    // least the font height plus 4, and never under 18, so a small font still fits its swatches.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics metrics(index.data(Qt::FontRole).value<QFont>());
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        return QSize(std::max(base.width(), metrics.horizontalAdvance(index.data().toString()) + 48),
                     std::max({base.height(), metrics.height() + 4, 18}));
    }
};

// The word CopyStyles puts into its warning: set 0 is Background, and any other set is Category.
const char* SetWord(int set)
{
    return set == 0 ? "Background" : "Category";
}

} // namespace

CDlgThemeGeneral::CDlgThemeGeneral(CPropertiesState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Themes"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgThemeGeneral"));
    m_pTitle = propsheet::TitleLabel(this);

    m_pTheme = propsheet::RecordCombo(this, "themeCombo", QStringLiteral("Theme"));
    auto* themeLabel = new QLabel(QStringLiteral("Theme:"), this);
    themeLabel->setObjectName(QStringLiteral("themeLabel"));
    themeLabel->setBuddy(m_pTheme);
    m_pNew = new QPushButton(QStringLiteral("New"), this);
    m_pNew->setObjectName(QStringLiteral("newButton"));
    dialogtips::SetToolTip(m_pNew, QStringLiteral("Create a new <b>Theme</b>"));
    m_pDelete = new QPushButton(QStringLiteral("Delete"), this);
    m_pDelete->setObjectName(QStringLiteral("deleteButton"));
    dialogtips::SetToolTip(m_pDelete, QStringLiteral("Delete this <b>Theme</b>"));
    auto* top = new QHBoxLayout;
    top->addWidget(themeLabel);
    top->addWidget(m_pTheme, 1);
    top->addWidget(m_pNew);
    top->addWidget(m_pDelete);

    auto* setBox = new QGroupBox(QStringLiteral("Theme Set:"), this);
    setBox->setObjectName(QStringLiteral("themeSetGroup"));
    m_pBackground = new QRadioButton(QStringLiteral("Background"), setBox);
    m_pBackground->setObjectName(QStringLiteral("backgroundRadio"));
    m_pCategories = new QRadioButton(QStringLiteral("Categories"), setBox);
    m_pCategories->setObjectName(QStringLiteral("categoriesRadio"));
    auto* setLayout = new QHBoxLayout(setBox);
    setLayout->addWidget(m_pBackground);
    setLayout->addWidget(m_pCategories);
    auto* iconBox = new QGroupBox(QStringLiteral("Icons:"), this);
    iconBox->setObjectName(QStringLiteral("iconsGroup"));
    m_pColour = new QRadioButton(QStringLiteral("Colour"), iconBox);
    m_pColour->setObjectName(QStringLiteral("colourRadio"));
    m_pGray = new QRadioButton(QStringLiteral("Gray"), iconBox);
    m_pGray->setObjectName(QStringLiteral("grayRadio"));
    auto* iconLayout = new QHBoxLayout(iconBox);
    iconLayout->addWidget(m_pColour);
    iconLayout->addWidget(m_pGray);
    auto* sets = new QHBoxLayout;
    sets->addWidget(setBox);
    sets->addWidget(iconBox);

    m_pStyles = new QTreeWidget(this);
    m_pStyles->setObjectName(QStringLiteral("styleList"));
    m_pStyles->setAccessibleName(QStringLiteral("Style"));
    m_pStyles->setColumnCount(1);
    m_pStyles->setHeaderLabels({QStringLiteral("Theme Items")});
    m_pStyles->setRootIsDecorated(false);
    m_pStyles->setUniformRowHeights(false);
    m_pStyles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pStyles->setItemDelegate(new CStyleLineDelegate(m_pStyles));
    auto* styleLabel = new QLabel(QStringLiteral("Style:"), this);
    styleLabel->setObjectName(QStringLiteral("styleLabel"));
    styleLabel->setBuddy(m_pStyles);

    auto* details = new QGridLayout;
    auto* itemCaption = new QLabel(QStringLiteral("Item:"), this);
    itemCaption->setObjectName(QStringLiteral("itemCaptionLabel"));
    m_pItem = new QLabel(this);
    m_pItem->setObjectName(QStringLiteral("itemLabel"));
    m_pItem->setAccessibleName(QStringLiteral("Item"));
    QFont itemFont(QStringLiteral("Arial"));
    itemFont.setPixelSize(14);
    itemFont.setWeight(QFont::ExtraBold);
    m_pItem->setFont(itemFont);
    m_pFont = new QLabel(this);
    m_pFont->setObjectName(QStringLiteral("fontLabel"));
    m_pFont->setAccessibleName(QStringLiteral("Font description"));
    m_pFontButton = new QPushButton(QStringLiteral("..."), this);
    m_pFontButton->setObjectName(QStringLiteral("fontButton"));
    m_pFontButton->setAccessibleName(QStringLiteral("Font"));
    m_pFontButton->setMaximumWidth(32);
    m_pFore = new CColourPicker(QStringLiteral("Fore"), Qt::black, this);
    m_pFore->setObjectName(QStringLiteral("foreButton"));
    m_pBack = new CColourPicker(QStringLiteral("Back"), Qt::white, this);
    m_pBack->setObjectName(QStringLiteral("backButton"));
    m_pTransparent = new QCheckBox(this);
    m_pTransparent->setObjectName(QStringLiteral("transparentCheck"));
    m_pTransparent->setAccessibleName(QStringLiteral("Transparent"));
    auto* transparentLabel = new QLabel(QStringLiteral("Transparent:"), this);
    transparentLabel->setObjectName(QStringLiteral("transparentLabel"));
    transparentLabel->setBuddy(m_pTransparent);
    details->addWidget(itemCaption, 0, 0);
    details->addWidget(m_pItem, 0, 1, 1, 3);
    details->addWidget(m_pFont, 1, 0, 1, 3);
    details->addWidget(m_pFontButton, 1, 3);
    details->addWidget(m_pFore, 2, 0);
    details->addWidget(m_pBack, 2, 1);
    details->addWidget(transparentLabel, 2, 2, Qt::AlignRight);
    details->addWidget(m_pTransparent, 2, 3);
    details->setColumnStretch(1, 1);

    auto* functions = new QGroupBox(QStringLiteral("General Functions"), this);
    functions->setObjectName(QStringLiteral("generalFunctionsGroup"));
    m_pCopy = new QPushButton(QStringLiteral("Copy"), functions);
    m_pCopy->setObjectName(QStringLiteral("copyButton"));
    auto* functionsLayout = new QHBoxLayout(functions);
    functionsLayout->addWidget(m_pCopy);
    functionsLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTitle);
    layout->addLayout(top);
    layout->addLayout(sets);
    layout->addWidget(styleLabel);
    layout->addWidget(m_pStyles, 1);
    layout->addLayout(details);
    layout->addWidget(functions);

    connect(m_pTheme, qOverload<int>(&QComboBox::activated), this, &CDlgThemeGeneral::ChooseTheme);
    // A name typed into the combo is committed when editing ends.
    connect(m_pTheme->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Focus passing through a page not filled yet renames nothing.
        if (IsLoaded())
            (void)RenameTheme();
    });
    connect(m_pNew, &QPushButton::clicked, this, &CDlgThemeGeneral::NewTheme);
    connect(m_pDelete, &QPushButton::clicked, this, &CDlgThemeGeneral::DeleteTheme);
    connect(m_pCopy, &QPushButton::clicked, this, &CDlgThemeGeneral::CopyStyles);
    connect(m_pFontButton, &QPushButton::clicked, this, &CDlgThemeGeneral::ChooseFont);
    connect(m_pBackground, &QRadioButton::clicked, this, [this] { ShowSet(0); });
    connect(m_pCategories, &QRadioButton::clicked, this, [this] { ShowSet(1); });
    // The row index is stored in m_State.themeStyle so the selection survives a refill. Details
    // are redrawn only when the index actually changes.
    connect(m_pStyles, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int i = item != nullptr ? m_pStyles->indexOfTopLevelItem(item) : -1;
        if (i != m_iSelected) {
            m_iSelected = i;
            m_State.themeStyle = i;
            ShowDetails();
        }
    });
    connect(m_pFore, &CColourPicker::colourChosen, this, [this](const QColor& c) { SetColour(true, c); });
    connect(m_pBack, &CColourPicker::colourChosen, this, [this](const QColor& c) { SetColour(false, c); });
    // The box writes 1 or 0 into the selected working style. ShowDetails blocks this signal while
    // loading, so only a user toggle writes.
    connect(m_pTransparent, &QCheckBox::toggled, this, [this](bool on) {
        if (m_iSelected < 0 || m_iSelected >= static_cast<int>(m_Work.size()))
            return;
        m_Work[static_cast<size_t>(m_iSelected)].m_bTransparent = on ? 1 : 0;
        UpdateLine(m_iSelected);
    });
}

void CDlgThemeGeneral::OnActivate()
{
    // Each activation reloads from the planner, so themes changed elsewhere show here.
    Fill();
}

void CDlgThemeGeneral::Fill()
{
    CPlannerProperties& p = m_State.planner;
    // A current index below 0 means there is no theme: the title gets no name, m_Work stays empty
    // and the theme controls are disabled.
    const int current = p.CurrentThemeIndex();
    propsheet::FillNames(m_pTheme, p.m_ThemeList, current);
    const CPlannerTheme* theme = current >= 0 ? p.GetTheme(current) : nullptr;
    propsheet::SetTitle(m_pTitle, "Theme: '%1'", theme != nullptr ? &theme->m_sName : nullptr);
    {
        // Signals are blocked so that checking the radios in code triggers nothing.
        const QSignalBlocker b1(m_pBackground), b2(m_pCategories);
        m_pBackground->setChecked(m_State.themeSet == 0);
        m_pCategories->setChecked(m_State.themeSet == 1);
    }
    m_pColour->setChecked(theme == nullptr || !theme->GetGrayIcons());
    m_pGray->setChecked(theme != nullptr && theme->GetGrayIcons());
    m_Work.clear();
    // The set m_Work came from is recorded so that WriteBack writes to that list, even after
    // ShowSet has changed m_State.themeSet.
    m_iWorkSet = m_State.themeSet;
    if (theme != nullptr) {
        const auto& list = m_State.themeSet == 0 ? theme->m_TextItems : theme->m_Styles;
        for (const CThemeFont* style : list)
            if (style != nullptr)
                m_Work.push_back(*style);
    }
    // These controls work only with a current theme; New stays enabled so a first theme can be
    // made.
    for (QWidget* w : std::initializer_list<QWidget*> {m_pDelete, m_pBackground, m_pCategories, m_pColour, m_pGray,
                                                       m_pStyles, m_pCopy})
        w->setEnabled(theme != nullptr);
    FillStyles();
}

void CDlgThemeGeneral::FillStyles()
{
    {
        // With the list's signals blocked, clearing and refilling does not fire
        // currentItemChanged. m_iSelected is set here directly from m_State.themeStyle instead,
        // and an out-of-range value gives -1.
        const QSignalBlocker block(m_pStyles);
        m_pStyles->clear();
        for (size_t i = 0; i < m_Work.size(); ++i) {
            m_pStyles->addTopLevelItem(new QTreeWidgetItem(m_pStyles));
            UpdateLine(static_cast<int>(i));
        }
        const int preset = m_State.themeStyle;
        m_iSelected = preset >= 0 && preset < static_cast<int>(m_Work.size()) ? preset : -1;
        m_pStyles->setCurrentItem(m_iSelected >= 0 ? m_pStyles->topLevelItem(m_iSelected) : nullptr);
        if (m_iSelected >= 0)
            m_pStyles->scrollToItem(m_pStyles->topLevelItem(m_iSelected));
    }
    // The details are shown after the blocker is released, from the m_iSelected set above.
    ShowDetails();
}

// The line shows 'name: font', or 'name: Line' when the style is not in full form, and the roles
// carry what the delegate paints. An index outside m_Work is ignored.
void CDlgThemeGeneral::UpdateLine(int i)
{
    QTreeWidgetItem* item = m_pStyles->topLevelItem(i);
    if (item == nullptr || i < 0 || i >= static_cast<int>(m_Work.size()))
        return;
    const CThemeFont& style = m_Work[static_cast<size_t>(i)];
    const QString font = style.m_bFullForm ? styleparts::FontText(style) : QStringLiteral("Line");
    item->setText(0, QStringLiteral("%1: %2").arg(QString::fromStdString(style.m_sName), font));
    item->setData(0, Qt::FontRole, styleparts::FontOf(style));
    item->setData(0, kTextColourRole, styleparts::TextColourOf(style));
    item->setData(0, kBackColourRole, styleparts::BackColourOf(style));
    item->setData(0, kTransparentRole, style.m_bTransparent != 0);
}

void CDlgThemeGeneral::ShowDetails()
{
    const bool any = m_iSelected >= 0 && m_iSelected < static_cast<int>(m_Work.size());
    // The font button follows the list, which is enabled whenever a theme exists, not the
    // selection; ChooseFont reports when no style is selected.
    m_pFontButton->setEnabled(m_pStyles->isEnabled());
    m_pFore->setEnabled(any);
    m_pBack->setEnabled(any);
    // Transparency can be edited only in set 1.
    m_pTransparent->setEnabled(any && m_State.themeSet == 1);
    // Blocked so that loading the check state does not write back into m_Work through the toggled
    // handler.
    const QSignalBlocker block(m_pTransparent);
    if (!any) {
        m_pItem->clear();
        m_pFont->clear();
        m_pTransparent->setChecked(false);
        return;
    }
    const CThemeFont& style = m_Work[static_cast<size_t>(m_iSelected)];
    m_pItem->setText(QString::fromStdString(style.m_sName));
    m_pFont->setText(style.m_bFullForm ? styleparts::FontText(style) : QStringLiteral("Line"));
    m_pFore->SetColour(styleparts::TextColourOf(style));
    m_pBack->SetColour(styleparts::BackColourOf(style));
    m_pTransparent->setChecked(style.m_bTransparent != 0);
}

void CDlgThemeGeneral::SelectStyle(int i)
{
    m_pStyles->setCurrentItem(i >= 0 ? m_pStyles->topLevelItem(i) : nullptr);
}

void CDlgThemeGeneral::SetColour(bool fore, const QColor& colour)
{
    if (m_iSelected < 0 || m_iSelected >= static_cast<int>(m_Work.size()))
        return;
    CThemeFont& style = m_Work[static_cast<size_t>(m_iSelected)];
    // The matching has-colour flag is set along with the colour, and the line and details are then
    // redrawn from m_Work.
    if (fore) {
        style.m_crText = styleparts::ColourRefOf(colour);
        style.m_bHasTextColour = true;
    } else {
        style.m_crBack = styleparts::ColourRefOf(colour);
        style.m_bHasBackColour = true;
    }
    UpdateLine(m_iSelected);
    ShowDetails();
}

void CDlgThemeGeneral::ChooseFont()
{
    if (m_iSelected < 0 || m_iSelected >= static_cast<int>(m_Work.size())) {
        (void)prompt::CPromptService::Instance().Message(this, QStringLiteral("Select a style first"));
        return;
    }
    CThemeFont& style = m_Work[static_cast<size_t>(m_iSelected)];
    const std::optional<QFont> chosen =
        prompt::CPromptService::Instance().Font(this, QStringLiteral("Font"), styleparts::FontOf(style));
    // Cancelling the font prompt gives no font, and the style is left unchanged.
    if (!chosen)
        return;
    style.SetFromFontDialog(styleparts::DescriptionOf(*chosen));
    UpdateLine(m_iSelected);
    ShowDetails();
}

bool CDlgThemeGeneral::WriteBack()
{
    // A rejected rename stops the write and makes the caller's action stop too.
    if (!RenameTheme())
        return false;
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentThemeIndex();
    if (current < 0)
        return true;
    CPlannerTheme* theme = p.GetTheme(current);
    // A copy is taken first so the comparison below can tell whether anything actually changed.
    const CPlannerTheme before(*theme);
    // Working style i replaces entry i of the set m_Work was loaded from.
    for (size_t i = 0; i < m_Work.size(); ++i) {
        if (m_iWorkSet == 0)
            (void)theme->SetTextItem(static_cast<int>(i), m_Work[i]);
        else
            (void)theme->SetStyle(static_cast<int>(i), m_Work[i]);
    }
    theme->SetGrayIcons(m_pGray->isChecked());
    // The theme is marked modified only when its values differ from the copy taken before the
    // write.
    if (theme->CompareValues(&before) != 0)
        theme->SetModified();
    return true;
}

bool CDlgThemeGeneral::OnStore()
{
    return WriteBack();
}

// Returns false only when the rename is refused. A rename that succeeds is passed to the views
// with both the old and new names, and the title and combo are refreshed.
bool CDlgThemeGeneral::RenameTheme()
{
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentThemeIndex();
    if (current < 0)
        return true;
    bool renamed = false;
    std::string oldName;
    const bool ok = propsheet::RenameFromCombo(this, m_pTheme, p.m_ThemeList, current, namecheck::Kind::Theme,
                                               &renamed, &oldName);
    if (renamed) {
        const std::string& name = p.GetTheme(current)->m_sName;
        p.RenameThemeInViews(oldName, name);
        propsheet::SetTitle(m_pTitle, "Theme: '%1'", &name);
        propsheet::FillNames(m_pTheme, p.m_ThemeList, current);
    }
    return ok;
}

void CDlgThemeGeneral::ChooseTheme(int index)
{
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentThemeIndex();
    // Choosing the theme already current does nothing.
    if (index == current)
        return;
    {
        // Activating an item already put that item's name in the edit text. Restoring the current
        // theme's name first keeps WriteBack's rename step from renaming the current theme to the
        // chosen one.
        const QSignalBlocker block(m_pTheme);
        if (current >= 0)
            m_pTheme->setEditText(m_pTheme->itemText(current));
    }
    if (!WriteBack())
        return;
    // The index is range-checked before the chosen theme is made current.
    if (index >= 0 && index < p.m_ThemeList.GetSize())
        (void)p.SetCurrentTheme(p.GetTheme(index)->m_sName);
    Fill();
}

void CDlgThemeGeneral::ShowSet(int set)
{
    // The working styles are written back while m_iWorkSet still names the old set.
    if (!WriteBack())
        return;
    m_State.themeSet = set == 1 ? 1 : 0;
    // The stored selection is cleared because its index belonged to the other set.
    m_State.themeStyle = -1;
    Fill();
}

void CDlgThemeGeneral::NewTheme()
{
    if (!WriteBack())
        return;
    CPlannerProperties& p = m_State.planner;
    // The new theme gets a generated name and becomes current before the page reloads.
    const int i = p.AddTheme(propsheet::NewName(p.m_ThemeList));
    (void)p.SetCurrentTheme(p.GetTheme(i)->m_sName);
    Fill();
}

void CDlgThemeGeneral::DeleteTheme()
{
    CPlannerProperties& p = m_State.planner;
    // Nothing happens unless the user confirms the deletion.
    if (!propsheet::ConfirmDelete(this, m_pTheme, "Theme", "Theme"))
        return;
    // The theme removed is the one at the combo's index; the page is then refilled from the
    // planner.
    const int i = m_pTheme->currentIndex();
    if (i >= 0)
        (void)p.DeleteTheme(i);
    Fill();
}

void CDlgThemeGeneral::CopyStyles()
{
    // Pending edits are written first, so the warning and the copy both work on the stored themes.
    if (!WriteBack())
        return;
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentThemeIndex();
    if (current < 0)
        return;
    const int set = m_State.themeSet;
    const QString word = QLatin1String(SetWord(set));
    const QString html = QStringLiteral("All the <b>%1</b> styles from the selected <b>Theme</b> will be copied to the "
                                        "current Theme. Current <b>%2</b> styles will be lost.")
                             .arg(word, word);
    QStringList names;
    for (const CPlannerTheme* theme : p.m_ThemeList)
        names << QString::fromStdString(theme != nullptr ? theme->m_sName : std::string());
    CDlgSelectTheme dialog(html, names, this);
    if (dialogparts::RunModal(dialog) != QDialog::Accepted)
        return;
    const int from = dialog.Selected();
    if (from < 0 || from >= p.m_ThemeList.GetSize())
        return;
    // Taken first: the chosen theme may be the current one.
    std::vector<CThemeFont> copies;
    for (const CThemeFont* style : set == 0 ? p.GetTheme(from)->m_TextItems : p.GetTheme(from)->m_Styles)
        if (style != nullptr)
            copies.push_back(*style);
    CPlannerTheme* theme = p.GetTheme(current);
    CTypedPtrArray<CThemeFont>& target = set == 0 ? theme->m_TextItems : theme->m_Styles;
    // The current theme's list for this set is emptied and filled with new copies of the taken
    // styles.
    target.RemoveAll(true);
    for (const CThemeFont& style : copies)
        target.Add(new CThemeFont(style));
    // The theme is always marked modified here, and Fill reloads m_Work from the copied styles.
    theme->SetModified();
    Fill();
}
