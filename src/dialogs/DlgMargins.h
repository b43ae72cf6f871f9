#pragma once
// The margins editor: four margins kept in twips (1/1440 inch), shown in
// centimetres with two decimals. A margin the user leaves as shown comes
// back exactly as given, so opening the dialog and pressing OK never moves
// a margin by the rounding of the display.

#include <QDialog>

class QDoubleSpinBox;

class CDlgMargins : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kNote = "These values are added to the margin defined by the printer's non-printable area.";

    CDlgMargins(int left, int top, int right, int bottom, QWidget* parent = nullptr);

    // shown = stored / 1440 * 2.54
    static double TwipsToCm(int twips);
    // stored = shown / 2.54 * 1440 truncated, for a value as the edit holds
    // it (two decimals); computed in whole hundredths so that a value such
    // as 3.81 cm gives exactly 2160, not 2159.
    static int CmToTwips(double cm);

    // The margins in twips, as the fields hold them now.
    int Left() const;
    int Top() const;
    int Right() const;
    int Bottom() const;

private:
    struct Field
    {
        QDoubleSpinBox* edit = nullptr;
        int twips = 0;
        double shown = 0;
    };
    static int Value(const Field& field);
    void Init(Field& field, int twips);

    Field m_left, m_top, m_right, m_bottom;
};
