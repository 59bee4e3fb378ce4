// The label as a registered control and its property stream as dialog
// resources carry it: the extent, then BorderStyle, BackColor, ForeColor,
// Font, Caption, Align and DataField.
#include "label_fixture.h"

#include <com/storage.h>
#include <com/stream.h>
#include <mfdblabel/typelib.h>
#include <win32/registry.h>

#include <cstring>
#include <optional>

namespace mfdblabel::test {
namespace {

using Bytes = std::string;

// Writes the number low byte first, whatever the byte order of the machine: 0x300 becomes 00 03 00
// 00.
Bytes U32(uint32_t v) { return Bytes{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// A tagged entry is a two-byte variant type followed by its data, so a long or a colour takes six
// bytes.
Bytes Long(int32_t v) { return Bytes{char(VT_I4), 0} + U32(static_cast<uint32_t>(v)); }
Bytes Color(uint32_t v) { return Bytes{char(VT_UI4), 0} + U32(v); }
// Sixteen zero bytes stand where a stored font has its class id, and no font data follows them.
Bytes NoFont() { return Bytes{char(VT_DISPATCH), 0} + Bytes(16, '\0'); }

// A VT_BSTR entry; null: a NULL string.
Bytes Text(const char16_t* text)
{
    Bytes out{char(VT_BSTR), 0};
    if (!text)
        return out + U32(0);
    std::u16string s(text);
    // The length counts bytes and includes the terminator: "Firm" gives (4 + 1) * 2 = 10. An empty
    // string gives 2 and a NULL one 0, which keeps the two apart in the stream.
    uint32_t count = static_cast<uint32_t>((s.size() + 1) * 2);
    out += U32(count);
    out.append(reinterpret_cast<const char*>(s.c_str()), count);
    return out;
}

// The initial values are the state of a new label, and a test compares them with what such a label
// saves. An empty optional means a NULL string, as opposed to an empty one. The order of the
// members matters, because the tests fill this struct by position.
struct Values {
    LONG cx = 5080, cy = 1270, border = mfdb3DBorder;
    OLE_COLOR back = 0x8000000F, fore = 0x80000008;
    std::optional<std::u16string> caption;
    LONG align = mfdbAlignLeft;
    std::optional<std::u16string> field;
};

// Puts the expected stream together independently of the control. The version and the extent are
// bare numbers, and the rest are tagged entries in a fixed order. Fonts are not covered: the entry
// is always the one without a font.
Bytes StreamOf(uint32_t version, const Values& v)
{
    return U32(version) + U32(v.cx) + U32(v.cy) + Long(v.border) + Color(v.back) + Color(v.fore) + NoFont() +
        Text(v.caption ? v.caption->c_str() : nullptr) + Long(v.align) + Text(v.field ? v.field->c_str() : nullptr);
}

class LabelStreamTest : public LabelFixture {
protected:
    static HRESULT Load(IDBLabel* label, const Bytes& bytes)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream), S_OK);
        return CComQIPtr<IPersistStreamInit>(label)->Load(stream);
    }
    static Bytes Save(IDBLabel* label)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        // TRUE asks the label to clear its dirty flag, which the font test relies on when it calls
        // IsDirty after a save.
        EXPECT_EQ(CComQIPtr<IPersistStreamInit>(label)->Save(stream, TRUE), S_OK);
        Bytes bytes;
        com::StreamContents(stream, bytes);
        return bytes;
    }
    // Takes the getter as a member pointer, so Caption and DataField share one reader. A NULL BSTR
    // becomes an empty optional and an empty string stays a string.
    static std::optional<std::u16string> TextOf(IDBLabel* label, HRESULT (IDBLabel::*get)(BSTR*))
    {
        CComBSTR text;
        EXPECT_EQ((label->*get)(&text), S_OK);
        if (!text.m_str)
            return std::nullopt;
        return std::u16string(text.m_str);
    }
    static Values Read(IDBLabel* label)
    {
        Values v;
        SIZEL extent{};
        EXPECT_EQ(CComQIPtr<IOleObject>(label)->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
        v.cx = extent.cx;
        v.cy = extent.cy;
        // The getters write through pointers to the enum types, so the values pass through locals
        // before they go into the LONG members.
        BorderStyleConstants border{};
        AlignConstants align{};
        EXPECT_EQ(label->get_BorderStyle(&border), S_OK);
        EXPECT_EQ(label->get_Align(&align), S_OK);
        v.border = border;
        v.align = align;
        EXPECT_EQ(label->get_BackColor(&v.back), S_OK);
        EXPECT_EQ(label->get_ForeColor(&v.fore), S_OK);
        v.caption = TextOf(label, &IDBLabel::get_Caption);
        v.field = TextOf(label, &IDBLabel::get_DataField);
        return v;
    }
};

void ExpectSame(const Values& a, const Values& b)
{
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    EXPECT_EQ(a.border, b.border);
    EXPECT_EQ(a.back, b.back);
    EXPECT_EQ(a.fore, b.fore);
    EXPECT_EQ(a.caption, b.caption);
    EXPECT_EQ(a.align, b.align);
    EXPECT_EQ(a.field, b.field);
}

TEST_F(LabelStreamTest, RegisteredAsALabelControlWithItsPagesAndTypes)
{
    CComPtr<IDBLabel> label = NewLabel();
    ASSERT_TRUE(label);
    CComQIPtr<IOleObject> object(label);
    DWORD status = 0;
    ASSERT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    // The registry's MiscStatus entry is checked below for the same number. The two must agree,
    // since a container can read the entry without creating the control.
    EXPECT_EQ(status, 139665u);
    for (const IID* iid :
         {&IID_IViewObjectEx, &IID_IOleInPlaceObjectWindowless, &IID_IOleControl, &IID_IPersistStreamInit,
          &IID_IPersistStorage, &IID_ISpecifyPropertyPages, &IID_IQuickActivate, &IID_IProvideClassInfo2,
          &IID_IConnectionPointContainer, &IID_IDispatch}) {
        CComPtr<IUnknown> answer;
        EXPECT_EQ(label->QueryInterface(*iid, reinterpret_cast<void**>(&answer)), S_OK);
    }
    GUID events{};
    ASSERT_EQ(CComQIPtr<IProvideClassInfo2>(label)->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    EXPECT_EQ(events, DIID__IDBLabelEvents);

    // The colours name the stock colour page, the font the stock font page.
    CAUUID pages{};
    ASSERT_EQ(CComQIPtr<ISpecifyPropertyPages>(label)->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 2u);
    EXPECT_EQ(pages.pElems[0], CLSID_StockColorPage);
    EXPECT_EQ(pages.pElems[1], CLSID_StockFontPage);
    // GetPages allocates the array with the COM task allocator and leaves it to the caller to
    // free.
    CoTaskMemFree(pages.pElems);

    // Names to dispids as the type library has them, arguments included.
    struct Name {
        const char16_t* name;
        DISPID dispid;
    } names[] = {{u"BackColor", -501}, {u"BorderStyle", -504}, {u"Font", -512},
                 {u"ForeColor", -513}, {u"Caption", -518},     {u"Align", 1},
                 {u"DataSource", 2},   {u"DataMember", 3},     {u"DataField", 4}};
    for (const Name& n : names) {
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        DISPID dispid = 0;
        EXPECT_EQ(label->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid), S_OK);
        EXPECT_EQ(dispid, n.dispid);
    }

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"MFDBLabel.DBLabel", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_DBLabel);
    // A value under the class root, or "" when the key or value is missing.
    const auto text = [](const std::string& key, const char* value = nullptr) {
        char buffer[512] = {};
        DWORD size = sizeof buffer;
        HKEY handle = nullptr;
        bool found = RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS;
        if (found) {
            // Without a value name it is enough that the key opens: a key with no default value
            // gives "". A key that does not open, or a named value that is not there, gives
            // "<missing>". The checks for bare subkeys further down depend on this difference.
            found = RegQueryValueEx(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) ==
                    ERROR_SUCCESS ||
                !value;
            RegCloseKey(handle);
        }
        return found ? std::string(buffer) : std::string("<missing>");
    };
    const std::string key = "CLSID\\{04B1E4AF-BFBD-11D2-B495-0000F81A67F4}";
    EXPECT_EQ(text(key), "MF DBLabel Control");
    EXPECT_EQ(text("MFDBLabel.DBLabel\\CurVer"), "MFDBLabel.DBLabel.1");
    EXPECT_EQ(text(key + "\\MiscStatus\\1"), "139665");
    EXPECT_EQ(text(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(text(key + "\\TypeLib"), "{04B1E4A2-BFBD-11D2-B495-0000F81A67F4}");
    for (const char* sub : {"\\Programmable", "\\Control", "\\Insertable"})
        EXPECT_NE(text(key + sub), "<missing>") << sub;
    // The entry holds a module path before the resource number, so only the number is looked for.
    EXPECT_NE(text(key + "\\ToolboxBitmap32").find(", 101"), std::string::npos);
}

TEST_F(LabelStreamTest, StreamsLoadAsDialogsCarryThemAndSaveTheSameBytes)
{
    Values defaults;
    Values dialog{3000, 500, mfdbFlatBorder, 0x0000FF, 0x80000012, u"Firm", mfdbAlignCenter, u"statics.userName"};
    Values empties = defaults;
    empties.caption = u"";
    Values emptyField = defaults;
    emptyField.field = u"";
    Values unlisted = defaults;
    unlisted.border = 7;
    unlisted.align = 5;
    // Versions up to 0x300 load, and 0x301 is refused. The font entry starts at byte 4 + 8 + 3 * 6
    // = 30 and its class id at 32, so a stream cut to 40 bytes ends halfway through the class id.
    struct Case {
        const char* name;
        Bytes bytes;
        HRESULT expected;
        Values values;
    } cases[] = {
        {"a dialog's label", StreamOf(0x300, dialog), S_OK, dialog},
        {"an empty caption and a NULL field", StreamOf(0x300, empties), S_OK, empties},
        {"a NULL caption and an empty field", StreamOf(0x300, emptyField), S_OK, emptyField},
        {"styles beyond the listed ones", StreamOf(0x300, unlisted), S_OK, unlisted},
        {"an older version", StreamOf(0x200, dialog), S_OK, dialog},
        {"a newer version", StreamOf(0x301, dialog), E_FAIL, defaults},
        {"cut inside the font", StreamOf(0x300, dialog).substr(0, 40), E_FAIL, defaults},
    };
    {
        // A new label saves its defaults.
        CComPtr<IDBLabel> label = NewLabel();
        ASSERT_TRUE(label);
        CComQIPtr<IPersistStreamInit>(label)->InitNew();
        EXPECT_EQ(Save(label), StreamOf(0x300, defaults));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<IDBLabel> label = NewLabel();
        ASSERT_TRUE(label);
        CComQIPtr<IPersistStreamInit>(label)->InitNew();
        EXPECT_EQ(Load(label, c.bytes), c.expected);
        // For a stream that must be refused, only the result code is compared.
        if (FAILED(c.expected))
            continue;
        ExpectSame(Read(label), c.values);
        // Saving writes version 0x300 whatever was loaded, so the expected bytes are the input
        // with its first four replaced. The 0x200 stream thus comes back as 0x300 with the rest
        // unchanged.
        EXPECT_EQ(Save(label), Bytes(U32(0x300)) + c.bytes.substr(4));
    }
}

// The label has no Font put by value: a stream's font goes in by reference
// and comes back as the same font.
TEST_F(LabelStreamTest, AFontGoesInByReferenceAndSavesAsTheStandardFont)
{
    // The stream names the font by its class id, so that class must be registered before Load can
    // create the font.
    ASSERT_EQ(activex::RegisterStandardFont(), S_OK);
    CComPtr<IDBLabel> first = NewLabel();
    ASSERT_TRUE(first);
    CComPtr<IFontDisp> font = MakeFont(u"DejaVu Sans", 12);
    ASSERT_EQ(first->putref_Font(font), S_OK);
    Bytes saved = Save(first);
    // Skips the version (4), the extent (8), the border and two colours (6 each) and the font's
    // type tag (2), so the class id starts at byte 32.
    const size_t at = 4 + 8 + 6 + 6 + 6 + 2;
    // Keeps the memcmp below from reading past the end of a short stream.
    ASSERT_GT(saved.size(), at + 16);
    EXPECT_EQ(std::memcmp(saved.data() + at, &CLSID_StdFont, 16), 0);

    CComPtr<IDBLabel> second = NewLabel();
    ASSERT_EQ(Load(second, saved), S_OK);
    CComPtr<IFontDisp> loaded;
    ASSERT_EQ(second->get_Font(&loaded), S_OK);
    ASSERT_TRUE(loaded);
    // Loading makes a new font object, equal in content to the first one. Identical bytes from the
    // second save then show that nothing was lost on the way.
    EXPECT_NE(loaded.p, font.p);
    EXPECT_EQ(CComQIPtr<IFont>(font)->IsEqual(CComQIPtr<IFont>(loaded)), S_OK);
    EXPECT_EQ(Save(second), saved);

    // The same object again changes nothing and leaves the label clean.
    ASSERT_EQ(second->putref_Font(loaded), S_OK);
    // The save just above cleared the dirty flag, so S_FALSE shows that putting back the same font
    // did not set it again.
    EXPECT_EQ(CComQIPtr<IPersistStreamInit>(second)->IsDirty(), S_FALSE);
}

} // namespace
} // namespace mfdblabel::test
