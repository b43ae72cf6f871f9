/*
 * Runs the Appearance page. Three radio groups choose the display mode and where the text style
 * and the image come from, next to the block settings and an individual style and icon. OnLoad
 * copies the working appointment into the controls and connects the handlers, OnActivate refreshes
 * the enabling and the example, and OnStore writes the values back. The icon's full path lives in
 * m_sIconName while the field shows only its file name. The example combines the current choices
 * with the first visible category in m_State. Style edits change the working planner and set
 * plannerChanged.
 */
#include "dialogs/DlgEventFormat.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/EventSheet.h"
#include "dialogs/FileChoosers.h"
#include "dialogs/StyleSample.h"
#include "foundation/XSysVar.h"
#include "planner/Category.h"
#include "planner/PlannerTheme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The id given to the group is the value stored in the appointment field.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, const char* text, const char* name)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    radio->setObjectName(QString::fromLatin1(name));
    group->addButton(radio, id);
    return radio;
}

QPushButton* Browse(QWidget* parent, const char* name, const char* accessible)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromLatin1(accessible));
    button->setMaximumWidth(32);
    return button;
}

// An id that no button has leaves the group without a checked button, and checkedId then returns
// -1.
void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

} // namespace

// Only builds the widgets. The values and signals come in OnLoad.
CDlgEventFormat::CDlgEventFormat(CEventSheetState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Appearance"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgEventFormat"));

    auto* displayGroup = new QGroupBox(QStringLiteral("Display As"), this);
    displayGroup->setObjectName(QStringLiteral("displayAsGroup"));
    m_pDisplayAs = new QButtonGroup(this);
    auto* displayColumn = new QVBoxLayout(displayGroup);
    // Ids 0 to 2 match m_DisplayAs. UpdateExample treats 1, image only, as the case without text.
    QRadioButton* both = Radio(displayGroup, m_pDisplayAs, 0, "Image &and Text", "imageAndTextRadio");
    QRadioButton* image = Radio(displayGroup, m_pDisplayAs, 1, "Image only", "imageOnlyRadio");
    QRadioButton* text = Radio(displayGroup, m_pDisplayAs, 2, "Text Only", "textOnlyRadio");
    displayColumn->addWidget(both);
    displayColumn->addWidget(image);
    displayColumn->addWidget(text);

    auto* textGroup = new QGroupBox(QStringLiteral("Text Style"), this);
    textGroup->setObjectName(QStringLiteral("textStyleGroup"));
    m_pTextSource = new QButtonGroup(this);
    auto* textColumn = new QVBoxLayout(textGroup);
    // In both source groups id 1 means Individual, the value that UpdateControls and UpdateExample
    // test for.
    QRadioButton* textCategory = Radio(textGroup, m_pTextSource, 0, "Category", "textStyleCategoryRadio");
    QRadioButton* textIndividual = Radio(textGroup, m_pTextSource, 1, "Individual", "textStyleIndividualRadio");
    textCategory->setAccessibleName(QStringLiteral("Text style from category"));
    textIndividual->setAccessibleName(QStringLiteral("Individual text style"));
    textColumn->addWidget(textCategory);
    textColumn->addWidget(textIndividual);

    auto* imageSourceGroup = new QGroupBox(QStringLiteral("Image Style"), this);
    imageSourceGroup->setObjectName(QStringLiteral("imageStyleGroup"));
    m_pImageSource = new QButtonGroup(this);
    auto* imageColumn = new QVBoxLayout(imageSourceGroup);
    QRadioButton* imageCategory = Radio(imageSourceGroup, m_pImageSource, 0, "Category", "imageStyleCategoryRadio");
    QRadioButton* imageIndividual =
        Radio(imageSourceGroup, m_pImageSource, 1, "Individual", "imageStyleIndividualRadio");
    imageCategory->setAccessibleName(QStringLiteral("Image from category"));
    imageIndividual->setAccessibleName(QStringLiteral("Individual image"));
    imageColumn->addWidget(imageCategory);
    imageColumn->addWidget(imageIndividual);

    auto* blockGroup = new QGroupBox(QStringLiteral("Block Style"), this);
    blockGroup->setObjectName(QStringLiteral("blockStyleGroup"));
    m_pBlock = new QComboBox(blockGroup);
    m_pBlock->setObjectName(QStringLiteral("blockStyleCombo"));
    m_pBlock->setAccessibleName(QStringLiteral("Block Style"));
    // The item index equals m_BlockSize: 0 is Narrow, 1 Day Width and 2 Double.
    m_pBlock->addItems({QStringLiteral("Narrow"), QStringLiteral("Day Width"), QStringLiteral("Double")});
    m_pForceBlock = new QCheckBox(QStringLiteral("Force Block"), blockGroup);
    m_pForceBlock->setObjectName(QStringLiteral("forceBlockCheck"));
    auto* blockColumn = new QVBoxLayout(blockGroup);
    blockColumn->addWidget(m_pBlock);
    blockColumn->addWidget(m_pForceBlock);

    m_pStyleGroup = new QGroupBox(QStringLiteral("Style"), this);
    m_pStyleGroup->setObjectName(QStringLiteral("styleGroup"));
    m_pStyle = new QComboBox(m_pStyleGroup);
    m_pStyle->setObjectName(QStringLiteral("styleCombo"));
    m_pStyle->setAccessibleName(QStringLiteral("Style"));
    // Item i stands for style i - 1, the same offset the Categories page uses.
    m_pStyle->addItems(styleparts::StyleListTexts());
    m_pStyleEdit = Browse(m_pStyleGroup, "styleEditButton", "Edit the selected style");
    auto* styleRow = new QHBoxLayout(m_pStyleGroup);
    styleRow->addWidget(m_pStyle, 1);
    styleRow->addWidget(m_pStyleEdit);

    m_pImageGroup = new QGroupBox(QStringLiteral("Image"), this);
    m_pImageGroup->setObjectName(QStringLiteral("imageGroup"));
    m_pIcon = new QLineEdit(m_pImageGroup);
    m_pIcon->setObjectName(QStringLiteral("iconEdit"));
    m_pIcon->setAccessibleName(QStringLiteral("Name of icon file"));
    m_pIconBrowse = Browse(m_pImageGroup, "iconBrowseButton", "Browse for new icon file");
    auto* imageRow = new QHBoxLayout(m_pImageGroup);
    imageRow->addWidget(m_pIcon, 1);
    imageRow->addWidget(m_pIconBrowse);

    auto* note = new QLabel(QStringLiteral("These characteristics are used when an 'Individual' style is selected."),
                            this);
    note->setObjectName(QStringLiteral("individualNoteLabel"));
    note->setWordWrap(true);

    auto* exampleGroup = new QGroupBox(QStringLiteral("Example"), this);
    exampleGroup->setObjectName(QStringLiteral("exampleGroup"));
    m_pExample = new CStyleSample(exampleGroup);
    m_pExample->setObjectName(QStringLiteral("exampleSample"));
    m_pExample->setAccessibleName(QStringLiteral("Example"));
    auto* exampleRow = new QVBoxLayout(exampleGroup);
    exampleRow->addWidget(m_pExample);

    auto* grid = new QGridLayout;
    grid->addWidget(displayGroup, 0, 0);
    grid->addWidget(textGroup, 0, 1);
    grid->addWidget(imageSourceGroup, 0, 2);
    grid->addWidget(blockGroup, 1, 0);
    auto* individual = new QVBoxLayout;
    individual->addWidget(m_pStyleGroup);
    individual->addWidget(m_pImageGroup);
    individual->addWidget(note);
    grid->addLayout(individual, 1, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(exampleGroup);
    layout->addStretch(1);

    dialogtips::SetToolTip(both, QStringLiteral("Display label with image <u>and</u> text"));
    dialogtips::SetToolTip(image, QStringLiteral("Display label with image <u>only</u>"));
    dialogtips::SetToolTip(text, QStringLiteral("Display label with text <u>only</u>"));
    dialogtips::SetToolTip(textCategory, QStringLiteral("Use style defined by associated category\nSee Categories tab"));
    dialogtips::SetToolTip(textIndividual, QStringLiteral("Use style defined on this dialog"));
    dialogtips::SetToolTip(m_pBlock, QStringLiteral("How to draw block when event\nis over 1 day in duration"));
    dialogtips::SetToolTip(m_pForceBlock,
                           QStringLiteral("Force event to display as block\neven when duration is less than a day"));
    dialogtips::SetToolTip(m_pStyle, QStringLiteral("List of available styles"));
    dialogtips::SetToolTip(m_pStyleEdit, QStringLiteral("Edit the selected style"));
    dialogtips::SetToolTip(m_pIcon, QStringLiteral("Name of icon file"));
    dialogtips::SetToolTip(m_pIconBrowse, QStringLiteral("Browse for new icon file"));

    a11y::NameControls(this);
}

