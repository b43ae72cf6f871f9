/*
 * Gives widgets accessible names taken from the text they show. WithoutMnemonic strips the '&'
 * markers, TextOf picks the text a control displays, and NameControls walks a window's whole child
 * tree: label buddies first, then every widget still unnamed, then the window itself from its
 * title. Each assignment is guarded by an empty-name check, so names set before the call are kept.
 */
#include "dialogs/Accessibility.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QString>
#include <QTextEdit>
#include <QWidget>

namespace a11y {

// A single '&' is dropped and "&&" becomes one literal '&'. For example, "Save && &Quit" gives
// "Save & Quit". A trailing lone '&' is dropped too, and the result is trimmed.
QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The second '&' of a pair is consumed here by ++i, so it is not read again as a
            // marker.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += text[i];
    }
    return out.trimmed();
}

// The order of checks matters. A button with text, a group box title and a label text come first.
// An icon-only button falls back on its tool tip, which is returned as it stands, without mnemonic
// stripping.
QString TextOf(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty())
        return WithoutMnemonic(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return WithoutMnemonic(group->title());
    if (auto* label = qobject_cast<QLabel*>(control))
        return WithoutMnemonic(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->toolTip();
    return {};
}

namespace {

// The text a field is known by: its label's text without the colon.
QString FieldName(const QString& labelText)
{
    // For example, "&Subject:" becomes "Subject".
    QString name = WithoutMnemonic(labelText);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

} // namespace

// A null root does nothing. findChildren searches recursively, so controls nested inside inner
// containers are named too.
void NameControls(QWidget* root)
{
    if (root == nullptr)
        return;
    // Fields take their buddy label's text first, so a field and its label
    // read the same to a screen reader.
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    // This pass must run before the general one: it names edits and lists from their labels.
    // Otherwise the second pass would give them their tool tip, or nothing.
    for (QLabel* label : labels) {
        QWidget* buddy = label->buddy();
        if (buddy != nullptr && buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(FieldName(label->text()));
    }
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->accessibleName().isEmpty())
            continue;
        QString name = TextOf(widget);
        // Only text-entry widgets borrow their tool tip, because they show no text of their own.
        if (name.isEmpty() && !widget->toolTip().isEmpty() &&
            (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
             qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTextEdit*>(widget) ||
             qobject_cast<QPlainTextEdit*>(widget)))
            name = widget->toolTip();
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
    if (root->accessibleName().isEmpty() && !root->windowTitle().isEmpty())
        root->setAccessibleName(root->windowTitle());
}

} // namespace a11y
