/*
 * Checks the conversions between GUID values and their text, and pins the interface ids to their
 * standard values. Text is written in upper case within braces, 38 characters and a terminator,
 * and is read back in either case. The table of bad texts goes through both IIDFromString, which
 * wants the braces, and com::ParseGuid, which is judged here by length alone.
 */
#include <gtest/gtest.h>
#include <com/com.h>

#include <string>

namespace {

TEST(Guid, WellKnownIdsHaveTheirStandardValues)
{
    EXPECT_EQ(com::GuidToString(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(com::GuidToString(IID_IClassFactory), "{00000001-0000-0000-C000-000000000046}");
    EXPECT_EQ(com::GuidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
    EXPECT_EQ(com::GuidToString(IID_IErrorInfo), "{1CF2B120-547D-101B-8E65-08002B2BD119}");
    EXPECT_EQ(com::GuidToString(IID_ICreateErrorInfo), "{22F03340-547D-101B-8E65-08002B2BD119}");
    EXPECT_EQ(com::GuidToString(IID_ISupportErrorInfo), "{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    EXPECT_EQ(com::GuidToString(IID_IConnectionPointContainer), "{B196B284-BAB4-101A-B69C-00AA00341D07}");
    EXPECT_EQ(com::GuidToString(IID_IConnectionPoint), "{B196B286-BAB4-101A-B69C-00AA00341D07}");
    EXPECT_EQ(com::GuidToString(IID_IEnumConnections), "{B196B287-BAB4-101A-B69C-00AA00341D07}");
    EXPECT_EQ(com::GuidToString(IID_IEnumConnectionPoints), "{B196B285-BAB4-101A-B69C-00AA00341D07}");
    EXPECT_EQ(com::GuidToString(IID_IEnumVARIANT), "{00020404-0000-0000-C000-000000000046}");
    EXPECT_EQ(com::GuidToString(IID_IStream), "{0000000C-0000-0000-C000-000000000046}");
    EXPECT_EQ(com::GuidToString(IID_ISequentialStream), "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");
    EXPECT_EQ(com::GuidToString(IID_IPersistStreamInit), "{7FD52380-4E07-101B-AE2D-08002B2EC713}");
    EXPECT_EQ(com::GuidToString(IID_IPropertyNotifySink), "{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");
    // Data4 is an array of bytes, so it keeps the order of the text on any machine:
    // C000-000000000046 starts with C0 and ends with 46.
    EXPECT_EQ(IID_IUnknown.Data4[0], 0xC0);
    EXPECT_EQ(IID_IUnknown.Data4[7], 0x46);
}

TEST(Guid, TextRoundTrip)
{
    // A constexpr value with a static_assert makes the compiler run the parser, so a parser that
    // stops being usable at compile time breaks the build here.
    constexpr GUID g = com::MakeGuid("{48FDD60E-4074-11D2-B41F-0000F81A67F4}");
    static_assert(g.Data1 == 0x48FDD60E && g.Data2 == 0x4074 && g.Data3 == 0x11D2);
    OLECHAR text[39];
    // The size counts the terminator: 38 characters need 39 units. One unit fewer gives 0 and not
    // a cut text.
    EXPECT_EQ(StringFromGUID2(g, text, 38), 0);
    ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{48FDD60E-4074-11D2-B41F-0000F81A67F4}");
    CLSID back{};
    ASSERT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_EQ(back, g);
    LPOLESTR allocated = nullptr;
    ASSERT_EQ(StringFromCLSID(g, &allocated), S_OK);
    EXPECT_EQ(std::u16string(allocated), std::u16string(text));
    // StringFromCLSID allocates the text and the caller owns it, to be freed with the task
    // allocator.
    CoTaskMemFree(allocated);
    IID lower{};
    ASSERT_EQ(IIDFromString(u"{48fdd60e-4074-11d2-b41f-0000f81a67f4}", &lower), S_OK);
    EXPECT_EQ(lower, g);
}

class BadGuidText : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(BadGuidText, IsRefused)
{
    IID iid{};
    EXPECT_EQ(IIDFromString(GetParam(), &iid), CO_E_IIDSTRING);
    bool ok = true;
    // Each UTF-16 unit is narrowed to one char, which keeps the length, so the size test below
    // holds for both forms of the text.
    std::u16string wide = GetParam();
    com::ParseGuid(std::string(wide.begin(), wide.end()), ok);
    // Texts of 36 or 38 characters are left unjudged for ParseGuid. The third entry, for example,
    // is a well-formed GUID without braces, which IIDFromString refuses. The other lengths in the
    // table, such as 0, 2, 37 and 39, must fail in both.
    if (wide.size() != 36 && wide.size() != 38) {
        EXPECT_FALSE(ok);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadGuidText,
    ::testing::Values(u"", u"{}", u"48FDD60E-4074-11D2-B41F-0000F81A67F4", u"{48FDD60E-4074-11D2-B41F-0000F81A67F}",
                      u"{48FDD60E-4074-11D2-B41F-0000F81A67F4", u"{48FDD60E+4074-11D2-B41F-0000F81A67F4}",
                      u"{48FDD60G-4074-11D2-B41F-0000F81A67F4}", u"{48FDD60E-4074-11D2-B41F-0000F81A67F4}x",
                      u"{48FDD60E-4074-11D2-B41F-0000F81A67\u00F4}"));

} // namespace
