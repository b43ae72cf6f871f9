#pragma once
// A colour button with a drop-down of 40 colours in 4 rows, a "Default"
// entry and a "Custom..." entry (the colour chooser of the prompt service).

#include <QColor>
#include <QToolButton>

class QMenu;

class CColourPicker : public QToolButton
{
    Q_OBJECT
public:
    // defaultColour: what "Default" picks.
    CColourPicker(const QString& text, const QColor& defaultColour, QWidget* parent = nullptr);

    static const QList<QColor>& Palette();

    void SetColour(const QColor& colour);
    const QColor& Colour() const { return m_Colour; }

    // What the entries of the drop-down do; each sets the colour and tells.
    void Choose(const QColor& colour);
    void ChooseDefault() { Choose(m_Default); }
    void ChooseCustom();

signals:
    void colourChosen(const QColor& colour);

private:
    void UpdateIcon();

    QColor m_Colour;
    QColor m_Default;
    QMenu* m_pMenu = nullptr;
};
