/*
 * Checks the string class against fixed inputs: slicing, searching, editing, trimming, formatting,
 * case mapping, direct buffer access and string resources. Several tests edit one string step by
 * step, so an expected value there builds on the calls before it. The case test first switches the
 * active code page, because its byte literals stand for letters under that page.
 */
#include <gtest/gtest.h>
#include <mfc/cstring.h>
#include <mfc/resource.h>
#include <win32/codepage.h>

TEST(CString, SlicesClampLikeMfc)
{
    CString s("Bid-Ask");
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Left(3), "Bid"},
        {s.Left(99), "Bid-Ask"},
        {s.Left(-1), ""},
        {s.Mid(4), "Ask"},
        {s.Mid(4, 99), "Ask"},
        {s.Mid(99), ""},
        {s.Mid(-2, 3), "Bid"},
        {s.Right(3), "Ask"},
        {s.Right(99), "Bid-Ask"},
        {s.SpanIncluding("Bdi"), "Bid"},
        {s.SpanExcluding("-"), "Bid"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.want);
}

TEST(CString, FindsAndEdits)
{
    CString s("a,b,,c");
    EXPECT_EQ(s.Find(','), 1);
    EXPECT_EQ(s.Find(',', 2), 3);
    EXPECT_EQ(s.Find(',', 99), -1);
    EXPECT_EQ(s.Find(",,"), 3);
    EXPECT_EQ(s.ReverseFind(','), 4);
    // The earliest match in the string wins, not the first character of the set: 'b' is at 2, 'c'
    // at 5.
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.Replace(",", "; "), 3);
    EXPECT_STREQ(s, "a; b; ; c");
    EXPECT_EQ(s.Remove(' '), 3);
    EXPECT_STREQ(s, "a;b;;c");
    s.Insert(0, "[");
    s.Insert(99, ']');
    EXPECT_STREQ(s, "[a;b;;c]");
    s.Delete(1, 2);
    EXPECT_STREQ(s, "[b;;c]");

    int pos = 0;
    CString tokens("  one two  three ");
    CString seen;
    // pos carries the place from call to call and turns -1 when no token is left, so the loop
    // tests pos rather than the token. Runs of blanks yield no empty tokens.
    for (CString t = tokens.Tokenize(" ", pos); pos != -1; t = tokens.Tokenize(" ", pos))
        seen += t + "|";
    EXPECT_STREQ(seen, "one|two|three|");
}

TEST(CString, TrimsAndFormats)
{
    CString s("  \t WAI   ");
    // Trimming edits the string in place, so these checks work on copies.
    EXPECT_STREQ(CString(s).TrimRight(), "  \t WAI");
    EXPECT_STREQ(CString(s).TrimLeft(), "WAI   ");
    EXPECT_STREQ(CString("xxWAIxx").Trim("x"), "WAI");
    CString f;
    f.Format("%i|%.*lf|%02X|%s", 42, 2, 3.14159, 10, "ok");
    EXPECT_STREQ(f, "42|3.14|0A|ok");
    f.AppendFormat("%u", 7u);
    EXPECT_STREQ(f, "42|3.14|0A|ok7");
    CString big;
    big.Format("%0500d", 1);
    EXPECT_EQ(big.GetLength(), 500);
}

TEST(CString, CaseFollowsTheActiveCodePage)
{
    ASSERT_TRUE(win32::SetActiveCodePage(1250));
    // "árvíztűrő" in Windows-1250: the long umlauts (ő 0xF5, ű 0xFB) and
    // the accented vowels map to their capitals.
    CString hu("\xE1rv\xEDzt\xFBr\xF5 ABC");
    CString upper(hu);
    upper.MakeUpper();
    EXPECT_STREQ(upper, "\xC1RV\xCDZT\xDBR\xD5 ABC");
    EXPECT_STREQ(CString(upper).MakeLower(), "\xE1rv\xEDzt\xFBr\xF5 abc");
    EXPECT_EQ(hu.CompareNoCase(upper), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("b").Compare("B"), 0);
}

TEST(CString, BuffersAndStringResources)
{
    CString s;
    char* buffer = s.GetBuffer(16);
    // GetBuffer(16) leaves room for 16 characters and the terminator, hence 17; ReleaseBuffer then
    // measures the text up to the null, giving 3.
    std::snprintf(buffer, 17, "%s", "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_STREQ(s, "abc");

    AfxRegisterString(LANG_ENGLISH_US, 40001, "Market");
    EXPECT_TRUE(s.LoadString(40001));
    EXPECT_STREQ(s, "Market");
    EXPECT_FALSE(s.LoadString(40002));
    EXPECT_STREQ(s, "Market");
}
