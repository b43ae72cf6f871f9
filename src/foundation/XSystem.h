#pragma once

// Child processes and the program's own location.
//
// A child is started from an argument vector with posix_spawn, never through
// a shell: the first word names the program (looked up in PATH when it holds
// no "/"), the others are its arguments, each passed exactly as given.

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <vector>

class CXSystem
{
public:
    // Window show states, kept for callers; on this desktop the child
    // program decides how its windows appear.
    enum
    {
        kShowHide = 0,
        kShowNormal = 1,
        kShowMinimized = 2,
        kShowMaximized = 3,
    };

    // outputFile: where the child's standard output and standard error go
    // (created afresh; empty for no redirection; "nul" in any letter case is
    // the null device). wait: Run returns only when the child has ended.
    explicit CXSystem(const std::string& outputFile = std::string(), bool wait = false,
                      int showState = kShowNormal);

    // Starts argv[0] with the arguments argv[1..]. When the output file
    // cannot be created the child runs without redirection. True when the
    // process was started (a missing program gives false).
    bool Run(const std::vector<std::string>& argv);

    // Convenience: the format is split into words at blanks and tabs (double
    // quotes in the format group blanks into one word and are dropped), and
    // only then is each word filled, printf-style, from the arguments. A
    // filled-in value is never split or interpreted, so
    // Run("xdg-open %s", path) passes path as one argument whatever it holds.
    // Conversions: %d %i %u %o %x %X %c %e %f %g %a (and capitals) %s %p %%,
    // with flags, width and precision; "*" widths are not supported. A
    // conversion that does not match its argument, or too few or too many
    // arguments, gives false and starts nothing.
    template <class... Args> bool Run(const char* format, const Args&... args)
    {
        std::vector<FormatArg> list;
        (list.push_back(MakeArg(args)), ...);
        std::vector<std::string> argv;
        if (!FormatWords(format, list, argv))
            return false;
        return Run(argv);
    }

    // With the wait flag, called about every millisecond while the child
    // runs (a window layer uses it to keep its user interface responsive).
    void SetIdleCallback(std::function<void()> idle) { m_fnIdle = std::move(idle); }

    // The last child's process id (0 before any), and after a waited run its
    // exit code (-1 when it did not exit normally or was not waited for).
    pid_t GetPid() const { return m_pid; }
    int GetExitCode() const { return m_iExitCode; }

    const std::string& GetOutputFile() const { return m_sOutputFile; }
    bool GetWait() const { return m_bWait; }
    int GetShowState() const { return m_iShowState; }

    // The folder of the program's own executable, ending with "/"; also the
    // value of the variable Launched.
    static std::string GetLaunchFolder();

    // A shipped data file (templates, holidays table, sounds, blank database):
    // Only in $TAVORA_DATA_DIR when that is set; otherwise beside the program,
    // else the folder above it, else share/tavora/ of the prefix the program
    // is installed in, else the configured prefix's. Empty when none exists.
    static std::string FindDataFile(const std::string& relativePath);
    // The folders FindDataFile looks in, in order, each ending with "/"
    // (only TAVORA_DATA_DIR when it is set); for messages naming them.
    static std::vector<std::string> DataFolders();

    // One argument of the formatting Run.
    struct FormatArg
    {
        enum Kind
        {
            Signed,
            Unsigned,
            Double,
            Text,
            Pointer,
        } kind = Signed;
        long long i = 0;
        unsigned long long u = 0;
        double d = 0;
        std::string s;
        const void* p = nullptr;
    };

    // Splits format into words and fills each from args (see Run(format, ...)).
    static bool FormatWords(const char* format, const std::vector<FormatArg>& args,
                            std::vector<std::string>& words);

private:
    template <class T> static FormatArg MakeArg(const T& v)
    {
        FormatArg a;
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
            a.kind = FormatArg::Text;
            a.s = std::string(v);
        } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
            a.kind = FormatArg::Text;
            a.s = v ? v : "(null)";
        } else if constexpr (std::is_enum_v<D>) {
            a.kind = FormatArg::Signed;
            a.i = static_cast<long long>(v);
        } else if constexpr (std::is_floating_point_v<D>) {
            a.kind = FormatArg::Double;
            a.d = static_cast<double>(v);
        } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
            a.kind = FormatArg::Signed;
            a.i = static_cast<long long>(v);
        } else if constexpr (std::is_integral_v<D>) {
            a.kind = FormatArg::Unsigned;
            a.u = static_cast<unsigned long long>(v);
        } else if constexpr (std::is_pointer_v<D>) {
            a.kind = FormatArg::Pointer;
            a.p = static_cast<const void*>(v);
        } else {
            static_assert(std::is_pointer_v<D>, "unsupported argument type for CXSystem::Run");
        }
        return a;
    }
    // Character arrays (string literals) arrive as arrays.
    template <size_t N> static FormatArg MakeArg(const char (&v)[N]) { return MakeArg(static_cast<const char*>(v)); }

    std::string m_sOutputFile;
    bool m_bWait = false;
    int m_iShowState = kShowNormal;
    std::function<void()> m_fnIdle;
    pid_t m_pid = 0;
    int m_iExitCode = -1;
};