void CDlgEventFormat::OnLoad()
{
    const CPlannerAppointment& ev = m_State.work;
    Check(m_pDisplayAs, ev.m_DisplayAs);
    Check(m_pTextSource, ev.m_TextStyleSource);
    Check(m_pImageSource, ev.m_ImageStyleSource);
    // Clamped to 0..2, the three block items.
    m_pBlock->setCurrentIndex(std::clamp(ev.m_BlockSize, 0, 2));
    m_pForceBlock->setChecked(ev.m_ForceBlock != 0);
    // Style -1 maps to item 0, and values past the end map to the last item.
    m_pStyle->setCurrentIndex(std::clamp(ev.m_Style + 1, 0, m_pStyle->count() - 1));
    m_sIconName = QString::fromStdString(ev.m_IconName);
    m_pIcon->setText(QFileInfo(m_sIconName).fileName());

    // Any radio click re-enables the individual groups and redraws the example.
    for (QButtonGroup* group : {m_pDisplayAs, m_pTextSource, m_pImageSource})
        connect(group, &QButtonGroup::idClicked, this, [this] {
            UpdateControls();
            UpdateExample();
        });
    // Connected after the load, so setting the combo above does not trigger it. Later changes,
    // even programmatic ones, redraw the example.
    connect(m_pStyle, &QComboBox::currentIndexChanged, this, &CDlgEventFormat::UpdateExample);
    connect(m_pStyleEdit, &QPushButton::clicked, this, [this] { (void)EditSelectedStyle(); });
    connect(m_pIconBrowse, &QPushButton::clicked, this, [this] { (void)ChooseIcon(); });
    // Only clearing the name changes the icon; other typing has no effect.
    connect(m_pIcon, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty()) {
            m_sIconName.clear();
            UpdateExample();
        }
    });
}

