/*
 * Checks how settings are read from ini files: defaults, number parsing, key lists, truncation and
 * where a bare file name is looked up. Each test writes its own file under temporary roots and
 * reads it back through ConfigOpen.
 */
#include <gtest/gtest.h>
#include <halmek/config.h>

#include <vogtesting/temp_roots.h>

#include <cstring>

TEST(HalmekConfig, ReadsStringsIntsAndKeyLists)
{
    vogtesting::TempRoots dir;
    std::string ini = dir.Write("c.ini", "[WRELClient]\nNum=42abc\nEmpty=\nWord=abc\nName = value \n");
    // The section is asked for in another letter case than the file has.
    void* config = ConfigOpen("wrelclient", ini.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(ConfigReadInt(config, "Num", 7), 42);
    EXPECT_EQ(ConfigReadInt(config, "Missing", 7), 7);
    EXPECT_EQ(ConfigReadInt(config, "Empty", 7), 7);
    // A value without leading digits reads as 0; the default is for missing or empty ones.
    EXPECT_EQ(ConfigReadInt(config, "Word", 7), 0);
    char buffer[64];
    EXPECT_EQ(ConfigReadString(config, "name", buffer, sizeof buffer, "d"), 5);
    EXPECT_STREQ(buffer, "value");
    EXPECT_EQ(ConfigReadString(config, "absent", buffer, sizeof buffer, "dflt"), 4);
    EXPECT_STREQ(buffer, "dflt");
    int n = ConfigReadString(config, nullptr, buffer, sizeof buffer, "");
    // The count covers the names with their terminators, 4 + 6 + 5 + 5 = 20, and leaves out the
    // final null, hence n + 1.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n) + 1), std::string("Num\0Empty\0Word\0Name\0\0", 21));
    // A caller's size is honoured to the byte.
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(ConfigReadString(config, "name", buffer, 3, ""), 2);
    EXPECT_STREQ(buffer, "va");
    EXPECT_EQ(buffer[3], 'X');
    // With no room, not even a terminator is written, so the earlier "va" remains.
    EXPECT_EQ(ConfigReadString(config, "name", buffer, 0, ""), 0);
    EXPECT_EQ(buffer[0], 'v');
    EXPECT_EQ(ConfigClose(config), 1);
}

TEST(HalmekConfig, BareFileNameIsInTheWindowsDirectory)
{
    vogtesting::TempRoots dir;
    dir.Write("windows/qd32.ini", "[WRELClient]\nService=wrelsvc\n");
    void* config = ConfigOpen("WRELClient", "qd32.ini");
    char buffer[32];
    EXPECT_EQ(ConfigReadString(config, "Service", buffer, sizeof buffer, ""), 7);
    EXPECT_STREQ(buffer, "wrelsvc");
    ConfigClose(config);
}
