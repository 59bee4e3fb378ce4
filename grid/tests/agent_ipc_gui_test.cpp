// The agent over the real IPC: another program finds this process's
// message socket, lists the grid windows, writes command 4's input into the
// shared memory, sends the registered message through the socket (this
// thread delivers it while the test's loop runs) and reads the counts and
// the result; refused while the agent is off and while its memory cannot
// be had. The socket is the user's alone.
#include "agent_fixture.h"

#include <QApplication>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <vogtesting/gui.h>
#include <win32/msgsocket.h>

extern char** environ;

using matrel_test::AgentGrid;

namespace {

class AgentOverIpc : public AgentGrid {
protected:
    // Runs the other program on command 4 while this thread's loop runs;
    // its exit status and what it printed.
    int RunClient(std::string& output)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string program = MATREL_AGENT_CLIENT, pid = std::to_string(getpid());
        std::string title = "Order grid", command = "4", zero = "0";
        char* argv[] = {program.data(), pid.data(), title.data(), command.data(), zero.data(), zero.data(), nullptr};
        pid_t child = 0;
        int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return -1;
        }
        int status = 0;
        bool ended = vogtesting::gui::ProcessUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                                                   std::chrono::seconds(20));
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void ShapeGrid()
    {
        grid_.SetRowCount(10);
        grid_.SetColCount(5);
        grid_.SetWindowText("Order grid");
    }
};

} // namespace

TEST_F(AgentOverIpc, AnotherProgramReadsTheGridsCounts)
{
    StartAgent(true);
    ASSERT_TRUE(started_);
    ShapeGrid();
    std::string output;
    EXPECT_EQ(RunClient(output), 0) << output;
    EXPECT_NE(output.find("windows 1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("memory yes\n"), std::string::npos) << output;
    EXPECT_NE(output.find("result 1\nout 10 5\n"), std::string::npos) << output;

    std::string path = win32::MessageSocketPath();
    ASSERT_FALSE(path.empty());
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    CWRAgentSvc::Stop();
    EXPECT_FALSE(fs::exists(path)) << "the socket goes when the agent stops";
}

TEST_F(AgentOverIpc, RefusedWhileTheAgentIsOff)
{
    StartAgent(false);
    ShapeGrid();
    std::string output;
    EXPECT_EQ(RunClient(output), 2) << output;
    EXPECT_EQ(output, "refused: no socket\n");
}

TEST_F(AgentOverIpc, RefusedWhileTheMemoryCannotBeHad)
{
    // Another kind of object holds the memory's name, so no mapping of
    // that name can be made on either side.
    HANDLE squatter = nullptr;
    StartAgent(true, [&] { squatter = CreateEventA(nullptr, TRUE, FALSE, "ST2WR_IO_PARAM"); });
    ASSERT_NE(squatter, nullptr);
    EXPECT_FALSE(started_);
    ShapeGrid();
    std::string output;
    EXPECT_EQ(RunClient(output), 0) << output;
    EXPECT_NE(output.find("memory no\nresult 0\n"), std::string::npos) << output;
    CloseHandle(squatter);
}
