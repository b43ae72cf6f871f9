#pragma once
// Helpers for the dialog tests: environment overrides for one scope, event
// pumping, and the deletion of windows that closed with WA_DeleteOnClose.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <optional>
#include <string>

// Failure messages show QString values as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace dialogtest {

// Sets (or with nullopt unsets) one environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The shipped data of the source tree as the program's data folder.
inline std::string SourceDataDir()
{
    return std::string(TAVORA_SOURCE_DIR) + "/data/";
}

inline void Pump()
{
    QCoreApplication::processEvents();
}

// Runs pending deleteLater() calls, so a closed WA_DeleteOnClose window is gone.
inline void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Processes events until done() holds; a generous limit keeps a broken
// window from hanging the test, it is not a timing check.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        FlushDeletes();
        QThread::msleep(10);
    }
    return true;
}

} // namespace dialogtest
