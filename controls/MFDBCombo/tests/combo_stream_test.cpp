// The combo box's property stream as dialog resources carry it: the
// version, the extent, the colours, the font as its class id and its own
// stream, Enabled, DataField, Style and KeyField.
#include "combo_fixture.h"

#include <activex/font.h>
#include <com/stream.h>

namespace mfdbcombo::test {
namespace {

using Bytes = std::string;

// Lowest byte first, whatever the host's byte order: 0x300 becomes 00 03 00 00.
Bytes Four(uint32_t v) { return Bytes{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
Bytes Type(VARTYPE vt) { return Bytes{char(vt), char(vt >> 8)}; }
Bytes Color(uint32_t c) { return Type(VT_UI4) + Four(c); }
Bytes Long(int32_t v) { return Type(VT_I4) + Four(static_cast<uint32_t>(v)); }
// Takes a plain 16-bit number so that a test can write 1 as well as -1 for true.
Bytes Bool(int16_t v) { return Type(VT_BOOL) + Bytes{char(v), char(v >> 8)}; }
Bytes ClassId(const CLSID& id) { return Bytes(reinterpret_cast<const char*>(&id), sizeof id); }

// The count is in bytes and includes the terminator: "firmId" gives (6 + 1) * 2 = 14. An empty
// text therefore has count 2, while a null one has count 0 and no characters, which keeps the two
// apart.
Bytes Text(const char16_t* text)
{
    if (!text)
        return Type(VT_BSTR) + Four(0);
    std::u16string s(text);
    uint32_t count = static_cast<uint32_t>((s.size() + 1) * 2);
    return Type(VT_BSTR) + Four(count) + Bytes(reinterpret_cast<const char*>(s.c_str()), count);
}

class ComboStreamTest : public ComboFixture {
protected:
    CComPtr<IDBCombo> NewCombo()
    {
        CComPtr<IDBCombo> combo;
        EXPECT_EQ(combo.CoCreateInstance(CLSID_dbCombo), S_OK);
        return combo;
    }
    static HRESULT Load(IDBCombo* combo, const Bytes& bytes)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream), S_OK);
        return CComQIPtr<IPersistStreamInit>(combo)->Load(stream);
    }
    template <class T> static Bytes Save(T* object)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        // The control is saved through IPersistStreamInit; an object without that interface falls
        // back to IPersistStream, so one helper serves both controls and fonts.
        CComQIPtr<IPersistStreamInit> init(object);
        CComQIPtr<IPersistStream> plain(object);
        EXPECT_EQ(init ? init->Save(stream, TRUE) : plain->Save(stream, TRUE), S_OK);
        Bytes bytes;
        com::StreamContents(stream, bytes);
        return bytes;
    }
    static CComPtr<IFontDisp> Font(const char16_t* name, int points)
    {
        std::u16string face(name);
        // CY counts ten-thousandths, so 10 points is 100000. The description borrows the
        // characters of face, which must live until the font is created.
        FONTDESC desc{sizeof(FONTDESC), face.data(), CY{.int64 = points * 10000LL}, 400, 0, FALSE, FALSE, FALSE};
        CComPtr<IFontDisp> font;
        EXPECT_EQ(OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(&font)), S_OK);
        return font;
    }
};

TEST_F(ComboStreamTest, TheStreamHoldsTheListedPropertiesInOrder)
{
    CComPtr<IDBCombo> combo = NewCombo();
    ASSERT_TRUE(combo);
    ASSERT_EQ(CComQIPtr<IPersistStreamInit>(combo)->InitNew(), S_OK);
    CComPtr<IFontDisp> font = Font(u"Arial", 10);
    ASSERT_EQ(combo->put_Font(font), S_OK);
    ASSERT_EQ(combo->put_BackColor(0x00FFEECC), S_OK);
    ASSERT_EQ(combo->put_DataField(CComBSTR("firmId")), S_OK);
    ASSERT_EQ(combo->put_Style(static_cast<dbComboStyles>(7)), S_OK);
    // Read back rather than assumed, because the control settles its own height.
    SIZEL extent{};
    ASSERT_EQ(CComQIPtr<IOleObject>(combo)->GetExtent(DVASPECT_CONTENT, &extent), S_OK);

    // The held font is a clone: its own stream follows its class id.
    CComPtr<IFontDisp> held;
    ASSERT_EQ(combo->get_Font(&held), S_OK);
    EXPECT_NE(held.p, font.p);
    Bytes fontBytes = Save(held.p);
    // Style was put as 7 and is stored as 1. The fore colour, Enabled and KeyField were not set,
    // so 0x80000008, 1 and a null text are their initial values.
    Bytes expected = Four(0x300) + Four(static_cast<uint32_t>(extent.cx)) + Four(static_cast<uint32_t>(extent.cy)) +
        Color(0x00FFEECC) + Color(0x80000008) + Type(VT_DISPATCH) + ClassId(CLSID_StdFont) + fontBytes + Bool(1) +
        Text(u"firmId") + Long(1) + Text(nullptr);
    Bytes saved = Save(combo.p);
    EXPECT_EQ(saved, expected);

    // Loaded into another control, the same bytes come back.
    CComPtr<IDBCombo> copy = NewCombo();
    ASSERT_EQ(Load(copy, saved), S_OK);
    // Saving the copy again compares the loaded properties in one step, including the font's own
    // stream.
    EXPECT_EQ(Save(copy.p), saved);
}

TEST_F(ComboStreamTest, EnabledLoadsAsTheStreamHoldsIt)
{
    // A null class id means no font, so no font stream follows it and Enabled comes next.
    Bytes head = Four(0x300) + Four(3175) + Four(556) + Color(0x80000005) + Color(0x80000008) + Type(VT_DISPATCH) +
        ClassId(CLSID_NULL);
    Bytes tail = Text(u"userId") + Long(0) + Text(u"");
    // The stored number is returned as it is: 1 stays 1 and is not turned into VARIANT_TRUE, which
    // is -1.
    struct Case {
        int16_t stored;
        VARIANT_BOOL read;
    } cases[] = {{1, 1}, {-1, -1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CComPtr<IDBCombo> combo = NewCombo();
        ASSERT_EQ(Load(combo, head + Bool(c.stored) + tail), S_OK);
        // Starts at a value no case expects, so a getter that wrote nothing would be noticed.
        VARIANT_BOOL enabled = 99;
        ASSERT_EQ(combo->get_Enabled(&enabled), S_OK);
        EXPECT_EQ(enabled, c.read);
        CComBSTR key;
        ASSERT_EQ(combo->get_KeyField(&key), S_OK);
        EXPECT_TRUE(key.m_str && !*key.m_str) << "an empty text is not a null one";
    }
    // A later version is refused.
    CComPtr<IDBCombo> combo = NewCombo();
    // substr(4) drops the four version bytes, so the stream differs from an accepted one just in
    // 0x301 replacing 0x300, and the refusal can come from nothing else.
    EXPECT_EQ(Load(combo, Four(0x301) + head.substr(4) + Bool(1) + tail), E_FAIL);
}

} // namespace
} // namespace mfdbcombo::test
