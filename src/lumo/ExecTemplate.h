#pragma once

// The browser's command template (the Exec line of its desktop entry) turned
// into an argument vector that carries the URL as one argument of its own.

#include <QString>
#include <QStringList>

#include <optional>

// What the field codes %i, %c and %k stand for.
struct SExecContext
{
    QString sIcon;      // Icon key, may be empty
    QString sName;      // Name key
    QString sEntryPath; // where the desktop entry was read from
};

class CExecTemplate
{
public:
    // Undoes the escapes every string value of a desktop entry may hold
    // (\s \n \t \r \\). Other backslash pairs are left for the quoting rules.
    static QString UnescapeValue(const QString& value);

    // Where the template is cut: the opening quote of the first placeholder
    // written as "%u" (or %U %f %F) in double quotes; else the first bare
    // placeholder; else the end. A "%%" is a literal percent, never a code.
    static qsizetype FindCutPoint(const QString& exec);

    // Splits into words by the desktop entry quoting rules: blanks separate
    // words, double quotes group, and inside quotes a backslash escapes
    // " ` $ and \. With bOpenQuoteAtEnd a quote left open by the end of the
    // text closes there (a cut can land inside a quoted word); otherwise it
    // makes the text malformed. nullopt when malformed.
    static std::optional<QStringList> SplitWords(const QString& text, bool bOpenQuoteAtEnd);

    // Replaces the field codes in the words: "%%" -> "%", %i -> "--icon" and
    // the icon as two words (none without an icon), %c -> name, %k -> entry
    // path; file and URL codes, deprecated and unknown codes stand for nothing.
    // A word made only of codes that stand for nothing is dropped.
    static QStringList ExpandFieldCodes(const QStringList& words, const SExecContext& context);

    // The whole assembly: unescape, check the template is well formed, cut,
    // split what is kept, expand its field codes, then add the URL as the
    // last argument. nullopt when the template is malformed or names no program.
    static std::optional<QStringList> BuildCommand(const QString& execValue, const QString& url,
                                                   const SExecContext& context);
};
