#include "lumo/UrlOpener.h"

#include "lumo/DesktopEntry.h"
#include "lumo/ExecTemplate.h"

#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace {

// A program named without a folder is looked up on PATH here, so the lookup
// does not depend on what QProcess does with bare names.
QString ResolveProgram(const QString& program)
{
    if (program.contains(u'/'))
        return program;
    return QStandardPaths::findExecutable(program);
}

// Runs a helper to its end with no input and its error output discarded;
// its output is kept only when asked for, so a program it leaves running
// cannot hold a pipe of ours. nullopt when it could not start or did not exit 0.
std::optional<QByteArray> RunHelper(const QString& program, const QStringList& arguments, bool bKeepOutput)
{
    const QString path = ResolveProgram(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!bKeepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return std::nullopt;
    // The opener may hand over to the browser only when it ends; it is not
    // given up on early, or both it and the fallback could open the URL.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return bKeepOutput ? process.readAllStandardOutput() : QByteArray();
}

} // namespace

QString CUrlOpener::SafeArgument(const QString& argument)
{
    if (argument.startsWith(u'-'))
        return QStringLiteral("./") + argument;
    return argument;
}

bool CUrlOpener::Open(const QString& argument)
{
    const QString safe = SafeArgument(argument);
    if (OpenWithDesktop(safe))
        return true;
    return OpenWithDefaultBrowser(safe);
}

bool CUrlOpener::OpenWithDesktop(const QString& argument)
{
    return RunHelper(QStringLiteral("xdg-open"), {argument}, false).has_value();
}

QStringList CUrlOpener::DefaultBrowserCommand(const QString& argument)
{
    const std::optional<QByteArray> answer =
        RunHelper(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")}, true);
    if (!answer)
        return {};
    // The first line names the entry; a list separated by ";" names its best first.
    QString id = QString::fromUtf8(*answer).section(u'\n', 0, 0).section(u';', 0, 0).trimmed();
    const QString path = CDesktopEntry::FindFile(id);
    if (path.isEmpty())
        return {};
    const std::optional<SDesktopEntry> entry = CDesktopEntry::Read(path);
    if (!entry || entry->bHidden || entry->sExec.isEmpty())
        return {};
    SExecContext context;
    context.sIcon = CExecTemplate::UnescapeValue(entry->sIcon);
    context.sName = CExecTemplate::UnescapeValue(entry->sName);
    context.sEntryPath = path;
    const std::optional<QStringList> command = CExecTemplate::BuildCommand(entry->sExec, argument, context);
    return command ? *command : QStringList();
}

bool CUrlOpener::OpenWithDefaultBrowser(const QString& argument)
{
    QStringList command = DefaultBrowserCommand(argument);
    if (command.isEmpty())
        return false;
    const QString program = ResolveProgram(command.takeFirst());
    if (program.isEmpty())
        return false;
    // Detached and without our terminal: the browser outlives us and keeps
    // its messages to itself.
    QProcess process;
    process.setProgram(program);
    process.setArguments(command);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