void CDlgEventFormat::OnActivate()
{
    UpdateControls();
    UpdateExample();
}

void CDlgEventFormat::UpdateControls()
{
    // checkedId is -1 when nothing is checked, which disables the group just as Category does.
    const bool individualText = m_pTextSource->checkedId() == 1;
    m_pStyleGroup->setEnabled(individualText);
    const bool individualImage = m_pImageSource->checkedId() == 1;
    m_pImageGroup->setEnabled(individualImage);
}

void CDlgEventFormat::UpdateExample()
{
    const CCategory* category = m_State.FirstVisibleCategory();
    QString text;
    const CThemeFont* style = nullptr;
    // Individual text shows the word "Individual" in the combo's style. Otherwise the text and
    // style come from the category, and without a category the text stays empty and the style
    // null.
    if (m_pTextSource->checkedId() == 1) {
        text = QStringLiteral("Individual");
        style = styleparts::StyleOf(m_State.workPlanner, m_pStyle->currentIndex() - 1);
    } else if (category != nullptr) {
        text = QString::fromStdString(category->m_sName);
        style = styleparts::StyleOf(m_State.workPlanner, category->m_nStyle);
    }
    // Image only drops the text. Otherwise a non-empty text gets a leading space to separate it
    // from the icon.
    if (m_pDisplayAs->checkedId() == 1)
        text.clear();
    else if (!text.isEmpty())
        text.prepend(QLatin1Char(' '));
    // The icon follows the image source: the individual name, the category's file, or empty when
    // there is neither.
    std::string icon;
    if (m_pImageSource->checkedId() == 1)
        icon = m_sIconName.toStdString();
    else if (category != nullptr)
        icon = category->m_sIconFile;
    // The icon is as tall as the text but at least 16 px. For example, a 20 px font gives a 20 px
    // icon, and a 12 px font gives 16 px.
    const int height = style != nullptr ? QFontMetrics(styleparts::FontOf(*style)).height() : fontMetrics().height();
    m_pExample->SetSample(text, style, styleparts::LoadIcon(m_State.ExpandPath(icon), std::max(16, height)));
}

bool CDlgEventFormat::EditSelectedStyle()
{
    // Combo item 0 becomes style -1 before it is passed to EditStyle.
    const int number = m_pStyle->currentIndex() - 1;
    if (!styleparts::EditStyle(this, m_State.workPlanner, number))
        return false;
    m_State.plannerChanged = true;
    UpdateExample();
    return true;
}

bool CDlgEventFormat::ChooseIcon()
{
    CXSysVar* vars = m_State.workPlanner.GetSysVar();
    CXSysVar local;
    // Falls back to a local CXSysVar when the working planner has none, as the Categories page
    // does.
    std::optional<QString> chosen = choosers::ChooseIcon(this, vars != nullptr ? *vars : local, m_sIconName);
    if (!chosen)
        return false;
    // The appointment is not touched here; the name reaches it only through OnStore.
    m_sIconName = *chosen;
    m_pIcon->setText(QFileInfo(m_sIconName).fileName());
    UpdateExample();
    return true;
}

bool CDlgEventFormat::OnStore()
{
    CPlannerAppointment& ev = m_State.work;
    ev.m_ForceBlock = m_pForceBlock->isChecked() ? 1 : 0;
    // A stored value none of the buttons stands for stays as it was.
    if (m_pTextSource->checkedId() >= 0)
        ev.m_TextStyleSource = m_pTextSource->checkedId();
    if (m_pImageSource->checkedId() >= 0)
        ev.m_ImageStyleSource = m_pImageSource->checkedId();
    // Stored whatever the image source is, so an individual icon survives while Category is
    // selected.
    ev.m_IconName = m_sIconName.toStdString();
    if (m_pDisplayAs->checkedId() >= 0)
        ev.m_DisplayAs = m_pDisplayAs->checkedId();
    // The combo always holds one of its three items after the load, so this is 0..2.
    ev.m_BlockSize = m_pBlock->currentIndex();
    // The offset is removed again, so item 0 stores -1.
    ev.m_Style = m_pStyle->currentIndex() - 1;
    return true;
}
