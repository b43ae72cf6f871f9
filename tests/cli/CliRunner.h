/*
 * Starts the built program at TAVORA_CLI, or any path given in args, as a child process with HOME
 * replaced, and collects its output through pipes. RunCli reads standard output and standard error
 * together until both close, then waits for the child and returns its exit code. RunCliFirstLines
 * reads only standard output until a set number of lines arrive or a wait times out, then kills
 * the child. Both return exitCode -1 with empty text when a pipe or the spawn fails, and 128 plus
 * the signal number when a signal ended the child.
 */
#pragma once

// Runs the built tavora-cli with arguments and collects what it prints.

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The parent's environment, copied into the child's with some variables replaced.
extern char** environ;

// exitCode stays -1 if the child was never started.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// HOME points at `home` so nothing touches the real user's folders.
// Standard output goes to stdoutPath when one is given (e.g. "/dev/full");
// extraEnv adds or replaces variables ("NAME=value").
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& home,
                        const std::string& stdoutPath = std::string(), const std::vector<std::string>& extraEnv = {})
{
    CliResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child before exec: standard output goes to the pipe or to the opened
    // path, and standard error goes to its pipe. When a path is given, nothing the program writes
    // to standard output reaches result.out.
    if (stdoutPath.empty())
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The child does not need the read ends.
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // Standard input comes from /dev/null, so the program never waits for input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> env;
    // Each NAME=value in replaced drops any inherited entry starting with NAME=, and the
    // replacements are appended afterwards. With extraEnv {"LANG=C"}, any inherited LANG and HOME
    // are dropped and LANG=C and HOME=home are added.
    std::vector<std::string> replaced = extraEnv;
    replaced.push_back("HOME=" + home);
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool keep = true;
        for (const std::string& r : replaced)
            keep = keep && entry.rfind(r.substr(0, r.find('=') + 1), 0) != 0;
        if (keep)
            env.push_back(entry);
    }
    env.insert(env.end(), replaced.begin(), replaced.end());
    std::vector<char*> envp;
    // The data() pointers stay valid because env does not change again before the spawn.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // argv[0] is the program path; the caller's arguments follow it.
    std::vector<std::string> argvStore = {TAVORA_CLI};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn takes a path and does not search PATH.
    int rc = posix_spawn(&pid, TAVORA_CLI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends so that only the child holds them, which lets reads reach
    // end of file once the child is done.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    // Both pipes are read as data arrives, so a child that fills one pipe never blocks while the
    // other is being waited on. poll waits with no timeout.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // A read of 0 (end of file) or an error closes that pipe. poll skips negative fds, and
            // the loop ends when both pipes are closed.
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // For example, a child killed by SIGKILL, signal 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Runs a program (argv[0] its path) until it has written `lines` lines to
// standard output, then closes the pipe and ends it; the lines read are in
// out. Gives up after timeoutSeconds without output.
inline CliResult RunCliFirstLines(const std::vector<std::string>& args, const std::string& home, int lines,
                                  int timeoutSeconds)
{
    CliResult result;
    int outPipe[2];
    if (pipe(outPipe) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    // Standard error is discarded, and only HOME is replaced in the environment.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("HOME=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("HOME=" + home);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvStore = args;
    std::vector<char*> argv;
    for (auto& a : argvStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Unlike RunCli, args[0] is both the path that is run and the program's own argv[0].
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        return result;
    }
    int seen = 0;
    char buf[65536];
    pollfd fd = {outPipe[0], POLLIN, 0};
    // Each wait allows timeoutSeconds. A wait that ends without data, or a read that hits end of
    // file or an error, stops reading.
    while (seen < lines && poll(&fd, 1, timeoutSeconds * 1000) > 0) {
        ssize_t n = read(outPipe[0], buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && seen < lines; ++i) {
            result.out += buf[i];
            seen += buf[i] == '\n';
        }
    }
    close(outPipe[0]);
    // The child is killed whether or not it has finished. If it was still running, exitCode
    // becomes 137.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
