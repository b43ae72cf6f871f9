/*
 * Provides a tool button whose icon is a swatch of the current colour and whose drop-down is one
 * widget panel inside a QWidgetAction. The panel holds "Default", a 10-column grid built from
 * Palette(), and "Custom...". Every entry closes the menu and then calls Choose, which stores the
 * colour, redraws the icon and emits colourChosen. SetColour alone changes the colour and icon
 * without emitting anything.
 */
#include "dialogs/ColourPicker.h"

#include "dialogs/PromptService.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int kCell = 18;
constexpr int kColumns = 10;

// The border is drawn at w-1 and h-1 so that the one-pixel gray frame falls inside the pixmap.
QIcon Swatch(const QColor& colour, int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, w - 1, h - 1);
    return QIcon(pixmap);
}

} // namespace

const QList<QColor>& CColourPicker::Palette()
{
    // The list is built once, on first call, and shared by every picker.
    static const QList<QColor> colours = [] {
        const unsigned rgb[40] = {
            0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333, 0x800000, 0xff6600,
            0x808000, 0x008000, 0x008080, 0x0000ff, 0x666699, 0x808080, 0xff0000, 0xff9900, 0x99cc00, 0x339966,
            0x33cccc, 0x3366ff, 0x800080, 0x999999, 0xff00ff, 0xffcc00, 0xffff00, 0x00ff00, 0x00ffff, 0x00ccff,
            0x993366, 0xc0c0c0, 0xff99cc, 0xffcc99, 0xffff99, 0xccffcc, 0xccffff, 0x99ccff, 0xcc99ff, 0xffffff};
        QList<QColor> list;
        for (unsigned c : rgb)
            list << QColor::fromRgb(c);
        return list;
    }();
    return colours;
}

CColourPicker::CColourPicker(const QString& text, const QColor& defaultColour, QWidget* parent)
    : QToolButton(parent), m_Colour(defaultColour), m_Default(defaultColour)
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);

    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName(QStringLiteral("colourMenu"));
    auto* panel = new QWidget(m_pMenu);
    panel->setObjectName(QStringLiteral("colourPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* defaultButton = new QPushButton(QStringLiteral("Default"), panel);
    defaultButton->setObjectName(QStringLiteral("defaultButton"));
    defaultButton->setFlat(true);
    layout->addWidget(defaultButton);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QList<QColor>& colours = Palette();
    for (int i = 0; i < colours.size(); ++i) {
        auto* cell = new QToolButton(panel);
        // Object names count from 1, so the cells are colour1Button to colour40Button.
        cell->setObjectName(QStringLiteral("colour%1Button").arg(i + 1));
        cell->setAccessibleName(colours[i].name());
        cell->setToolTip(colours[i].name());
        // The swatch is 14x14 and sits in an 18x18 cell, which leaves a 2-pixel margin on each
        // side.
        cell->setIcon(Swatch(colours[i], kCell - 4, kCell - 4));
        cell->setFixedSize(kCell, kCell);
        cell->setAutoRaise(true);
        const QColor colour = colours[i];
        // The colour is captured by value, so each cell keeps its own palette entry.
        connect(cell, &QToolButton::clicked, this, [this, colour] {
            m_pMenu->close();
            Choose(colour);
        });
        // Cell i goes to row i / 10 and column i % 10. For example, i = 23 lands in row 2, column
        // 3, so 40 colours fill 4 rows.
        grid->addWidget(cell, i / kColumns, i % kColumns);
    }
    layout->addLayout(grid);
    auto* customButton = new QPushButton(QStringLiteral("Custom..."), panel);
    customButton->setObjectName(QStringLiteral("customButton"));
    customButton->setFlat(true);
    layout->addWidget(customButton);
    auto* action = new QWidgetAction(m_pMenu);
    action->setDefaultWidget(panel);
    m_pMenu->addAction(action);
    setMenu(m_pMenu);

    connect(defaultButton, &QPushButton::clicked, this, [this] {
        m_pMenu->close();
        ChooseDefault();
    });
    // The menu is closed before ChooseCustom, so the drop-down is gone when the colour chooser
    // appears.
    connect(customButton, &QPushButton::clicked, this, [this] {
        m_pMenu->close();
        ChooseCustom();
    });
    UpdateIcon();
}

void CColourPicker::SetColour(const QColor& colour)
{
    m_Colour = colour;
    UpdateIcon();
}

void CColourPicker::Choose(const QColor& colour)
{
    SetColour(colour);
    emit colourChosen(colour);
}

void CColourPicker::ChooseCustom()
{
    // The chooser is given the button's text and the current colour. A cancelled chooser returns
    // no value, which leaves the colour unchanged and emits no signal.
    const std::optional<QColor> chosen = prompt::CPromptService::Instance().Colour(this, text(), m_Colour);
    if (chosen)
        Choose(*chosen);
}

void CColourPicker::UpdateIcon()
{
    setIcon(Swatch(m_Colour, 16, 12));
}
