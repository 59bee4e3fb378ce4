// The demo's data files: what a line sets, and a clear error naming the
// file and line for one that does not fit.
#include <gtest/gtest.h>

#include <testhost/demo.h>
#include <testhost/protocol_values.h>
#include <vogtesting/temp_roots.h>

#include <filesystem>
#include <fstream>

namespace {

class DemoData : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& text) { return roots.Write("data.txt", text); }

    vogtesting::TempRoots roots{"testhost-data"};
    // Filled by the loader and new for each test, so the row counts start from nothing.
    testhost::HostProtocol protocol;
};

// Two short lines cover a comment, a blank line, a quoted value with a space, a CRLF ending, a
// named value ("suspended" is 1) and a set of bits joined by a bar.
TEST_F(DemoData, ALineSetsItsMembersByPath)
{
    testhost::LoadExchangeData(
        protocol,
        Write("# firms\n\n"
              "VogFirmRep firmId=B1 statics.firmName=\"First Bank\" dynamics.firmStatus=suspended\r\n"
              "VogBoardRep boardId=M orderMethods=limit|negdeal\n"));
    const auto firms = protocol.Rows(266);
    ASSERT_EQ(firms.size(), 1u);
    EXPECT_EQ(testhost::proto::Text(*firms[0], "statics.firmName"), "First Bank");
    EXPECT_EQ(testhost::proto::Int(*firms[0], "dynamics.firmStatus"), 1);
    const auto boards = protocol.Rows(261);
    ASSERT_EQ(boards.size(), 1u);
    const auto* bits = dynamic_cast<const AsnBits*>(testhost::proto::Member(*boards[0], "orderMethods"));
    ASSERT_NE(bits, nullptr);
    // "limit" names bit 1 and "negdeal" bit 3; bit 0 was not named and must stay clear.
    EXPECT_TRUE(bits->GetBit(1));
    EXPECT_TRUE(bits->GetBit(3));
    EXPECT_FALSE(bits->GetBit(0));
}

TEST_F(DemoData, BadLinesNameFileAndLine)
{
    const std::string digest(64, 'A');
    // Each case pairs a faulty line with a part of the message it must cause, so that a line
    // refused for another reason does not pass.
    const std::pair<const char*, const char*> cases[] = {
        {"VogNoSuchRep a=1", "no table"},
        {"VogFirmRep firmId", "not path=value"},
        {"VogFirmRep nosuch=1", "no such member"},
        {"VogFirmRep firmId=B1 dynamics.firmStatus=sleepy", "not a number nor a named value"},
        {"VogFirmRep firmId=\"B1", "quote"},
        {"VogBoardRep boardId=M orderMethods=limit|flying", "no such bit"},
        {"@user U1 digest=abc", "64 upper-case"},
        {"@user U1 colour=red", "knows no colour"},
    };
    for (const auto& [line, why] : cases) {
        // The comment in front puts the faulty line second. The ":2:" looked for below therefore
        // also shows that skipped lines are counted.
        const auto file = Write(std::string("# first\n") + line + "\n");
        try {
            testhost::LoadExchangeData(protocol, file);
            ADD_FAILURE() << line << " was taken";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(file.string() + ":2:"), std::string::npos) << text;
            EXPECT_NE(text.find(why), std::string::npos) << text;
        }
    }
    // A missing file or folder is an error and not an empty set of data.
    EXPECT_THROW(testhost::LoadExchangeData(protocol, roots.Path() / "missing.txt"), std::runtime_error);
    EXPECT_THROW(testhost::LoadExchangeFolder(protocol, roots.Path() / "nothing"), std::exception);
}

} // namespace
