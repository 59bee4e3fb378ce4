// The generator's reports on faulty schema files: each error names the file
// and line, and the run ends with a nonzero status.
#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The status is the generator's exit status, or -1 if it could not be started or did not exit by
// itself. The output holds what it wrote to both standard output and standard error.
struct GenRun {
    int status;
    std::string output;
};

// Each test gets its own root directory. Write puts a schema file there and returns the path to
// hand to Generate, which runs the generator with its results going to "out" under the same root.
class GeneratorErrors : public testing::Test {
protected:
    void SetUp() override { roots_.emplace("asngen-test"); }
    void TearDown() override { roots_.reset(); }

    std::string Write(const std::string& name, const std::string& text) { return roots_->Write(name, text); }

    GenRun Generate(const std::vector<std::string>& args)
    {
        std::string cmd = std::string(ASNGEN_PATH) + " -o " + (roots_->Path() / "out").string();
        for (const auto& a : args)
            cmd += " " + a;
        // popen reads standard output only, so standard error is joined to it for the reports to
        // be seen wherever they are written.
        cmd += " 2>&1";
        GenRun run{-1, {}};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return run;
        char buf[512];
        size_t n;
        // Output is read to its end before pclose, so that the generator is not cut off while
        // still writing. The buffer has no final 0, hence the append with an explicit count.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            run.output.append(buf, n);
        const int raw = pclose(p);
        // pclose returns a wait status, not an exit status, and WEXITSTATUS has meaning only after
        // a normal exit. A run ended by a signal becomes -1, which matches neither the 0 nor the 1
        // that the tests expect.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return run;
    }

    // Optional because the root needs its name when constructed, which happens in SetUp.
    std::optional<vogtesting::TempRoots> roots_;
};

// A valid module that the others build on. The cases below count on Num being defined here but not
// imported, and on Rec being taken already.
const char* const kBase = "BASE DEFINITIONS IMPLICIT TAGS ::=\n"
                          "BEGIN\n"
                          "Num ::= INTEGER\n"
                          "Rec ::= SEQUENCE { a Num }\n"
                          "END\n";

TEST_F(GeneratorErrors, FaultyModulesAreReportedByFileAndLine)
{
    const struct {
        const char* text;
        const char* report;
    } cases[] = {
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= SEQUENCE {\n  m Missing\n}\nEND\n",
         "M.asn:4: error: type Missing is not defined"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= SEQUENCE {\n  m Num\n}\nEND\n",
         "M.asn:4: error: Num is defined in module BASE but M does not import it"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nIMPORTS Nothing FROM BASE;\nEND\n",
         "M.asn:3: error: module BASE does not define Nothing"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= SEQUENCE {\n  m INTEGER\n\nEND\n",
         "M.asn:6: error: expected '}', found 'END'"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nC ::= CHOICE {\n  a [1] INTEGER,\n  b [1] INTEGER\n}\nEND\n",
         "M.asn:5: error: alternatives a and b of C share the tag number 1"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nC ::= CHOICE {\n  a INTEGER\n}\nEND\n",
         "M.asn:4: error: alternative a of C needs a tag"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= B\nB ::= A\nEND\n",
         "M.asn:3: error: alias A is defined in terms of itself"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= SEQUENCE OF INTEGER\nEND\n",
         "M.asn:3: error: SEQUENCE OF is not supported"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= SEQUENCE {\n  m [1] EXPLICIT INTEGER\n}\nEND\n",
         "M.asn:4: error: a mandatory EXPLICIT member is not supported"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nL ::= SET OF INTEGER\nEND\n",
         "M.asn:3: error: the elements of SET OF L must be a SEQUENCE type"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= SEQUENCE {\n  m INTEGER,\n  m INTEGER\n}\nEND\n",
         "M.asn:5: error: 'm' is named twice in A"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\n--@ eager\nC ::= CHOICE { a [1] INTEGER }\nEND\n",
         "M.asn:3: error: unknown directive '--@ eager' (known: lazy)"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\n--@ lazy\nS ::= SEQUENCE { a INTEGER }\nEND\n",
         "M.asn:3: error: '--@ lazy' applies to a CHOICE only, not to S"},
        {"M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nRec ::= INTEGER\nEND\n",
         "M.asn:3: error: type Rec is already defined at "},
    };
    const std::string base = Write("BASE.asn", kBase);
    for (const auto& c : cases) {
        // Each case goes into M.asn again, because a module must stand in a file of its own name.
        const std::string m = Write("M.asn", c.text);
        const GenRun run = Generate({base, m});
        EXPECT_EQ(run.status, 1) << c.report;
        // Only a part of the output is looked for, as the reports also carry the path of the
        // temporary directory. For the same reason the last case's text stops before the place
        // where Rec was first defined.
        EXPECT_NE(run.output.find(c.report), std::string::npos) << "expected: " << c.report << "\ngot: " << run.output;
    }
}

TEST_F(GeneratorErrors, AllErrorsOfARunAreReported)
{
    const std::string base = Write("BASE.asn", kBase);
    const std::string m = Write("M.asn", "M DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nA ::= X\nB ::= Y\nEND\n");
    const GenRun run = Generate({base, m});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("M.asn:3: error: type X is not defined"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("M.asn:4: error: type Y is not defined"), std::string::npos) << run.output;
}

// Three runs: without LATER the import fails, with a stub it succeeds, and with a real module
// beside the stub the real one must still define each name the stub promised.
TEST_F(GeneratorErrors, StubsStandInUntilTheRealModuleKeepsTheirNames)
{
    const std::string base = Write("BASE.asn", kBase);
    const std::string user = Write("USER.asn",
                                   "USER DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nIMPORTS Later FROM LATER;\n"
                                   "U ::= SEQUENCE { l Later OPTIONAL }\nEND\n");
    // The stub lies in a directory of its own, so that both it and the real module below can be
    // called LATER.asn.
    const std::string stub =
        Write("stubs/LATER.asn", "LATER DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nLater ::= SEQUENCE { }\nEND\n");

    GenRun run = Generate({base, user});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("USER.asn:3: error: module LATER does not exist"), std::string::npos) << run.output;

    run = Generate({"--stub", stub, base, user});
    EXPECT_EQ(run.status, 0) << run.output;
    // The stub gets a header like any other module, and vogmodules.cpp is written beside the
    // modules' own sources.
    EXPECT_TRUE(fs::exists(roots_->Path() / "out" / "include" / "vogmsg" / "LATER.h"));
    EXPECT_TRUE(fs::exists(roots_->Path() / "out" / "src" / "USER.cpp"));
    EXPECT_TRUE(fs::exists(roots_->Path() / "out" / "src" / "vogmodules.cpp"));

    // The real module defines Sooner but not Later, the name USER imports and the stub supplies.
    // The generator must report this against the real file, not against the stub.
    const std::string real =
        Write("LATER.asn", "LATER DEFINITIONS IMPLICIT TAGS ::=\nBEGIN\nSooner ::= INTEGER\nEND\n");
    // The output directory still holds the files of the run before, so only the status and the
    // report say anything about this run.
    run = Generate({"--stub", stub, base, user, real});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("LATER.asn:1: error: module LATER does not define Later, which its stub"),
              std::string::npos)
        << run.output;
}

// The text is the same valid module that the other tests use as BASE.asn, so the file name is the
// only thing left to object to.
TEST_F(GeneratorErrors, ModuleMustStandInAFileOfItsName)
{
    const std::string f = Write("Other.asn", kBase);
    const GenRun run = Generate({f});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Other.asn:1: error: module BASE must stand in a file named BASE.asn"), std::string::npos)
        << run.output;
}

} // namespace
