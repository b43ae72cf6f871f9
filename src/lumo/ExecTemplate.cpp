/*
 * Turns an entry's Exec value into an argument list. UnescapeValue undoes the string escapes, and
 * FindCutPoint finds the first file or URL code. SplitWords applies the quoting rules and
 * ExpandFieldCodes fills in the remaining codes. BuildCommand chains these, drops everything from
 * the cut point on, and appends the URL as the last argument.
 */
#include "lumo/ExecTemplate.h"

namespace {

bool IsPlaceholderCode(QChar c)
{
    return c == u'u' || c == u'U' || c == u'f' || c == u'F';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

} // namespace

QString CExecTemplate::UnescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = value[i];
        // "a\sb" becomes "a b". An unknown escape such as "\q" and a trailing backslash are kept
        // as written.
        if (ch == u'\\' && i + 1 < n) {
            const QChar next = value[i + 1];
            QChar replaced;
            if (next == u's')
                replaced = u' ';
            else if (next == u'n')
                replaced = u'\n';
            else if (next == u't')
                replaced = u'\t';
            else if (next == u'r')
                replaced = u'\r';
            else if (next == u'\\')
                replaced = u'\\';
            if (!replaced.isNull()) {
                out += replaced;
                ++i;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

// Returns where the first %u, %U, %f or %F begins, or n when there is none.
qsizetype CExecTemplate::FindCutPoint(const QString& exec)
{
    const qsizetype n = exec.size();
    qsizetype firstBare = -1;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (exec[i] != u'%')
            continue;
        const QChar code = exec[i + 1];
        if (IsPlaceholderCode(code)) {
            // A code that fills a quoted word, as in "app \"%u\"", cuts before the opening quote
            // so no empty quoted word is left behind. That quoted form returns at once even if a
            // bare code came earlier.
            if (i > 0 && exec[i - 1] == u'"' && i + 2 < n && exec[i + 2] == u'"')
                return i - 1;
            if (firstBare < 0)
                firstBare = i;
        }
        // Skip the code letter, so the second "%" of "%%" never starts a code.
        ++i;
    }
    // For "sh -c \"app %u\"" the bare %u gives the cut, which leaves a quote open; that is why the
    // split after the cut allows one.
    return firstBare >= 0 ? firstBare : n;
}

std::optional<QStringList> CExecTemplate::SplitWords(const QString& text, bool bOpenQuoteAtEnd)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool inQuote = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (inQuote) {
            if (ch == u'\\' && i + 1 < n) {
                const QChar next = text[i + 1];
                // Inside quotes only these four characters are escaped. Any other backslash is
                // kept, along with the character after it.
                if (next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
                    word += next;
                    ++i;
                    continue;
                }
                word += ch;
            } else if (ch == u'"') {
                inQuote = false;
            } else {
                word += ch;
            }
        } else if (IsBlank(ch)) {
            if (inWord) {
                words << word;
                word.clear();
                inWord = false;
            }
        } else if (ch == u'"') {
            // Marking the word started here keeps an empty "" as an empty word.
            inQuote = true;
            inWord = true;
        } else {
            word += ch;
            inWord = true;
        }
    }
    // An unclosed quote fails unless the caller cut the text inside a quote.
    if (inQuote && !bOpenQuoteAtEnd)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

QStringList CExecTemplate::ExpandFieldCodes(const QStringList& words, const SExecContext& context)
{
    QStringList out;
    for (const QString& word : words) {
        // The icon stands for two words, so only a word of its own can hold it.
        if (word == u"%i") {
            if (!context.sIcon.isEmpty())
                out << QStringLiteral("--icon") << context.sIcon;
            continue;
        }
        QString expanded;
        // A word made only of codes that stand for nothing, such as "%d", is dropped. An empty
        // quoted word is kept.
        bool keep = word.isEmpty(); // an empty quoted word is meant
        const qsizetype n = word.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = word[i];
            // A "%" at the very end of a word is kept as written.
            if (ch != u'%' || i + 1 >= n) {
                expanded += ch;
                keep = true;
                continue;
            }
            const QChar code = word[++i];
            QString value;
            if (code == u'%')
                value = QStringLiteral("%");
            else if (code == u'c')
                value = context.sName;
            else if (code == u'k')
                value = context.sEntryPath;
            // Everything else (%u %U %f %F beyond the cut, %i inside a word,
            // the deprecated %d %D %n %N %v %m, unknown codes) stands for nothing.
            if (!value.isEmpty()) {
                expanded += value;
                keep = true;
            }
        }
        if (keep)
            out << expanded;
    }
    return out;
}

std::optional<QStringList> CExecTemplate::BuildCommand(const QString& execValue, const QString& url,
                                                       const SExecContext& context)
{
    const QString exec = UnescapeValue(execValue);
    // A template that is malformed as a whole is refused, not guessed at.
    if (!SplitWords(exec, false))
        return std::nullopt;
    // Splitting the kept part with an open quote allowed turns "sh -c \"app %u\"" into sh, -c and
    // "app ".
    const std::optional<QStringList> kept = SplitWords(exec.left(FindCutPoint(exec)), true);
    if (!kept)
        return std::nullopt;
    QStringList words = ExpandFieldCodes(*kept, context);
    // Refused when nothing is left to run, for example when Exec is only "%u".
    if (words.isEmpty() || words.front().isEmpty())
        return std::nullopt;
    words << url;
    return words;
}
