/*
 * Builds the spin boxes, labels, radio buttons and combos of the recurrence child pages, each
 * parented to the given widget and given an object name, and selects combo entries without going
 * out of range.
 */
#pragma once
// Small builders the recurrence child pages share.

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>

namespace recparts {

// accessible becomes the accessible name, and the box only takes values from low to high.
inline QSpinBox* Spin(QWidget* parent, const char* name, const char* accessible, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setAccessibleName(QString::fromLatin1(accessible));
    spin->setRange(low, high);
    return spin;
}

inline QLabel* Text(QWidget* parent, const char* text, const char* name)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

inline QRadioButton* Radio(QWidget* parent, const char* text, const char* name)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

inline QComboBox* List(QWidget* parent, const char* name, const char* accessible, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setAccessibleName(QString::fromLatin1(accessible));
    combo->addItems(items);
    return combo;
}

// An index outside the list goes to its nearest end.
inline void SelectClamped(QComboBox* combo, int index)
{
    // With five entries, index 7 selects entry 4 and index -2 selects entry 0.
    combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
}

// A negative index selects nothing.
inline void SelectOrNone(QComboBox* combo, int index)
{
    // Index -1 clears the selection, so the combo shows no entry.
    if (index < 0)
        combo->setCurrentIndex(-1);
    else
        SelectClamped(combo, index);
}

} // namespace recparts
