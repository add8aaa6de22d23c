#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

/// A helper program started for a test, its output read back line by line; killed and
/// reaped on destruction if the test did not wait for it.
class ChildProcess {
  public:
    /// Starts `program` with `arguments`; stdout (and stderr too with `mergeStderr`) goes to
    /// the pipe that ReadLine reads.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 bool mergeStderr = false) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed for " + program);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (mergeStderr) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        }
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const int error =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        output_ = fdopen(fds[0], "r");
        if (error != 0) {
            std::fclose(output_);
            throw std::runtime_error("cannot start " + program);
        }
    }
    ~ChildProcess() {
        if (!waited_) {
            Kill();
            Wait();
        }
        std::fclose(output_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// The next line without its newline, or nothing at the end of the output.
    std::optional<std::string> ReadLine() {
        std::string line;
        for (int c = std::fgetc(output_); c != EOF; c = std::fgetc(output_)) {
            if (c == '\n') {
                return line;
            }
            line.push_back(static_cast<char>(c));
        }
        if (line.empty()) {
            return std::nullopt;
        }
        return line;
    }
    void Kill() { ::kill(pid_, SIGKILL); }
    /// Reaps the child; returns its wait status.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return status;
    }

  private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
    bool waited_ = false;
};

}  // namespace testing_support
