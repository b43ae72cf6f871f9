/*
 * Builds four centimetre edits from margins given in twips, lays them out beside labels with the
 * printer note, and reads them back as twips. Init records each field's twips and the value its
 * edit actually shows. Value compares the edit against that record in whole hundredths. Only a
 * field the user changed is converted back by CmToTwips; every other field returns its original
 * twips.
 */
#include "dialogs/DlgMargins.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Upper limit passed to every margin edit, in centimetres.
constexpr double kMaxCm = 99.99;

// Makes a named label whose mnemonic moves focus to field.
QLabel* Buddy(const QString& text, const char* name, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    return label;
}

} // namespace

double CDlgMargins::TwipsToCm(int twips)
{
    return twips / 1440.0 * 2.54;
}

int CDlgMargins::CmToTwips(double cm)
{
    // cm / 2.54 * 1440 = hundredths * 720 / 127; integer division truncates.
    const long long hundredths = std::llround(cm * 100.0);
    return static_cast<int>(hundredths * 720 / 127);
}

CDlgMargins::CDlgMargins(int left, int top, int right, int bottom, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgMargins"));
    setWindowTitle(QStringLiteral("Margins"));

    // The edits must exist before Init, which both sets and reads them.
    m_left.edit = dialogparts::LengthEdit(this, QStringLiteral("leftEdit"), kMaxCm);
    m_right.edit = dialogparts::LengthEdit(this, QStringLiteral("rightEdit"), kMaxCm);
    m_top.edit = dialogparts::LengthEdit(this, QStringLiteral("topEdit"), kMaxCm);
    m_bottom.edit = dialogparts::LengthEdit(this, QStringLiteral("bottomEdit"), kMaxCm);
    Init(m_left, left);
    Init(m_top, top);
    Init(m_right, right);
    Init(m_bottom, bottom);

    auto* grid = new QGridLayout;
    grid->addWidget(Buddy(QStringLiteral("Left:"), "leftLabel", m_left.edit, this), 0, 0);
    grid->addWidget(m_left.edit, 0, 1);
    grid->addWidget(Buddy(QStringLiteral("Right:"), "rightLabel", m_right.edit, this), 0, 2);
    grid->addWidget(m_right.edit, 0, 3);
    grid->addWidget(Buddy(QStringLiteral("Top:"), "topLabel", m_top.edit, this), 1, 0);
    grid->addWidget(m_top.edit, 1, 1);
    grid->addWidget(Buddy(QStringLiteral("Bottom:"), "bottomLabel", m_bottom.edit, this), 1, 2);
    grid->addWidget(m_bottom.edit, 1, 3);
    // Column 2 holds the Right and Bottom labels, so this width keeps the two label-and-edit pairs
    // apart.
    grid->setColumnMinimumWidth(2, 60);

    auto* note = new QLabel(QString::fromLatin1(kNote), this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(dialogparts::OkCancel(this));

    // Tab order as the fields read: left, right, top, bottom.
    setTabOrder(m_left.edit, m_right.edit);
    setTabOrder(m_right.edit, m_top.edit);
    setTabOrder(m_top.edit, m_bottom.edit);
    a11y::NameControls(this);
    // Keeps the hinted height but makes the dialog at least 340 pixels wide.
    resize(sizeHint().expandedTo(QSize(340, 0)));
}

void CDlgMargins::Init(Field& field, int twips)
{
    field.twips = twips;
    field.edit->setValue(TwipsToCm(twips));
    field.shown = field.edit->value(); // as rounded to two decimals
}

int CDlgMargins::Value(const Field& field)
{
    const double now = field.edit->value();
    // Compares whole hundredths rather than raw doubles. Example: 1000 twips shows as 1.76 cm.
    // Left at 1.76, the field returns 1000, whereas CmToTwips(1.76) = 176*720/127 = 997.
    if (std::llround(now * 100.0) == std::llround(field.shown * 100.0))
        return field.twips;
    return CmToTwips(now);
}

int CDlgMargins::Left() const
{
    return Value(m_left);
}

int CDlgMargins::Top() const
{
    return Value(m_top);
}

int CDlgMargins::Right() const
{
    return Value(m_right);
}

int CDlgMargins::Bottom() const
{
    return Value(m_bottom);
}
