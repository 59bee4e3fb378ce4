/*
 * Exercises the standard font object through its COM interfaces: properties by dispid with their
 * notifications, the font handle, cloning and comparison, and the saved stream. A test starts from
 * a new ten-point Arial made by the fixture, which registers the font class first. Edits are
 * watched by a sink that records dispids and can refuse. The stream test fixes the exact bytes,
 * loads them into a second font, then feeds that same font damaged copies to see that it keeps its
 * state.
 */
#include <activex/font.h>

#include <com/atl.h>
#include <com/stream.h>

#include <gtest/gtest.h>
#include <vogtesting/com.h>

#include <string>
#include <vector>

namespace {

class CFontSink : public CComObjectRootEx<CComSingleThreadModel>, public IPropertyNotifySink {
public:
    BEGIN_COM_MAP(CFontSink)
    COM_INTERFACE_ENTRY(IPropertyNotifySink)
    END_COM_MAP()
    HRESULT OnChanged(DISPID dispid) override
    {
        changed.push_back(dispid);
        return S_OK;
    }
    // Asked before a change is made; S_FALSE vetoes it, and then no OnChanged follows.
    HRESULT OnRequestEdit(DISPID) override { return refuse ? S_FALSE : S_OK; }
    std::vector<DISPID> changed;
    bool refuse = false;
};

class StandardFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(activex::RegisterStandardFont(), S_OK);
        // A CY counts ten-thousandths, so 100000 is a size of 10 points. The cast is needed
        // because the name field is a pointer to non-const text.
        FONTDESC description{
            sizeof(FONTDESC), const_cast<LPOLESTR>(u"Arial"), CY{.int64 = 100000}, FW_NORMAL, 0, FALSE, FALSE, FALSE};
        ASSERT_EQ(OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font_.p)), S_OK);
    }

    // Returns the whole stream as bytes, embedded zeros included. TRUE asks Save to clear the
    // font's dirty flag as well.
    std::string Saved(IFont* font)
    {
        CComQIPtr<IPersistStream> persist(font);
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        EXPECT_EQ(persist->Save(stream, TRUE), S_OK);
        std::string bytes;
        EXPECT_EQ(com::StreamContents(stream, bytes), S_OK);
        return bytes;
    }

    // Declared first so that COM outlives font_, which is released before it.
    vogtesting::ComScope com_;
    CComPtr<IFont> font_;
};

TEST_F(StandardFont, PropertiesByDispidChangeTheFontAndTellItsSinks)
{
    CComObject<CFontSink>* sink = nullptr;
    ASSERT_EQ(CComObject<CFontSink>::CreateInstance(&sink), S_OK);
    CComPtr<IUnknown> hold(sink->GetUnknown());
    CComQIPtr<IConnectionPointContainer> points(font_.p);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(hold, &cookie), S_OK);

    CComQIPtr<IFontDisp> disp(font_.p);
    ASSERT_TRUE(disp);
    // The values differ from the ones the fixture set, so that each put is a real change and earns
    // a notification; 238 replaces charset 0, for example.
    struct Case {
        DISPID dispid;
        CComVariant value;
    } cases[] = {
        {DISPID_FONT_NAME, CComVariant(u"Courier New")}, {DISPID_FONT_BOLD, CComVariant(true)},
        {DISPID_FONT_ITALIC, CComVariant(true)},         {DISPID_FONT_UNDER, CComVariant(true)},
        {DISPID_FONT_STRIKE, CComVariant(true)},         {DISPID_FONT_CHARSET, CComVariant(short{238})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.dispid);
        ASSERT_EQ(com::InvokeDispatch(disp, c.dispid, DISPATCH_PROPERTYPUT, &c.value, 1, nullptr), S_OK);
        CComVariant now;
        ASSERT_EQ(com::InvokeDispatch(disp, c.dispid, DISPATCH_PROPERTYGET, nullptr, 0, &now), S_OK);
        EXPECT_EQ(now, c.value);
    }
    // One entry per put, in order. Setting bold also raises the weight, checked below, but is
    // reported under the bold dispid alone.
    EXPECT_EQ(sink->changed,
              (std::vector<DISPID>{DISPID_FONT_NAME, DISPID_FONT_BOLD, DISPID_FONT_ITALIC, DISPID_FONT_UNDER,
                                   DISPID_FONT_STRIKE, DISPID_FONT_CHARSET}));
    SHORT weight = 0;
    ASSERT_EQ(font_->get_Weight(&weight), S_OK);
    EXPECT_EQ(weight, FW_BOLD);

    // The same value again is no change; a refused one changes nothing.
    sink->changed.clear();
    EXPECT_EQ(font_->put_Bold(TRUE), S_OK);
    sink->refuse = true;
    EXPECT_EQ(font_->put_Italic(FALSE), S_FALSE);
    BOOL italic = FALSE;
    font_->get_Italic(&italic);
    EXPECT_TRUE(italic);
    EXPECT_TRUE(sink->changed.empty());
    // The sink is still refusing here, yet the answer is E_INVALIDARG and not S_FALSE: an invalid
    // size takes precedence over the sink's veto.
    EXPECT_EQ(font_->put_Size(CY{.int64 = 0}), E_INVALIDARG);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST_F(StandardFont, TheHandleIsACoreFontOfTheAttributes)
{
    ASSERT_EQ(font_->put_Bold(TRUE), S_OK);
    ASSERT_EQ(font_->put_Underline(TRUE), S_OK);
    HFONT handle = nullptr;
    ASSERT_EQ(font_->get_hFont(&handle), S_OK);
    // The handle still belongs to the font object, so neither it nor the wrapper is to be deleted
    // here.
    CFont* core = CFont::FromHandle(handle);
    ASSERT_NE(core, nullptr);
    LOGFONT logical{};
    ASSERT_TRUE(core->GetLogFont(&logical));
    EXPECT_STREQ(logical.lfFaceName, "Arial");
    EXPECT_EQ(logical.lfWeight, FW_BOLD);
    EXPECT_EQ(logical.lfUnderline, 1);
    // 10 points at 96 dpi.
    EXPECT_EQ(logical.lfHeight, -13);
}

