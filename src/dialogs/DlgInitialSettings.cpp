/*
 * Builds the first-run settings dialog: a picture on the left, then an "Actions" group holding the
 * first check box and an "Initial Settings" group holding the other five, above OK, Cancel and
 * Help. The six check boxes are bound by index to the six public bool fields in one fixed order,
 * which UpdateControls and accept share. UpdateControls copies the fields into the boxes, and
 * accept copies the boxes back before closing. Help is passed to m_fnHelp with kHelpTopic.
 */
#include "dialogs/DlgInitialSettings.h"

#include "dialogs/Accessibility.h"
#include "foundation/Log.h"
#include "foundation/XSystem.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

CDlgInitialSettings::CDlgInitialSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgInitialSettings"));
    setWindowTitle(QStringLiteral("Initial Settings"));

    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName(QStringLiteral("pictureFrame"));
    m_pPicture->setAccessibleName(QStringLiteral("Picture"));
    m_pPicture->setFrameShape(QFrame::StyledPanel);
    // An empty path or a failed load only logs the error and leaves m_bPicture false, so the label
    // stays an empty framed panel and the dialog still opens.
    const std::string file = CXSystem::FindDataFile(kPicture);
    QPixmap picture;
    if (!file.empty() && picture.load(QString::fromStdString(file))) {
        m_pPicture->setPixmap(picture);
        m_bPicture = true;
    } else {
        CLog::Instance().Write("Error: cannot load the picture %s\n", kPicture);
    }

    auto* intro = new QLabel(QStringLiteral("Please indicate the actions/settings you would like:"), this);
    intro->setObjectName(QStringLiteral("introLabel"));

    // texts and names are index-aligned with the field order used in UpdateControls and accept, so
    // reordering one array means reordering all four lists.
    const char* texts[6] = {"Install Icons",
                            "Register '.tv' as a Tavora file type",
                            "Enable 'Load at Windows Startup'",
                            "Enable 'Minimise to System Tray'",
                            "Enable 'Close to System Tray'",
                            "Enable 'Splash Window'"};
    const char* names[6] = {"installIconsCheck",    "registerFileTypeCheck", "loadAtStartupCheck",
                            "minimiseToTrayCheck", "closeToTrayCheck",      "splashWindowCheck"};
    auto* actions = new QGroupBox(QStringLiteral("Actions"), this);
    actions->setObjectName(QStringLiteral("actionsGroup"));
    auto* settings = new QGroupBox(QStringLiteral("Initial Settings"), this);
    settings->setObjectName(QStringLiteral("initialSettingsGroup"));
    auto* actionsLayout = new QVBoxLayout(actions);
    auto* settingsLayout = new QVBoxLayout(settings);
    for (int i = 0; i < 6; ++i) {
        // Box 0 is the only one in the Actions group; indices 1 to 5 go into the settings group,
        // each box parented to the group that lays it out.
        m_pBoxes[i] = new QCheckBox(QString::fromLatin1(texts[i]), i == 0 ? actions : settings);
        m_pBoxes[i]->setObjectName(QString::fromLatin1(names[i]));
        (i == 0 ? actionsLayout : settingsLayout)->addWidget(m_pBoxes[i]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("helpButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgInitialSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgInitialSettings::reject);
    // With no help function set, Help does nothing and the dialog stays open.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (m_fnHelp)
            m_fnHelp(kHelpTopic);
    });

    auto* right = new QVBoxLayout;
    right->addWidget(intro);
    right->addWidget(actions);
    right->addWidget(settings);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pPicture);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    a11y::NameControls(this);
}

void CDlgInitialSettings::UpdateControls()
{
    // Same index order as texts[] in the constructor: entry 0 drives "Install Icons", entry 5
    // drives "Splash Window".
    const bool values[6] = {m_bInstallIcons, m_bRegisterFileTypes, m_bLoadAtStartup,
                            m_bMinimiseToTray, m_bCloseToTray,     m_bSplash};
    for (int i = 0; i < 6; ++i)
        m_pBoxes[i]->setChecked(values[i]);
}

void CDlgInitialSettings::accept()
{
    // Pointers in the same index order as UpdateControls, so each box writes back to the field it
    // was loaded from.
    bool* fields[6] = {&m_bInstallIcons, &m_bRegisterFileTypes, &m_bLoadAtStartup,
                       &m_bMinimiseToTray, &m_bCloseToTray,     &m_bSplash};
    for (int i = 0; i < 6; ++i)
        *fields[i] = m_pBoxes[i]->isChecked();
    // The fields are written before the base accept, so they already hold the choices when exec()
    // returns Accepted; Cancel goes through reject and leaves them untouched.
    QDialog::accept();
}
