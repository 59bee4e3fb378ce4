// The registry strategy across processes: a tree written by one process and
// read by a fresh one, a reader without write permission, and a writer
// killed in the middle of a save.
#include <toolkit/ptn_strategy.h>

#include "tree_shapes.h"

#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The probe program running with its output on a pipe.
class Probe {
public:
    explicit Probe(const std::vector<std::string>& args)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<std::string> all{TOOLKIT_PTN_PROBE};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, TOOLKIT_PTN_PROBE, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~Probe()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool Started() const { return m_pid > 0; }

    // The next line of output, waiting at most limit; false at its end or the bound.
    bool ReadLine(std::string& line, std::chrono::milliseconds limit = 20s)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char chunk[4096];
            ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    // All output to the end and the exit code (-1 when it did not end normally).
    int Finish(std::string& output)
    {
        std::string line;
        while (ReadLine(line))
            output += line + "\n";
        output += m_buffer;
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Kill()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

int RunProbe(const std::vector<std::string>& args, std::string& output)
{
    Probe probe(args);
    if (!probe.Started())
        return -1;
    return probe.Finish(output);
}

class PTNProcesses : public ::testing::Test {
protected:
    vogtesting::TempRoots roots_{"vog-ptn-process"};
};

std::string ExpectedGrid()
{
    SECPTNFactory factory;
    SECPersistentTreeNode* grid = factory.CreateNode("Grid");
    toolkit_test::AddGridShapes(factory, grid);
    return toolkit_test::Dump(*grid);
}

TEST_F(PTNProcesses, AFreshProcessReadsTheGridShapesAnotherWrote)
{
    for (const char* hive : {"HKCU", "HKLM"}) {
        SCOPED_TRACE(hive);
        std::string output;
        ASSERT_EQ(RunProbe({"write", hive, "Software\\Marrowfield\\Workstation\\Tables"}, output), 0) << output;
        output.clear();
        ASSERT_EQ(RunProbe({"dump", hive, "Software\\Marrowfield\\Workstation\\Tables"}, output), 0) << output;
        EXPECT_EQ(output, ExpectedGrid());

        SECPTNStrategyRegistry strategy("Software\\Marrowfield\\Workstation\\Tables",
                                        std::string(hive) == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
        SECPersistentTreeNode grid("Grid");
        ASSERT_TRUE(grid.Load(strategy));
        EXPECT_EQ(toolkit_test::Dump(grid), ExpectedGrid());
    }
}

std::set<std::string> FilesBelow(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(entry.path().string());
    return names;
}

// The machine root of an installation that the user may only read: the
// presets and table defaults stored there still load, nothing is created,
// and every write is refused at once.
TEST_F(PTNProcesses, AReadOnlyMachineRootReadsCreatesNothingAndRefusesWrites)
{
    std::string output;
    ASSERT_EQ(RunProbe({"write", "HKLM", "Software\\Marrowfield\\Workstation\\Tables"}, output), 0) << output;
    const fs::path machine = roots_.Path() / "machine";
    // Readable by everybody, writable by nobody but its owner, who is not the reader.
    for (fs::path p = machine; p != roots_.Path().parent_path(); p = p.parent_path())
        fs::permissions(p,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(machine))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0555) : fs::perms(0444));
    fs::permissions(machine, fs::perms(0555));
    const std::set<std::string> before = FilesBelow(machine);

    output.clear();
    EXPECT_EQ(RunProbe({"--as-nobody", "dump", "HKLM", "Software\\Marrowfield\\Workstation\\Tables"}, output), 0)
        << output;
    EXPECT_EQ(output, ExpectedGrid());
    output.clear();
    EXPECT_EQ(RunProbe({"--as-nobody", "dump", "HKLM", "Software\\Marrowfield\\Workstation\\Absent"}, output), 3);
    EXPECT_EQ(output, "error 2\n");
    output.clear();
    EXPECT_EQ(RunProbe({"--as-nobody", "write", "HKLM", "Software\\Marrowfield\\Workstation\\Tables"}, output), 3);
    EXPECT_EQ(output, "error 5\n");
    output.clear();
    EXPECT_EQ(RunProbe({"--as-nobody", "open", "HKLM", "Software\\Marrowfield\\Workstation\\Tables\\Grid"}, output), 0);
    EXPECT_EQ(output, "read-only 1\nwrite refused\n");
    EXPECT_EQ(FilesBelow(machine), before);

    output.clear();
    EXPECT_EQ(RunProbe({"--as-nobody", "dump", "HKLM", "Software\\Marrowfield\\Workstation\\Tables"}, output), 0)
        << output;
    EXPECT_EQ(output, ExpectedGrid());
    for (const auto& entry : fs::recursive_directory_iterator(machine))
        fs::permissions(entry.path(), fs::perms::owner_all);
    fs::permissions(machine, fs::perms::owner_all);
}

// Reads the rewritten tree and answers the one generation it holds whole,
// or 0 when it is a mix or incomplete.
int WholeGeneration()
{
    SECPTNStrategyRegistry strategy("Software\\Rewrites", HKEY_CURRENT_USER);
    SECPersistentTreeNode tree("Big");
    if (!tree.Load(strategy))
        return 0;
    int generation = tree.GetIntValue("Generation", 0);
    if (tree.GetChildCount() != toolkit_test::kGenerationNodes)
        return 0;
    for (int n = 0; n < tree.GetChildCount(); ++n) {
        const SECPersistentTreeNode* node = tree.GetChildNode(n);
        if (node->GetEntries().size() != static_cast<size_t>(toolkit_test::kGenerationValues))
            return 0;
        for (const SECPTNEntry& entry : node->GetEntries())
            if (entry.type != SECPTNEntry::Integer || entry.integer != generation)
                return 0;
    }
    return generation;
}

TEST_F(PTNProcesses, AWriterKilledWhileItRewritesLeavesTheOldTreeOrTheNew)
{
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        Probe writer({"rewrite", "HKCU", "Software\\Rewrites"});
        ASSERT_TRUE(writer.Started());
        // Killed at once after a save was acknowledged, so that the kill
        // falls into the next one at a different point each round.
        std::string line;
        int saved = 0;
        for (int i = 0; i < round; ++i) {
            ASSERT_TRUE(writer.ReadLine(line)) << "no save acknowledged";
            ASSERT_EQ(line.rfind("saved ", 0), 0u) << line;
            saved = std::stoi(line.substr(6));
        }
        writer.Kill();
        int generation = WholeGeneration();
        EXPECT_GE(generation, saved) << "a mix, an incomplete tree, or an acknowledged save lost";
        EXPECT_LE(generation, saved + 1);
    }
}

} // namespace
