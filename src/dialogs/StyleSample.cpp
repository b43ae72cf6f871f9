/*
 * Converts a planner's theme styles to Qt fonts and colours and back, builds the style list's
 * texts, edits one style of the working planner, and draws a sample text in a style. Colours pass
 * between Qt and the stored form with red in the lowest byte. EditStyle runs the editor installed
 * through SetStyleEditor, or a font chooser from the prompt service when none is installed.
 * CStyleSample keeps the font, colours and icon SetSample last gave it and paints from them.
 */
#include "dialogs/StyleSample.h"

#include "dialogs/PromptService.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerTheme.h"
#include "planner/ThemeFont.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cstdlib>

namespace styleparts {

namespace {

// Example: 0x0080FF is red 255, green 128, blue 0.
QColor FromColourRef(uint32_t colour)
{
    // Stored with red in the lowest byte.
    return QColor(static_cast<int>(colour & 0xff), static_cast<int>((colour >> 8) & 0xff),
                  static_cast<int>((colour >> 16) & 0xff));
}

// Holds the installed style editor for the whole run; an empty function means none is installed.
StyleEditor& Editor()
{
    static StyleEditor editor;
    return editor;
}

// False for a cancelled chooser or a style number the current theme lacks; otherwise it reports
// whether the style differs from a copy taken before the chosen font was applied, so picking the
// same font counts as no change.
bool ChooseFont(QWidget* parent, CPlannerProperties& working, int styleNumber)
{
    CPlannerTheme* theme = working.GetTheme(working.CurrentThemeIndex());
    if (theme == nullptr || styleNumber < 0 || styleNumber >= theme->GetStyleCount())
        return false;
    CThemeFont* style = theme->GetStyle(styleNumber);
    const std::optional<QFont> chosen =
        prompt::CPromptService::Instance().Font(parent, QStringLiteral("Font"), FontOf(*style));
    if (!chosen)
        return false;
    const CThemeFont before = *style;
    style->SetFromFontDialog(DescriptionOf(*chosen));
    return !(before == *style);
}

} // namespace

QFont FontOf(const CThemeFont& style)
{
    const CFontDescription desc = style.MakeFontDescription();
    QFont font(QString::fromStdString(desc.face));
    font.setPointSize(desc.points > 0 ? desc.points : 9);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 100, 900)));
    font.setItalic(desc.italic);
    return font;
}

QColor TextColourOf(const CThemeFont& style)
{
    return FromColourRef(style.m_crText);
}

QColor BackColourOf(const CThemeFont& style)
{
    return FromColourRef(style.m_crBack);
}

// The inverse of FromColourRef: red 255, green 128, blue 0 gives 0x0080FF.
uint32_t ColourRefOf(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

CFontDescription DescriptionOf(const QFont& font)
{
    CFontDescription desc;
    desc.face = font.family().toStdString();
    desc.points = font.pointSize() > 0 ? font.pointSize() : 10;
    desc.weight = font.weight();
    desc.italic = font.italic();
    return desc;
}

QString FontText(const CThemeFont& style)
{
    const CFontDescription desc = style.MakeFontDescription();
    QString text = QStringLiteral("%1, %2 pt").arg(QString::fromStdString(desc.face)).arg(desc.points);
    // Weight 600 and above reads as bold, so Arial at 12 points and weight 700 gives "Arial, 12
    // pt, Bold".
    if (desc.weight >= 600)
        text += QStringLiteral(", Bold");
    if (desc.italic)
        text += QStringLiteral(", Italic");
    return text;
}

QStringList StyleListTexts()
{
    QStringList texts;
    // Entry 0 is the name of index -1; entry n + 1 names THEME_STYLE_INDEX_FIRST + n.
    texts << QString::fromStdString(CPlannerTheme::StyleIndexName(-1));
    for (int n = 0; n < NUM_THEME_STYLES; ++n)
        texts << QString::fromStdString(CPlannerTheme::StyleIndexName(THEME_STYLE_INDEX_FIRST + n));
    return texts;
}

const CThemeFont* StyleOf(const CPlannerProperties& planner, int styleNumber)
{
    if (styleNumber < 0)
        return nullptr;
    const CPlannerTheme* theme = planner.GetTheme(planner.CurrentThemeIndex());
    if (theme == nullptr || styleNumber >= theme->GetStyleCount())
        return nullptr;
    return theme->GetStyle(styleNumber);
}

void SetStyleEditor(StyleEditor editor)
{
    Editor() = std::move(editor);
}

bool EditStyle(QWidget* parent, CPlannerProperties& working, int styleNumber)
{
    if (styleNumber < 0)
        return false;
    // Running a copy keeps the callable alive even if it installs another editor while it runs.
    StyleEditor editor = Editor();
    if (editor)
        return editor(parent, working, styleNumber);
    return ChooseFont(parent, working, styleNumber);
}

QPixmap LoadIcon(const QString& expandedPath, int height)
{
    // A path that is missing or not a regular file is never opened.
    if (expandedPath.isEmpty() || !QFileInfo(expandedPath).isFile())
        return QPixmap();
    QImageReader reader(expandedPath);
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    // scaledToHeight keeps the aspect ratio, so a 32 by 64 image at height 16 comes out 8 by 16.
    return QPixmap::fromImage(image.scaledToHeight(height, Qt::SmoothTransformation));
}

} // namespace styleparts

CStyleSample::CStyleSample(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(32);
    // Until SetSample gives a style, the sample draws in the widget's own font.
    m_Font = font();
}

void CStyleSample::SetSample(const QString& text, const CThemeFont* style, const QPixmap& icon)
{
    m_sText = text;
    m_Icon = icon;
    m_bStyled = style != nullptr;
    if (style != nullptr) {
        m_Font = styleparts::FontOf(*style);
        m_Text = styleparts::TextColourOf(*style);
        m_Back = styleparts::BackColourOf(*style);
        m_bTransparent = style->m_bTransparent != 0;
    } else {
        m_Font = font();
        m_Text = palette().color(QPalette::WindowText);
        m_bTransparent = true;
    }
    setAccessibleDescription(text);
    // The size hint depends on the font, text and icon just set.
    updateGeometry();
    update();
}

QSize CStyleSample::sizeHint() const
{
    const QFontMetrics metrics(m_Font);
    // Example: a 16-pixel icon and 100 pixels of text need 128, so the width stays at its 160
    // minimum.
    const int iconWidth = m_Icon.isNull() ? 0 : m_Icon.width() + 4;
    return QSize(std::max(160, iconWidth + metrics.horizontalAdvance(m_sText) + 8),
                 std::max({32, metrics.height() + 8, m_Icon.height() + 8}));
}

void CStyleSample::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    // Shrinking by one keeps the frame's right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    int x = 4;
    if (!m_Icon.isNull()) {
        painter.drawPixmap(x, (height() - m_Icon.height()) / 2, m_Icon);
        x += m_Icon.width() + 2;
    }
    if (m_sText.isEmpty())
        return;
    painter.setFont(m_Font);
    const QFontMetrics metrics(m_Font);
    const QRect textRect(x, (height() - metrics.height()) / 2, metrics.horizontalAdvance(m_sText), metrics.height());
    // Only the text's own rectangle gets the style's background, not the whole sample.
    if (!m_bTransparent)
        painter.fillRect(textRect, m_Back);
    painter.setPen(m_Text);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_sText);
}