TEST_F(StandardFont, ACloneIsEqualUntilOneChanges)
{
    CComPtr<IFont> clone;
    ASSERT_EQ(font_->Clone(&clone), S_OK);
    EXPECT_EQ(font_->IsEqual(clone), S_OK);
    ASSERT_EQ(clone->put_Strikethrough(TRUE), S_OK);
    EXPECT_EQ(font_->IsEqual(clone), S_FALSE);
    // Starts as TRUE so that the check passes only if the getter really writes FALSE.
    BOOL strikethrough = TRUE;
    font_->get_Strikethrough(&strikethrough);
    EXPECT_FALSE(strikethrough);
}

TEST_F(StandardFont, TheStreamRoundTripsAndRefusesWhatDoesNotFit)
{
    ASSERT_EQ(font_->put_Italic(TRUE), S_OK);
    // A weight that is neither normal nor bold, to show that the number itself is stored and not
    // just a bold flag.
    ASSERT_EQ(font_->put_Weight(600), S_OK);
    std::string bytes = Saved(font_);
    // Numbers are little-endian: weight 600 is 0x0258, stored as 58 02, and size 100000 is 0x186A0
    // in eight bytes. The name length 5 counts characters, not bytes, so the total is 16 + 5 * 2 =
    // 26. That length is passed explicitly because the text contains zeros. The literal is split
    // because a hex escape takes in all hex digits after it: joined up, \x00 followed by A would
    // become one character.
    const std::string expected("\x01"
                               "\x00\x00"
                               "\x01"
                               "\x58\x02"
                               "\xA0\x86\x01\x00\x00\x00\x00\x00"
                               "\x05\x00"
                               "A\0r\0i\0a\0l\0",
                               26);
    EXPECT_EQ(bytes, expected);

    CComPtr<IFont> loaded;
    ASSERT_EQ(
        CoCreateInstance(CLSID_StdFont, nullptr, CLSCTX_INPROC_SERVER, IID_IFont, reinterpret_cast<void**>(&loaded.p)),
        S_OK);
    CComQIPtr<IPersistStream> persist(loaded.p);
    // Loads into the same object each time, so the refusals below can be checked against the state
    // left by the good load.
    auto load = [&](const std::string& b) {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(b.data(), b.size(), &stream), S_OK);
        return persist->Load(stream);
    };
    ASSERT_EQ(load(bytes), S_OK);
    EXPECT_EQ(loaded->IsEqual(font_), S_OK);
    EXPECT_EQ(Saved(loaded), bytes);

    std::string newer = bytes;
    newer[0] = 2;
    std::string longName = bytes;
    // Bytes 14 and 15 hold the name length; 00 01 makes it 256 characters instead of 5.
    longName[14] = '\x00';
    longName[15] = '\x01';
    struct Case {
        const char* what;
        std::string bytes;
    } refused[] = {{"a later version", newer},
                   {"a name longer than allowed", longName},
                   {"a name cut short", bytes.substr(0, bytes.size() - 1)},
                   {"no name length", bytes.substr(0, 14)},
                   {"nothing", std::string()}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.bytes), E_FAIL);
        // A failed load must leave the earlier attributes whole, even when the stream breaks off
        // in the name after all other fields were readable. A loader therefore has to read and
        // check everything before it changes the font.
        EXPECT_EQ(loaded->IsEqual(font_), S_OK);
    }
}

} // namespace
