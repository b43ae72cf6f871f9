#pragma once
// Every message box and every file, folder, colour and font chooser of the
// program goes through this one service. It writes each question to the log,
// and a test can script the answers, so no modal box ever blocks a test.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace prompt {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

enum class Kind { Message, OpenFile, SaveFile, Folder, Colour, Font };

// One question as the service saw it; tests read these back.
struct Request
{
    Kind kind = Kind::Message;
    QString text;     // message text, or the chooser's title
    QString caption;  // message box caption
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString startPath;      // chooser: the folder or file it starts on
    QString filter;         // chooser: Qt filter ("Planners (*.tv *.ini);;All Files (*)")
    QString defaultSuffix;  // chooser: appended when the chosen name has none (without the dot)
    bool confirmOverwrite = false;
    QString selectedFilter; // chooser: the filter it opens on (empty: the first)
    bool mayBeNew = false;  // open-file chooser: a name that does not exist yet is taken
};

// A scripted reply. For a message only `answer` counts; for a chooser an
// `answer` of Cancel means the user cancelled, anything else takes `value`
// (a path, a colour name "#rrggbb", or a font description QFont::toString()).
struct Reply
{
    Answer answer = Answer::Ok;
    QString value;
};

// Converts the "|"-separated filter strings of the program's texts
// ("Image Files (*.ico)|*.ico|All Files (*.*)|*.*||") into Qt's form.
[[nodiscard]] QString QtFilter(const QString& pipeFilter);

class CPromptService
{
public:
    static CPromptService& Instance();

    [[nodiscard]] Answer Message(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok,
                                 Icon icon = Icon::None, const QString& caption = QStringLiteral("Tavora"));

    // selectedFilter: one of filter's entries ("Import Files (*.tv)") to open on.
    [[nodiscard]] std::optional<QString> OpenFile(QWidget* parent, const QString& title, const QString& startPath,
                                                  const QString& filter, const QString& defaultSuffix = {},
                                                  const QString& selectedFilter = {}, bool mayBeNew = false);
    [[nodiscard]] std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                                  const QString& filter, const QString& defaultSuffix = {},
                                                  bool confirmOverwrite = true, const QString& selectedFilter = {});
    [[nodiscard]] std::optional<QString> Folder(QWidget* parent, const QString& title, const QString& startPath);
    [[nodiscard]] std::optional<QColor> Colour(QWidget* parent, const QString& title, const QColor& start);
    [[nodiscard]] std::optional<QFont> Font(QWidget* parent, const QString& title, const QFont& start);

    // Scripting for tests. Once scripted, no real box is ever shown: each
    // question takes the next queued reply, or the handler's reply, and a
    // question nobody scripted is answered Cancel and counted.
    void Script(std::vector<Reply> replies);
    void SetHandler(std::function<Reply(const Request&)> handler);
    void StopScripting();
    [[nodiscard]] bool IsScripted() const { return m_scripted; }
    [[nodiscard]] const std::vector<Request>& Asked() const { return m_asked; }
    [[nodiscard]] int UnscriptedCount() const { return m_unscripted; }
    void ClearAsked();

private:
    CPromptService() = default;
    std::optional<Reply> Scripted(const Request& request);
    static void LogRequest(const Request& request);

    bool m_scripted = false;
    std::deque<Reply> m_replies;
    std::function<Reply(const Request&)> m_handler;
    std::vector<Request> m_asked;
    int m_unscripted = 0;
};

// Tests: scripts the service for one scope and stops scripting at its end.
class CScriptedPrompts
{
public:
    explicit CScriptedPrompts(std::vector<Reply> replies = {})
    {
        CPromptService::Instance().ClearAsked();
        CPromptService::Instance().Script(std::move(replies));
    }
    ~CScriptedPrompts() { CPromptService::Instance().StopScripting(); }
    CScriptedPrompts(const CScriptedPrompts&) = delete;
    CScriptedPrompts& operator=(const CScriptedPrompts&) = delete;
};

} // namespace prompt
