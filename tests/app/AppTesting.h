#pragma once
// What the tests of the programs share: a scratch folder of their own, reading a file whole, and a
// program run with its stdin a pipe the test writes to, ended within a bounded time.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nightfold::testing {

// A fresh, empty folder under the system's temporary folder, unique to this test process.
inline std::filesystem::path scratch(const std::string& suite, const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("nightfold-" + suite + "-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The whole file; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// `args` (the program first) with stdin a pipe, stdout thrown away and stderr in `err`.
class PipedProgram {
public:
    PipedProgram(std::vector<std::string> args, const std::filesystem::path& err) : err_(err) {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[0]);
        input_ = pipeFds[1];
    }
    ~PipedProgram() { stop(); }
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    pid_t pid() const { return pid_; }
    const std::filesystem::path& err() const { return err_; }
    void send(const std::string& text) { (void)!::write(input_, text.data(), text.size()); }
    // Closes its input and waits at most `seconds` for it to end, then kills it. Its wait status.
    int stop(double seconds = 10) {
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
        if (pid_ < 0)
            return status_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (::waitpid(pid_, &status_, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "process " << pid_ << " had to be killed";
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status_, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        return status_;
    }

private:
    std::filesystem::path err_;
    pid_t pid_ = -1;
    int input_ = -1;
    int status_ = 0;
};

} // namespace nightfold::testing
