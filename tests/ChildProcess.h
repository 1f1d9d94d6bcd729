#pragma once
// The one way tests start a program: an argument list (no shell), its output gathered through
// a pipe, or into a file when several children run at once (a full pipe nobody reads would
// stall one). A child still running when the object dies is killed and reaped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace vk::test {

class ChildProcess {
public:
    /// Starts `argv`. Its stdout, and its stderr when `withStderr`, go to the pipe, or to
    /// `logFile` when one is given.
    explicit ChildProcess(std::vector<std::string> argv, bool withStderr = true, std::filesystem::path logFile = {})
        : logFile_(std::move(logFile)) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int fds[2] = {-1, -1};
        if (logFile_.empty()) {
            if (::pipe2(fds, O_CLOEXEC) != 0) return;
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (withStderr) posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (fds[1] >= 0) ::close(fds[1]);
        pipe_ = fds[0];
        if (pid_ < 0) output_ = "could not start " + argv[0] + "\n";
    }
    ~ChildProcess() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (pipe_ >= 0) ::close(pipe_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    /// Waits up to `timeout` for more output on the pipe; false once the pipe has closed.
    bool ReadFor(std::chrono::milliseconds timeout) {
        if (pipe_ < 0) return false;
        pollfd p{pipe_, POLLIN, 0};
        if (::poll(&p, 1, int(timeout.count())) <= 0) return true;
        char buffer[4096];
        ssize_t n = ::read(pipe_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, std::size_t(n));
        return true;
    }
    void Kill(int signal = SIGKILL) {
        if (pid_ > 0 && status_ < 0) ::kill(pid_, signal);
    }
    /// Reads the rest of the output, reaps the child and returns its wait status.
    int Wait() {
        if (pipe_ >= 0) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(pipe_, buffer, sizeof buffer)) > 0;) output_.append(buffer, std::size_t(n));
        }
        if (pid_ > 0 && status_ < 0) {
            int status = 0;
            if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
        }
        if (!logFile_.empty()) {
            std::ifstream in(logFile_, std::ios::binary);
            output_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return status_;
    }
    /// The exit code once Wait returned, or -1 (killed by a signal, not started).
    int ExitCode() const { return status_ >= 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    const std::string& Output() const { return output_; }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    int status_ = -1;
    std::filesystem::path logFile_;
    std::string output_;
};

/// The game's own binary with `args`: `vornek args...` as a child.
inline std::vector<std::string> VornekArgs(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(VORNEK_BINARY_DIR) + "/vornek");
    return args;
}

/// Runs `vornek args...` to its end with its output (stdout and stderr) in `log`; returns its
/// exit code (-1 when it did not exit normally) and, with `output`, what it printed.
inline int RunVornek(std::vector<std::string> args, const std::filesystem::path& log, std::string* output = nullptr) {
    ChildProcess child(VornekArgs(std::move(args)), true, log);
    child.Wait();
    if (output) *output = child.Output();
    return child.ExitCode();
}

}  // namespace vk::test
