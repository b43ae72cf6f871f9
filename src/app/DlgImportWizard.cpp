/*
 * Builds a two-page wizard for importing calendar events from an .ics file. The first page is an
 * introduction with the file field and a browse button; the second is a transfer-mode page with a
 * group of radio buttons. The caller reads the choices back through GetFile and GetMode and can
 * preset them with SetFile and SetMode. The introduction page holds back the Next button until the
 * file field has non-blank text, re-checking on every edit. OnBrowse fills that field from the
 * prompt service's file dialog.
 */
#include "app/DlgImportWizard.h"

#include "dialogs/Accessibility.h"
#include "dialogs/PromptService.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {

// A 24-pixel extra-bold Arial label used as each page's own heading, since the wizard's page
// titles are cleared at the end of construction.
QLabel* Heading(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setWeight(QFont::ExtraBold);
    label->setFont(font);
    return label;
}

QLabel* Text(const QString& text, QWidget* parent, const QString& name)
{
    // Word-wrapped so the long explanations fit the page width.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Next only once a calendar file is named.
class CIntroductionPage : public QWizardPage
{
public:
    CIntroductionPage(QLineEdit* file, QWidget* parent) : QWizardPage(parent), m_pFile(file)
    {
        // completeChanged makes QWizard ask isComplete again, so Next turns on or off as the text
        // changes.
        connect(file, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
    }
    // Whitespace-only text counts as empty, matching GetFile, which also trims.
    bool isComplete() const override { return !m_pFile->text().trimmed().isEmpty(); }

private:
    QLineEdit* m_pFile;
};

} // namespace

CDlgImportWizard::CDlgImportWizard(const std::string& file, QWidget* parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("DlgImportWizard"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setAccessibleName(windowTitle());
    setWizardStyle(QWizard::ClassicStyle);
    // Keeps the Cancel button shown.
    setOption(QWizard::NoCancelButton, false);

    // --- page 1: Introduction
    m_pFile = new QLineEdit(QString::fromStdString(file));
    m_pFile->setObjectName(QStringLiteral("calendarFileEdit"));
    m_pFile->setAccessibleName(QStringLiteral("Calendar file"));
    auto* intro = new CIntroductionPage(m_pFile, this);
    intro->setObjectName(QStringLiteral("introductionPage"));
    auto* introLayout = new QVBoxLayout(intro);
    introLayout->addWidget(Heading(QStringLiteral("Introduction"), intro, QStringLiteral("introductionLabel")));
    introLayout->addWidget(Text(QStringLiteral("This wizard takes you through the process of importing calendar data "
                                               "from Outlook."),
                                intro, QStringLiteral("purposeLabel")));
    introLayout->addWidget(Text(QStringLiteral("It imports an iCalendar (.ics) file exported from your calendar "
                                               "program. Export your calendar to such a file first and name it "
                                               "below."),
                                intro, QStringLiteral("requirementLabel")));
    auto* fileLabel = Text(QStringLiteral("&Calendar file:"), intro, QStringLiteral("calendarFileLabel"));
    fileLabel->setBuddy(m_pFile);
    introLayout->addWidget(fileLabel);
    auto* fileRow = new QHBoxLayout();
    // The edit was created without a parent; it is moved under the introduction page here, before
    // it goes into the row layout.
    m_pFile->setParent(intro);
    fileRow->addWidget(m_pFile);
    m_pBrowse = new QPushButton(QStringLiteral("..."), intro);
    m_pBrowse->setObjectName(QStringLiteral("browseButton"));
    m_pBrowse->setAccessibleName(QStringLiteral("Browse for the calendar file"));
    fileRow->addWidget(m_pBrowse);
    introLayout->addLayout(fileRow);
    auto* important = Text(QStringLiteral("Important:"), intro, QStringLiteral("importantLabel"));
    QFont bold = important->font();
    bold.setWeight(QFont::ExtraBold);
    important->setFont(bold);
    introLayout->addWidget(important);
    auto* warning = Text(QStringLiteral("If you confirm this process your calendar program might have to export its "
                                        "data first. The events are read from the file you name above, as it is "
                                        "now."),
                         intro, QStringLiteral("warningLabel"));
    QFont italic = warning->font();
    italic.setItalic(true);
    warning->setFont(italic);
    introLayout->addWidget(warning);
    introLayout->addStretch();
    connect(m_pBrowse, &QPushButton::clicked, this, &CDlgImportWizard::OnBrowse);
    setPage(PAGE_INTRODUCTION, intro);

    // --- page 2: Transfer Mode
    auto* modePage = new QWizardPage(this);
    modePage->setObjectName(QStringLiteral("transferModePage"));
    auto* modeLayout = new QVBoxLayout(modePage);
    modeLayout->addWidget(Heading(QStringLiteral("Transfer Mode"), modePage, QStringLiteral("transferModeLabel")));
    modeLayout->addWidget(
        Text(QStringLiteral("Select the type of transfer you would like:"), modePage, QStringLiteral("selectLabel")));
    // Button ids are the array indexes 0 to 2, and these ids are what GetMode and SetMode use.
    m_pModes = new QButtonGroup(this);
    const struct
    {
        const char* text;
        const char* name;
    } modes[] = {
        {"Replace all (current Tavora events data will be lost)", "replaceAllRadioButton"},
        {"Synchronise (add to existing events ignoring duplicates)", "synchroniseRadioButton"},
        {"Synchronise active categories only", "synchroniseActiveCategoriesOnlyRadioButton"},
    };
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(modes[i].text), modePage);
        button->setObjectName(QString::fromUtf8(modes[i].name));
        m_pModes->addButton(button, i);
        modeLayout->addWidget(button);
    }
    // Not offered: kept so that the modes keep their numbers.
    m_pModes->button(2)->setVisible(false);
    // Synchronise, id 1, is the preset choice.
    m_pModes->button(1)->setChecked(true);
    modeLayout->addStretch();
    setPage(PAGE_TRANSFER_MODE, modePage);

    // Runs after both pages exist; the Heading labels take the place of the cleared titles.
    for (int id : pageIds())
        page(id)->setTitle(QString());
    // Called last so that it reaches every control of both pages.
    a11y::NameControls(this);
}

std::string CDlgImportWizard::GetFile() const
{
    return m_pFile->text().trimmed().toStdString();
}

void CDlgImportWizard::SetFile(const std::string& file)
{
    m_pFile->setText(QString::fromStdString(file));
}

int CDlgImportWizard::GetMode() const
{
    // Gives -1 only when no button in the group is checked.
    return m_pModes->checkedId();
}

void CDlgImportWizard::SetMode(int mode)
{
    // An id with no button, such as 3 or -1, is ignored and the current choice stays.
    if (QAbstractButton* b = m_pModes->button(mode))
        b->setChecked(true);
}

QRadioButton* CDlgImportWizard::ModeButton(int mode) const
{
    // Null for an id with no button.
    return qobject_cast<QRadioButton*>(m_pModes->button(mode));
}

void CDlgImportWizard::OnBrowse()
{
    // The trimmed current text is where the dialog starts.
    const QString current = m_pFile->text().trimmed();
    const auto chosen = prompt::CPromptService::Instance().OpenFile(
        this, QStringLiteral("Calendar File"), current, prompt::QtFilter(QString::fromUtf8(kFilter)),
        QStringLiteral("ics"));
    // A cancelled dialog gives no value and leaves the field as it was.
    if (chosen)
        m_pFile->setText(*chosen);
}
