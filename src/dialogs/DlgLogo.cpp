/*
 * Runs a modal dialog that edits a logo's height in centimetres and its image file. The image path
 * is kept whole but only its file name is shown, with the full path as the tooltip; the chooser
 * replaces it. Height() returns the caller's exact height unless the user changed the value shown
 * in the edit.
 */
#include "dialogs/DlgLogo.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/DialogParts.h"
#include "dialogs/FileChoosers.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kMaxHeightCm = 50.0;

QString FileNameOf(const QString& path)
{
    // Takes the later of either slash kind, so "C:\a/b.png" gives "b.png"; a path with no slash is
    // returned whole.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

CDlgLogo::CDlgLogo(const QString& name, double heightCm, const QString& imagePath, CXSysVar& vars, QWidget* parent)
    : QDialog(parent), m_vars(vars), m_dHeight(heightCm), m_sImagePath(imagePath)
{
    setObjectName(QStringLiteral("DlgLogo"));
    setWindowTitle(QStringLiteral("Logo: %1").arg(name));

    m_pHeight = dialogparts::LengthEdit(this, QStringLiteral("heightEdit"), kMaxHeightCm);
    m_pHeight->setValue(heightCm);
    // Records the value after the edit applies its own range and precision, which is what Height
    // compares against.
    m_dShownHeight = m_pHeight->value();
    auto* heightLabel = new QLabel(QStringLiteral("Height:"), this);
    heightLabel->setObjectName(QStringLiteral("heightLabel"));
    heightLabel->setBuddy(m_pHeight);

    m_pImage = new QLineEdit(this);
    m_pImage->setObjectName(QStringLiteral("imageEdit"));
    m_pImage->setReadOnly(true);
    m_pImage->setMinimumWidth(220);
    auto* imageLabel = new QLabel(QStringLiteral("Image:"), this);
    imageLabel->setObjectName(QStringLiteral("imageLabel"));
    imageLabel->setBuddy(m_pImage);

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("imageBrowseButton"));
    browse->setAccessibleName(QStringLiteral("Choose Image"));
    browse->setAutoDefault(false);
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    connect(browse, &QPushButton::clicked, this, &CDlgLogo::ChooseImage);

    auto* grid = new QGridLayout;
    grid->addWidget(heightLabel, 0, 0);
    grid->addWidget(m_pHeight, 0, 1, Qt::AlignLeft);
    grid->addWidget(imageLabel, 1, 0);
    grid->addWidget(m_pImage, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(dialogparts::OkCancel(this));

    ShowImage();
    a11y::NameControls(this);
}

void CDlgLogo::ShowImage()
{
    m_pImage->setText(FileNameOf(m_sImagePath));
    dialogtips::SetToolTip(m_pImage, m_sImagePath);
}

void CDlgLogo::ChooseImage()
{
    // A cancelled chooser returns nothing and leaves the path and display as they were.
    if (std::optional<QString> chosen = choosers::ChooseLogo(this, m_vars, m_sImagePath)) {
        m_sImagePath = *chosen;
        ShowImage();
    }
}

double CDlgLogo::Height() const
{
    // Left as shown, the height comes back as given, not rounded to the display.
    const double now = m_pHeight->value();
    // Compared in hundredths of a centimetre: a given 2.345 shown as 2.35 and left alone returns
    // 2.345, while any change the user makes returns the new value.
    if (std::llround(now * 100.0) == std::llround(m_dShownHeight * 100.0))
        return m_dHeight;
    return now;
}
