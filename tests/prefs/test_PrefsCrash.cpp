#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include "tests/prefs/PrefsTestFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using engine::Log;
using engine::PlayerPrefs;

namespace {

// Starts the helper with its standard output on a pipe; gives the pid and the pipe's read end.
pid_t Spawn(const std::string& folder, const char* mode, int& readEnd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string exe = PREFS_CRASH_CHILD;
    char* argv[] = {exe.data(), const_cast<char*>(folder.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

// Reads count bytes (one per completed save); gives how many arrived before the pipe closed.
int ReadSaves(int fd, int count) {
    int got = 0;
    char buf[64];
    while (got < count) {
        ssize_t n = read(fd, buf, std::min<size_t>(sizeof buf, static_cast<size_t>(count - got)));
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    return got;
}

TEST(PrefsCrash, KilledWriterLeavesTheLastCommitWhole) {
    PrefsTestFolder dir;
    std::mt19937 rng(std::random_device{}());
    int committed = 0; // generation known to be on disk
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fd = -1;
        pid_t pid = Spawn(dir.Path(), "loop", fd);
        ASSERT_GT(pid, 0);
        int saves = std::uniform_int_distribution<int>(1, 6)(rng);
        int got = ReadSaves(fd, saves);
        // A little extra work of random length moves the kill to any point of the writer's next generation.
        volatile unsigned spin = 0;
        for (int i = std::uniform_int_distribution<int>(0, 300000)(rng); i > 0; --i) spin = spin + 1;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        ASSERT_EQ(got, saves) << "the writer stopped early";
        ASSERT_TRUE(WIFSIGNALED(status));

        Log::Clear();
        PlayerPrefs::Open(dir.Path());
        EXPECT_FALSE(Log::Contains("prefs:"));
        int gen = PlayerPrefs::GetInt("gen", -1);
        // Every acknowledged save is on disk; one more may have committed before the kill.
        ASSERT_GE(gen, committed + saves);
        for (int k = 0; k < 20; ++k) ASSERT_EQ(PlayerPrefs::GetInt("k" + std::to_string(k), -1), gen) << k;
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), gen * 0.5f);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "v" + std::to_string(gen));
        EXPECT_EQ(PlayerPrefs::HasKey("even"), gen % 2 == 0);
        PlayerPrefs::Close();
        committed = gen;
    }
    EXPECT_TRUE(dir.FilesStartingWith(std::string(PlayerPrefs::kFileName) + ".bad-").empty());
}

TEST(PrefsCrash, CleanQuitWritesWhatWasNotSaved) {
    PrefsTestFolder dir;
    int fd = -1;
    pid_t pid = Spawn(dir.Path(), "quit", fd);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    PlayerPrefs::Open(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("quit"), 42);
    EXPECT_EQ(PlayerPrefs::GetString("quit.text"), "left unsaved");
    PlayerPrefs::Close();
}

} // namespace
