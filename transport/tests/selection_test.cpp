/*
 * Checks which host SelectWRELHost picks from the answers recorded in a WRELClient, and what it
 * leaves in that list. Each table case builds a new client, fills in the preferred address,
 * threshold and answers, and passes the current host as an argument. A pick removes the chosen
 * answer, so in the second test repeated calls work through the hosts from lightest to heaviest.
 */
#include <gtest/gtest.h>

#include "client.h"

namespace {

uint32_t Ip(const char* text) { return inet_addr(text); }

struct Case {
    const char* name;
    const char* preferred; // "" for none
    const char* current; // "" for none
    int threshold;
    std::vector<std::pair<const char*, int>> answers;
    const char* chosen;
};

TEST(WrelSelection, PreferredThenPreferredNetworkThenLeastLoadedWithTolerance)
{
    // A threshold lets the current host stay although another is lighter: 25 against 20 is a
    // difference of 5, which is kept with a threshold of 10 and left with 0.
    const Case cases[] = {
        {"preferred wins over a lighter host", "10.0.0.5", "", 0, {{"20.0.0.1", 10}, {"10.0.0.5", 90}}, "10.0.0.5"},
        {"lightest in the preferred network", "10.0.0.5", "", 0, {{"20.0.0.1", 10}, {"10.9.0.1", 30}}, "10.9.0.1"},
        {"lightest overall without the network", "", "", 0, {{"20.0.0.1", 30}, {"30.0.0.1", 10}}, "30.0.0.1"},
        {"equal loads: first recorded", "", "", 0, {{"20.0.0.1", 10}, {"30.0.0.1", 10}}, "20.0.0.1"},
        {"current kept within the threshold", "", "20.0.0.1", 10, {{"20.0.0.1", 25}, {"30.0.0.1", 20}}, "20.0.0.1"},
        {"current left without a threshold", "", "20.0.0.1", 0, {{"20.0.0.1", 25}, {"30.0.0.1", 20}}, "30.0.0.1"},
        {"a current host that did not answer plays no part",
         "",
         "40.0.0.1",
         50,
         {{"20.0.0.1", 25}, {"30.0.0.1", 20}},
         "30.0.0.1"},
        {"current outside the network loses to the network",
         "10.0.0.5",
         "20.0.0.1",
         50,
         {{"20.0.0.1", 5}, {"10.9.0.1", 30}},
         "10.9.0.1"},
        {"current in the network kept against a network host",
         "10.0.0.5",
         "10.1.0.1",
         10,
         {{"10.1.0.1", 35}, {"10.9.0.1", 30}},
         "10.1.0.1"},
        {"no answers", "", "", 0, {}, "0.0.0.0"},
    };
    for (const Case& c : cases) {
        WRELClient client;
        client.preferredAddress = c.preferred[0] != '\0' ? Ip(c.preferred) : 0;
        client.loadBalanceThreshold = c.threshold;
        for (const auto& [address, load] : c.answers)
            client.answers.push_back({Ip(address), load});
        const uint32_t current = c.current[0] != '\0' ? Ip(c.current) : 0;
        EXPECT_EQ(Ip(c.chosen), SelectWRELHost(client, current)) << c.name;
        // One answer goes with each pick. The empty list is handled apart because size() - 1 would
        // wrap round.
        EXPECT_EQ(c.answers.empty() ? 0u : c.answers.size() - 1, client.answers.size()) << c.name;
    }
}

TEST(WrelSelection, ChosenAnswerIsRemovedByMovingTheLastIntoItsPlace)
{
    WRELClient client;
    client.answers = {{Ip("1.0.0.1"), 5}, {Ip("1.0.0.2"), 1}, {Ip("1.0.0.3"), 9}};
    EXPECT_EQ(Ip("1.0.0.2"), SelectWRELHost(client, 0));
    ASSERT_EQ(2u, client.answers.size());
    EXPECT_EQ(Ip("1.0.0.3"), client.answers[1].address);
    // This pick takes index 0, so the answer with load 9 moves there from index 1. The next call
    // takes it, and the last one finds nothing and gives 0.
    EXPECT_EQ(Ip("1.0.0.1"), SelectWRELHost(client, 0));
    EXPECT_EQ(Ip("1.0.0.3"), SelectWRELHost(client, 0));
    EXPECT_EQ(0u, SelectWRELHost(client, 0));
}

} // namespace
