/*
 * Refusal decides whether a typed record name can be stored, checking in this order: the name is
 * present, holds no text that breaks a line (via LineRefusal), starts with an allowed character,
 * and is unique without regard to case. LineRefusal is the shared check; the suffix and icon-path
 * wrappers call it with their own refused strings. Accept turns any non-empty reason into a
 * warning message through the prompt service.
 */
#include "dialogs/NameCheck.h"

#include "dialogs/PromptService.h"
#include "foundation/ExtendedObject.h"
#include "foundation/StringParser.h"
#include "planner/FileObject.h"

namespace namecheck {

QString KindName(Kind kind)
{
    switch (kind) {
    case Kind::View: return QStringLiteral("View");
    case Kind::Theme: return QStringLiteral("Theme");
    case Kind::Layout: return QStringLiteral("Layout");
    case Kind::LayerSet: return QStringLiteral("Layer Set");
    case Kind::Category: return QStringLiteral("Category");
    }
    // Reached only for a value outside the enum, which gives an empty kind name.
    return QString();
}

QString Refusal(Kind kind, const QString& name, const QStringList& others)
{
    const QString what = KindName(kind);
    if (name.isEmpty())
        return QStringLiteral("A %1 needs a name").arg(what);
    // Fields are split at commas, lists at "|", and quotes delimit fields.
    const QString why = LineRefusal(QStringLiteral("A %1 name").arg(what), name,
                                    {QStringLiteral(","), QStringLiteral("|"), QStringLiteral("\"")}, false);
    if (!why.isEmpty())
        return why;
    // A line starting with "@" is a command, with "$" a file header, and
    // leading blanks are dropped when a line is read.
    const QChar first = name.front();
    if (first == QLatin1Char('@') || first == QLatin1Char('$'))
        return QStringLiteral("A %1 name cannot begin with '%2'").arg(what, first);
    if (first.isSpace())
        return QStringLiteral("A %1 name cannot begin with a blank").arg(what);
    // Records are found by name without regard to case.
    const std::string mine = name.toStdString();
    // The reason quotes the other record's spelling: with others {"Work"}, the name "work" is
    // refused as "There is already a Category named 'Work'".
    for (const QString& other : others)
        if (EqualsNoCase(other.toStdString(), mine))
            return QStringLiteral("There is already a %1 named '%2'").arg(what, other);
    return QString();
}

QStringList OtherNames(const CExtendedObArray& list, int except)
{
    QStringList names;
    for (int i = 0; i < list.GetSize(); ++i) {
        // An except outside the list, such as -1, leaves every name in. Entries that are not
        // CFileObject records are skipped.
        if (i == except)
            continue;
        if (const auto* record = dynamic_cast<const CFileObject*>(list.GetAt(i)))
            names << QString::fromStdString(record->m_sName);
    }
    return names;
}

QString LineRefusal(const QString& subject, const QString& text, const QStringList& refused, bool quoted)
{
    // Other_Control covers characters such as tab, carriage return and line feed. The two Unicode
    // separators are checked on their own.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("%1 cannot hold a line break or a control character").arg(subject);
    QStringList bad = refused;
    bad << QStringLiteral("//");
    // The refused strings are tried in order, and only the first one found is named in the reason.
    for (const QString& b : bad)
        if (text.contains(b))
            return QStringLiteral("%1 cannot hold '%2'").arg(subject, b);
    if (quoted)
        return QString();
    // As the line splitter reads it: a "(" opens a part that the next ")"
    // closes; a ")" outside such a part would close one left open before.
    bool open = false;
    for (const QChar c : text) {
        // Inside an open part every character but ")" is taken, including another "(". So
        // "a(b(c)d)" closes at the first ")", and its last ")" is refused.
        if (open)
            open = c != QLatin1Char(')');
        else if (c == QLatin1Char('('))
            open = true;
        else if (c == QLatin1Char(')'))
            return QStringLiteral("%1 cannot hold ')' without a '(' before it").arg(subject);
    }
    if (open)
        return QStringLiteral("%1 cannot hold '(' without a ')' after it").arg(subject);
    return QString();
}

QString SuffixRefusal(const QString& suffix)
{
    return LineRefusal(QStringLiteral("The Day No Suffix"), suffix, {QStringLiteral("\"")}, true);
}

QString IconPathRefusal(const QString& path)
{
    return LineRefusal(QStringLiteral("An icon path"), path, {QStringLiteral(","), QStringLiteral("\"")}, false);
}

bool Accept(QWidget* parent, Kind kind, const QString& name, const QStringList& others)
{
    return Accept(parent, Refusal(kind, name, others));
}

bool Accept(QWidget* parent, const QString& why)
{
    // An empty reason means the text can be stored, and no message is shown.
    if (why.isEmpty())
        return true;
    (void)prompt::CPromptService::Instance().Message(parent, why, prompt::Buttons::Ok, prompt::Icon::Warning);
    return false;
}

} // namespace namecheck
