// The host end of masking on its own: the mask rule and the answer to the
// client's offer.
#include <gtest/gtest.h>
#include <testhost/masking.h>

#include <numeric>
#include <string>
#include <vector>

namespace testhost {
namespace {

std::vector<std::uint8_t> Masked(const std::string& key, int period, std::vector<std::uint8_t> body)
{
    MaskBody(key, period, body);
    return body;
}

TEST(HostMasking, MaskRunsKeyThenLengthText)
{
    // With a body of zeros the output is the mask itself.
    const std::string key = "0123456789";
    const struct {
        std::size_t size;
        std::string mask;
    } cases[] = {
        {3, "012"}, // shorter than the period: key alone
        {4, "0123"}, // exactly the period
        {5, "01235"}, // one more: the length text's first digit
        {12, "012312456712"}, // key, "12", key, "12"
        {10, "0123104567"}, // "10" whole between the runs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto out = Masked(key, 4, std::vector<std::uint8_t>(c.size, 0));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.mask.substr(0, c.size));
    }
    // The key stream starts over at its end.
    const auto wrapped = Masked("abc", 5, std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(std::string(wrapped.begin(), wrapped.end()), "abcab8ca");
}

TEST(HostMasking, MaskingTwiceGivesTheBodyBack)
{
    const std::string key = MaskingKeyStream({});
    ASSERT_EQ(key.size(), 9973u);
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
    for (std::size_t size : {0u, 1u, 7u, 8u, 300u, 29984u}) {
        std::vector<std::uint8_t> body(size);
        std::iota(body.begin(), body.end(), 0);
        const auto once = Masked(key, 7, body);
        if (size > 0) {
            EXPECT_NE(once, body);
        }
        EXPECT_EQ(Masked(key, 7, once), body) << size;
    }
}

TEST(HostMasking, AnswersTheOffer)
{
    const std::vector<std::uint8_t> use{'U', 'S', 'E'};
    const std::vector<MessageView> offer{{wire::MessageHeader{kMaskingMessageType, 3}, use},
                                         {wire::MessageHeader{513, 3}, use}};
    const struct {
        bool accept;
        const char* answer;
    } cases[] = {{true, "USE"}, {false, "   "}};
    for (const auto& c : cases) {
        MaskingSettings settings;
        settings.accept = c.accept;
        MaskingPlugin plugin(settings);
        std::vector<PluginMessage> answer;
        ASSERT_TRUE(plugin.OnPluginPacket(SessionInfo{}, offer, true, answer));
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0].type, kMaskingMessageType);
        EXPECT_EQ(std::string(answer[0].data.begin(), answer[0].data.end()), c.answer);
        EXPECT_EQ(plugin.Masking(), c.accept);
        std::vector<std::uint8_t> body{1, 2, 3};
        ASSERT_TRUE(plugin.RecvFromNet(body));
        EXPECT_EQ(body != std::vector<std::uint8_t>({1, 2, 3}), c.accept);
    }
}

} // namespace
} // namespace testhost
