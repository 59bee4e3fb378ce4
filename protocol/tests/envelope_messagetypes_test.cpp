// What each transport message type carries, and how a plain-text reply is read.
#include <vogmsg/messagetypes.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Vog::ReplyKind;

TEST(EnvelopeMessageTypes, EachTypeMapsToWhatArrives)
{
    // The values sit on both sides of the edges: 16 and 17, 18 and 19, 255 and 256, 383 and 384. A
    // limit moved by one therefore changes a result.
    const struct {
        int32_t type;
        ReplyKind kind;
    } cases[] = {
        {0, ReplyKind::EndOfReply},   {1, ReplyKind::Other},        {2, ReplyKind::TextRefusal},
        {3, ReplyKind::TextSuccess},  {4, ReplyKind::Other},        {16, ReplyKind::Other},
        {17, ReplyKind::TransReply},  {18, ReplyKind::TransReply},  {19, ReplyKind::Other},
        {255, ReplyKind::Other},      {256, ReplyKind::QueryReply}, {280, ReplyKind::QueryReply},
        {383, ReplyKind::QueryReply}, {384, ReplyKind::Other},      {385, ReplyKind::Other},
        {502, ReplyKind::Other},      {-1, ReplyKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vog::ReplyKindOf(c.type), c.kind) << c.type;
}

struct Text {
    // A std::string with its own size is needed because the octets may contain a NUL, where a
    // plain C string would end.
    std::string octets;
    const char* text;
    int32_t hint;
};

TEST(EnvelopeMessageTypes, TextRepliesReadUpToTheirNulAndTheHintBehindIt)
{
    using namespace std::string_literals;
    // The s suffix keeps the NUL in the string's size. The digits stand in a literal of their own
    // because "\07" would be read as one octal escape; "Too many\0" followed by "7" gives 8 + 1 +
    // 1 = 10 octets.
    const Text cases[] = {
        {"Order accepted"s, "Order accepted", 0}, // no NUL: the whole octets
        {"Order accepted\0"s, "Order accepted", 0}, // NUL, no hint: none
        {"Too many\0"s
         "7",
         "Too many", 7},
        {"Logged off\0"s
         "90",
         "Logged off", 90},
        {"Change it\0"s
         "91\0"s,
         "Change it", 91}, // a NUL may end the digits
        {"x\0"s
         "7a",
         "x", 0}, // not a decimal number: none
        {"x\0"s
         " 7",
         "x", 0},
        {"x\0"s
         "-7",
         "x", 0},
        {"x\0"s
         "99999999999",
         "x", 0}, // too large for a hint: none
        {""s, "", 0},
        {"\0"s
         "5",
         "", 5},
    };
    for (const Text& c : cases) {
        Vog::TextReply reply = Vog::ReadTextReply(c.octets.data(), static_cast<unsigned>(c.octets.size()));
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.replyHint, c.hint) << c.text;
    }
}

TEST(EnvelopeMessageTypes, TextNeverRunsPastTheOctets)
{
    // The array has no NUL and the length given is 2, so the result must be "ab": the length ends
    // the text, even though more letters follow in memory.
    const char octets[] = {'a', 'b', 'c', 'd'};
    Vog::TextReply reply = Vog::ReadTextReply(octets, 2);
    EXPECT_EQ(reply.text, "ab");
    // A null pointer is accepted together with length 0 and reads as empty text.
    EXPECT_EQ(Vog::ReadTextReply(nullptr, 0).text, "");
}

} // namespace
