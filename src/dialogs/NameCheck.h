#pragma once
// Names typed for views, themes, layouts, layer sets and categories are
// checked before they are stored: they end up as fields of the planner's
// record lines and "|" lists, and views find their theme, layout and layer
// set by name, so a name must be there, be unique among its kind (ignoring
// case) and hold nothing that breaks a line or a list.

#include <QString>
#include <QStringList>

class CExtendedObArray;
class QWidget;

namespace namecheck {

enum class Kind { View, Theme, Layout, LayerSet, Category };

// "View", "Theme", "Layout", "Layer Set", "Category".
QString KindName(Kind kind);

// Why name cannot be stored, or an empty text when it can. others: the
// names of the other records of the kind (the renamed record left out, so a
// rename that only changes case is allowed).
QString Refusal(Kind kind, const QString& name, const QStringList& others);

// The names of the records of list, without the one at position except.
QStringList OtherNames(const CExtendedObArray& list, int except);

// Refusal() shown through the prompt service; true when the name is fine.
bool Accept(QWidget* parent, Kind kind, const QString& name, const QStringList& others);

// Why text cannot be written as it is into a record line, or an empty text
// when it can; subject names the text in the reason ("A View name"). Refused:
// a line break or control character, "//" (the rest of the line is a
// comment), each of refused, and, unless the text is written inside quotes,
// a "(" with no ")" after it or a ")" with no "(" before it (a bracketed part
// runs on over the separators that follow).
QString LineRefusal(const QString& subject, const QString& text, const QStringList& refused, bool quoted);

// The layout's Day No Suffix, written inside quotes.
QString SuffixRefusal(const QString& suffix);
// A category's icon path, written bare in a line split at commas.
QString IconPathRefusal(const QString& path);

// why shown through the prompt service; true when why is empty.
bool Accept(QWidget* parent, const QString& why);

} // namespace namecheck
