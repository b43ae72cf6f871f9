#include "dialogs/AboutDlg.h"

#include "dialogs/Accessibility.h"
#include "dialogs/ExecImageVersion.h"
#include "dialogs/HelpHook.h"
#include "dialogs/PictureFrame.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps any markup characters in the version strings from being read as rich text;
    // the labels can be selected with the mouse so the values can be copied.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const CExecImageVersion version;
    const QString product = QString::fromStdString(version.GetProductName());
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About ") + product);

    auto* picture = new CPictureFrame(kPicture, QSize(128, 128), this);
    picture->setObjectName(QStringLiteral("pictureFrame"));
    picture->setAccessibleName(product + QStringLiteral(" picture"));

    QLabel* name = MakeLabel(product, "productLabel", this);
    QFont big = name->font();
    big.setBold(true);
    // The product name is drawn bold at 1.6 times the default point size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    name->setFont(big);
    QLabel* versionText =
        MakeLabel(QStringLiteral("Version: ") + QString::fromStdString(version.GetProductVersion()), "versionLabel", this);
    QLabel* build =
        MakeLabel(QStringLiteral("Build: ") + QString::fromStdString(CExecImageVersion::GetBuildStamp()), "buildLabel", this);
    QLabel* copyright = MakeLabel(QStringLiteral("%1 %2").arg(QString::fromStdString(version.GetLegalCopyright()),
                                                               QString::fromStdString(version.GetCompanyName())),
                                  "copyrightLabel", this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(versionText);
    texts->addWidget(build);
    texts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(copyright, 1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    help::InstallHelpKey(this, kHelpTopic);
    a11y::NameControls(this);
}
