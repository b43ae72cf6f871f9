/*
 * Routes every message box and chooser through one singleton. Each public call builds a Request
 * and passes it to Scripted, which logs it and, when scripting is on, records it and answers from
 * the queued replies, then the handler, else with a counted Cancel. Only when Scripted returns
 * nothing is the real Qt dialog run. File choices from either path pass through WithSuffix, and
 * the private helpers map the service's enums to and from Qt's.
 */
#include "dialogs/PromptService.h"

#include "foundation/Log.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>

namespace prompt {

namespace {

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Message: return "message";
    case Kind::OpenFile: return "open file";
    case Kind::SaveFile: return "save file";
    case Kind::Folder: return "folder";
    case Kind::Colour: return "colour";
    case Kind::Font: return "font";
    }
    // Reached only for a value outside the enumeration, such as one cast from an integer.
    return "?";
}

QString WithSuffix(const QString& path, const QString& suffix)
{
    // Adds the suffix only when the name has none: "plan" with "tv" becomes "plan.tv", "plan.ini"
    // stays; an empty path or suffix passes through unchanged.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QMessageBox::StandardButtons ToQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer FromQt(int button)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    // Any other button code maps to Cancel.
    default: return Answer::Cancel;
    }
}

// The answer a box gives when it is closed without a choice.
Answer Dismissed(Buttons buttons)
{
    // An Ok-only box counts a close as Ok, a Yes/No box as No, and every box with a Cancel button
    // as Cancel.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    default: return Answer::Cancel;
    }
}

} // namespace

QString QtFilter(const QString& pipeFilter)
{
    // Example: "Image Files (*.ico)|*.ico|All Files (*.*)|*.*||" splits into six parts; pairs
    // (0,1) and (2,3) give "Image Files (*.ico);;All Files (*)", and the empty label of pair (4,5)
    // stops the loop.
    QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over label/pattern pairs; a trailing label without a pattern part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i].trimmed();
        // An empty label ends the list, which is how the trailing "||" stops it.
        if (label.isEmpty())
            break;
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // "*.*" becomes "*" so names without a dot match too.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // Qt takes the patterns from the label's last parentheses, so the
        // label's own list ("(ico,gif,jpg,png)") gives way to the real one.
        QString shown = label;
        // Example: "Pictures (ico,gif)" with patterns "*.ico;*.gif" is cut to "Pictures" and shown
        // as "Pictures (*.ico *.gif)".
        if (shown.endsWith(QLatin1Char(')')) && shown.contains(QLatin1Char('(')))
            shown = shown.left(shown.lastIndexOf(QLatin1Char('('))).trimmed();
        shown += QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        filters << shown;
    }
    return filters.join(QStringLiteral(";;"));
}

CPromptService& CPromptService::Instance()
{
    // Function-local static created on first use; the private constructor keeps it the only
    // instance.
    static CPromptService service;
    return service;
}

void CPromptService::LogRequest(const Request& request)
{
    QString text = request.text;
    // Newlines are escaped so each request stays on one log line.
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    CLog::Instance().Write("PROMPT: %s: %s\n", KindName(request.kind), text.toUtf8().constData());
}

std::optional<Reply> CPromptService::Scripted(const Request& request)
{
    // Logged whether or not scripting is on, so real prompts appear in the log too.
    LogRequest(request);
    if (!m_scripted)
        return std::nullopt;
    // Recorded only while scripted, so Asked lists just the questions a test answered.
    m_asked.push_back(request);
    // Queued replies come first; the handler is asked only once the queue is empty.
    if (!m_replies.empty()) {
        Reply reply = m_replies.front();
        m_replies.pop_front();
        return reply;
    }
    if (m_handler)
        return m_handler(request);
    // Nobody scripted this question: it is counted for the test to check and answered Cancel, so
    // no modal box opens.
    ++m_unscripted;
    return Reply{Answer::Cancel, {}};
}

void CPromptService::Script(std::vector<Reply> replies)
{
    m_scripted = true;
    // Replaces any queued replies; a handler set earlier stays in force.
    m_replies.assign(replies.begin(), replies.end());
}

void CPromptService::SetHandler(std::function<Reply(const Request&)> handler)
{
    m_scripted = true;
    m_handler = std::move(handler);
}

void CPromptService::StopScripting()
{
    m_scripted = false;
    m_replies.clear();
    // Keeps Asked and the unscripted count so a test can still read them after scripting stops.
    m_handler = nullptr;
}

