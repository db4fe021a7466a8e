// The private virtual display's own life: stopping it never waits for ever, even for an X server
// that will not end when asked.

#include "engine/platform/sdl/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(VirtualDisplayStop, AServerThatIgnoresTheRequestToEndIsKilled) {
    // A stand-in Xvfb on the PATH: it says its display number, then ignores SIGTERM.
    const fs::path dir = fs::temp_directory_path() / ("nightfold-xvfb-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path pidFile = dir / "pid";
    {
        std::ofstream fake(dir / "Xvfb");
        fake << "#!/bin/bash\ntrap '' TERM\necho $$ > '" << pidFile.string() << "'\necho 97 >&\"$2\"\n"
             << "exec sleep 300\n";
    }
    fs::permissions(dir / "Xvfb", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    std::string error;
    auto display = nf::VirtualDisplay::start(64, 64, &error);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(display) << error;
    EXPECT_EQ(display->name(), ":97");
    int pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);

    display.reset(); // returns although the server ignored SIGTERM
    EXPECT_NE(::kill(pid, 0), 0) << "the server is gone";
    EXPECT_EQ(errno, ESRCH);
    fs::remove_all(dir);
}
