#pragma once
// What the event and category pages share about styles: the sample that
// shows a text in a style with an icon, the style list's texts, and the
// editing of one style of the sheet's working planner.

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class CPlannerProperties;
class CThemeFont;
struct CFontDescription;

namespace styleparts {

// The font and colours of a style as Qt sees them (15 size units a point).
QFont FontOf(const CThemeFont& style);
QColor TextColourOf(const CThemeFont& style);
QColor BackColourOf(const CThemeFont& style);
// A colour as styles store it: red in the lowest byte.
uint32_t ColourRefOf(const QColor& colour);
// What a font chooser gave, as a style takes it.
CFontDescription DescriptionOf(const QFont& font);
// "Arial, 12 pt, Bold" for a style's font.
QString FontText(const CThemeFont& style);

// "<None>" followed by "Style 1" ... "Style 40"; entry i is style number i - 1.
QStringList StyleListTexts();

// The style number n (0 = "Style 1") of the current theme of planner, or
// null when n is not a style.
const CThemeFont* StyleOf(const CPlannerProperties& planner, int styleNumber);

// Edits style number n of the given working planner. The application may
// install its own editor (the themes page); without one the font of the
// style is chosen through the prompt service. True when the style changed.
using StyleEditor = std::function<bool(QWidget* parent, CPlannerProperties& working, int styleNumber)>;
void SetStyleEditor(StyleEditor editor);
bool EditStyle(QWidget* parent, CPlannerProperties& working, int styleNumber);

// An icon file as a picture of the given height; a null pixmap when the file
// is empty or cannot be read.
QPixmap LoadIcon(const QString& expandedPath, int height);

} // namespace styleparts

// The example label: an icon and a text drawn in a style (or in the dialog
// font when there is no style).
class CStyleSample : public QWidget
{
    Q_OBJECT
public:
    explicit CStyleSample(QWidget* parent = nullptr);

    // style may be null: the dialog's own font and colours.
    void SetSample(const QString& text, const CThemeFont* style, const QPixmap& icon);
    const QString& SampleText() const { return m_sText; }
    bool HasIcon() const { return !m_Icon.isNull(); }
    bool HasStyle() const { return m_bStyled; }
    const QFont& SampleFont() const { return m_Font; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_sText;
    QPixmap m_Icon;
    bool m_bStyled = false;
    QFont m_Font;
    QColor m_Text;
    QColor m_Back;
    bool m_bTransparent = true;
};
