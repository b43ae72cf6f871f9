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
    return QString();
}

QString Refusal(Kind kind, const QString& name, const QStringList& others)
{
    const QString what = KindName(kind);
    if (name.isEmpty())
        return QStringLiteral("A %1 needs a name").arg(what);
    // Lines are split at line ends, fields at commas, lists at "|"; quotes
    // delimit fields and "//" starts a comment.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("A %1 name cannot hold a line break or a control character").arg(what);
    for (const char* bad : {",", "|", "\"", "//"})
        if (name.contains(QLatin1String(bad)))
            return QStringLiteral("A %1 name cannot hold '%2'").arg(what, QLatin1String(bad));
    // A line starting with "@" is a command, with "$" a file header, and
    // leading blanks are dropped when a line is read.
    const QChar first = name.front();
    if (first == QLatin1Char('@') || first == QLatin1Char('$'))
        return QStringLiteral("A %1 name cannot begin with '%2'").arg(what, first);
    if (first.isSpace())
        return QStringLiteral("A %1 name cannot begin with a blank").arg(what);
    // Records are found by name without regard to case.
    const std::string mine = name.toStdString();
    for (const QString& other : others)
        if (EqualsNoCase(other.toStdString(), mine))
            return QStringLiteral("There is already a %1 named '%2'").arg(what, other);
    return QString();
}

QStringList OtherNames(const CExtendedObArray& list, int except)
{
    QStringList names;
    for (int i = 0; i < list.GetSize(); ++i) {
        if (i == except)
            continue;
        if (const auto* record = dynamic_cast<const CFileObject*>(list.GetAt(i)))
            names << QString::fromStdString(record->m_sName);
    }
    return names;
}

bool Accept(QWidget* parent, Kind kind, const QString& name, const QStringList& others)
{
    const QString why = Refusal(kind, name, others);
    if (why.isEmpty())
        return true;
    (void)prompt::CPromptService::Instance().Message(parent, why, prompt::Buttons::Ok, prompt::Icon::Warning);
    return false;
}

} // namespace namecheck