void CPromptService::ClearAsked()
{
    m_asked.clear();
    m_unscripted = 0;
}

Answer CPromptService::Message(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                               const QString& caption)
{
    Request request;
    request.kind = Kind::Message;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    if (std::optional<Reply> reply = Scripted(request))
        return reply->answer;

    QMessageBox box(ToQt(icon), caption, text, ToQt(buttons), parent);
    box.setObjectName(QStringLiteral("PromptBox"));
    box.setAccessibleName(caption);
    const int result = box.exec();
    // No clicked button means the box was closed without a choice, so the answer comes from
    // Dismissed rather than from exec's code.
    if (box.clickedButton() == nullptr)
        return Dismissed(buttons);
    return FromQt(result);
}

std::optional<QString> CPromptService::OpenFile(QWidget* parent, const QString& title, const QString& startPath,
                                                const QString& filter, const QString& defaultSuffix,
                                                const QString& selectedFilter, bool mayBeNew)
{
    Request request;
    request.kind = Kind::OpenFile;
    request.text = title;
    request.startPath = startPath;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    request.selectedFilter = selectedFilter;
    request.mayBeNew = mayBeNew;
    if (std::optional<Reply> reply = Scripted(request)) {
        // For a chooser only Cancel means cancelled; any other answer takes value, suffixed
        // exactly like a real choice.
        if (reply->answer == Answer::Cancel)
            return std::nullopt;
        return WithSuffix(reply->value, defaultSuffix);
    }
    QFileDialog dialog(parent, title, startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // mayBeNew lets the open chooser accept a name that does not exist yet.
    dialog.setFileMode(mayBeNew ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!selectedFilter.isEmpty())
        dialog.selectNameFilter(selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // WithSuffix applies the same suffix rule here as on the scripted path.
    return WithSuffix(dialog.selectedFiles().first(), defaultSuffix);
}

std::optional<QString> CPromptService::SaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                                const QString& filter, const QString& defaultSuffix,
                                                bool confirmOverwrite, const QString& selectedFilter)
{
    Request request;
    request.kind = Kind::SaveFile;
    request.text = title;
    request.startPath = startPath;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    request.confirmOverwrite = confirmOverwrite;
    request.selectedFilter = selectedFilter;
    if (std::optional<Reply> reply = Scripted(request)) {
        if (reply->answer == Answer::Cancel)
            return std::nullopt;
        return WithSuffix(reply->value, defaultSuffix);
    }
    QFileDialog dialog(parent, title, startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // Qt's option is the negation: confirmation is on unless DontConfirmOverwrite is set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (!selectedFilter.isEmpty())
        dialog.selectNameFilter(selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return WithSuffix(dialog.selectedFiles().first(), defaultSuffix);
}

std::optional<QString> CPromptService::Folder(QWidget* parent, const QString& title, const QString& startPath)
{
    Request request;
    request.kind = Kind::Folder;
    request.text = title;
    request.startPath = startPath;
    if (std::optional<Reply> reply = Scripted(request)) {
        if (reply->answer == Answer::Cancel)
            return std::nullopt;
        // A scripted folder is returned as given: no suffix is added and no check is made that it
        // exists.
        return reply->value;
    }
    // The static chooser reports a cancel as an empty string.
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, startPath, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QColor> CPromptService::Colour(QWidget* parent, const QString& title, const QColor& start)
{
    Request request;
    request.kind = Kind::Colour;
    request.text = title;
    // The start colour is recorded in startPath as its name, such as "#rrggbb", for tests to read.
    request.startPath = start.name();
    if (std::optional<Reply> reply = Scripted(request)) {
        if (reply->answer == Answer::Cancel)
            return std::nullopt;
        QColor colour(reply->value);
        // A scripted value that is not a valid colour name counts as a cancel.
        if (!colour.isValid())
            return std::nullopt;
        return colour;
    }
    const QColor colour = QColorDialog::getColor(start, parent, title);
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<QFont> CPromptService::Font(QWidget* parent, const QString& title, const QFont& start)
{
    Request request;
    request.kind = Kind::Font;
    request.text = title;
    request.startPath = start.toString();
    if (std::optional<Reply> reply = Scripted(request)) {
        if (reply->answer == Answer::Cancel)
            return std::nullopt;
        QFont font;
        // The value must be a QFont::toString() description; one that does not parse counts as a
        // cancel.
        if (!font.fromString(reply->value))
            return std::nullopt;
        return font;
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, start, parent, title);
    // ok stays false when the font dialog was cancelled.
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace prompt
