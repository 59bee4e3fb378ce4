/*
 * Pins the byte format of a property stream: a four-byte version, and entries made of a two-byte
 * VARTYPE followed by the value, low byte first. One table of values and bytes drives both writing
 * and reading, so a change that alters both directions alike still shows. Malformed input must
 * fail and leave the result VT_EMPTY. An object is stored as its CLSID followed by what its own
 * Save writes, and reading one back needs a registered class, which the PropertyStreamObjects
 * fixture provides.
 */
#include <com/atl.h>
#include <com/property_stream.h>

#include "com_fixture.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Contents(IStream* stream)
{
    std::string bytes;
    EXPECT_EQ(com::StreamContents(stream, bytes), S_OK);
    return Bytes(bytes.begin(), bytes.end());
}

CComPtr<IStream> StreamOf(const Bytes& bytes)
{
    CComPtr<IStream> stream;
    EXPECT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream), S_OK);
    return stream;
}

CComPtr<IStream> EmptyStream() { return StreamOf({}); }

struct ValueCase {
    const char* what;
    CComVariant value;
    Bytes bytes;
};

// The callback fills a member of the union while the variant is still empty, and the type is set
// afterwards. Nothing checks that the two agree, so the callback must fill the member that vt
// names.
CComVariant Typed(VARTYPE vt, auto set)
{
    CComVariant v;
    set(v);
    v.vt = vt;
    return v;
}

std::vector<ValueCase> ValueCases()
{
    std::vector<ValueCase> cases;
    // Each byte list starts with the type in two bytes and goes on with the value, low byte first;
    // the I2 value 0x1234 becomes 34 12 after its type.
    cases.push_back({"I4", Typed(VT_I4, [](VARIANT& v) { v.lVal = -2; }), {3, 0, 0xFE, 0xFF, 0xFF, 0xFF}});
    cases.push_back({"UI4", Typed(VT_UI4, [](VARIANT& v) { v.ulVal = 0x80000005u; }), {19, 0, 5, 0, 0, 0x80}});
    cases.push_back({"R4", Typed(VT_R4, [](VARIANT& v) { v.fltVal = 1.0f; }), {4, 0, 0, 0, 0x80, 0x3F}});
    cases.push_back({"BOOL", Typed(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), {11, 0, 0xFF, 0xFF}});
    cases.push_back({"I2", Typed(VT_I2, [](VARIANT& v) { v.iVal = 0x1234; }), {2, 0, 0x34, 0x12}});
    cases.push_back({"R8", Typed(VT_R8, [](VARIANT& v) { v.dblVal = 2.0; }), {5, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}});
    cases.push_back(
        {"CY", Typed(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 15000; }), {6, 0, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}});
    cases.push_back({"DATE", Typed(VT_DATE, [](VARIANT& v) { v.date = 1.5; }), {7, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}});
    cases.push_back({"UI1", Typed(VT_UI1, [](VARIANT& v) { v.bVal = 0xAB; }), {17, 0, 0xAB}});
    // A null string has a count of 0 and nothing after it, while an empty one has a count of 2 for
    // its terminator, so the two stay apart in the stream.
    cases.push_back({"NULL BSTR", Typed(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }), {8, 0, 0, 0, 0, 0}});
    cases.push_back({"empty BSTR", CComVariant(u""), {8, 0, 2, 0, 0, 0, 0, 0}});
    // The count is in bytes and includes the terminator: two characters and a zero, two bytes
    // each, make 6.
    cases.push_back({"BSTR", CComVariant(u"Ab"), {8, 0, 6, 0, 0, 0, 'A', 0, 'b', 0, 0, 0}});
    // A missing object is the type and a CLSID of zeros, 18 bytes in all, with no object data
    // behind it.
    cases.push_back({"no object",
                     Typed(VT_DISPATCH, [](VARIANT& v) { v.pdispVal = nullptr; }),
                     {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    return cases;
}

TEST(PropertyStream, EachTypeIsWrittenAndReadAsItsByteTable)
{
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.what);
        CComPtr<IStream> stream = EmptyStream();
        ASSERT_EQ(com::WritePropertyValue(stream, c.value), S_OK);
        EXPECT_EQ(Contents(stream), c.bytes);
        CComPtr<IStream> input = StreamOf(c.bytes);
        CComVariant back;
        ASSERT_EQ(com::ReadPropertyValue(input, nullptr, &back), S_OK);
        EXPECT_EQ(back.vt, c.value.vt);
        if (c.value.vt == VT_BSTR) {
            // Nullness is compared on its own, because the text comparison below treats a null
            // string as an empty one.
            EXPECT_EQ(back.bstrVal == nullptr, c.value.bstrVal == nullptr);
            EXPECT_EQ(std::u16string(back.bstrVal ? back.bstrVal : u""),
                      std::u16string(c.value.bstrVal ? c.value.bstrVal : u""));
        } else if (c.value.vt == VT_DISPATCH) {
            EXPECT_EQ(back.pdispVal, nullptr);
        } else {
            EXPECT_TRUE(back == c.value);
        }
        // StreamContents gives the whole stream and not just what lies after the read position, so
        // this holds although the entry has been read.
        EXPECT_EQ(Contents(input).size(), c.bytes.size());
    }
}

TEST(PropertyStream, TypesOutsideTheTableAreRefused)
{
    CComPtr<IStream> stream = EmptyStream();
    CComVariant wide = Typed(VT_I8, [](VARIANT& v) { v.llVal = 1; });
    EXPECT_EQ(com::WritePropertyValue(stream, wide), DISP_E_BADVARTYPE);
    // The refusal has to come before the type is written, or the stream would keep half an entry
    // that a reader cannot get past.
    EXPECT_TRUE(Contents(stream).empty());
    CComVariant back;
    EXPECT_EQ(com::ReadPropertyValue(StreamOf({20, 0, 1, 0, 0, 0, 0, 0, 0, 0}), nullptr, &back), E_FAIL);
    EXPECT_EQ(back.vt, VT_EMPTY);
}

TEST(PropertyStream, LengthsBeyondWhatIsLeftFail)
{
    // Each entry breaks one rule. The first claims 6 bytes where 4 are left; the third has a count
    // that fits, but its last unit is 'B' and not zero. The huge count is even, so a check for odd
    // counts does not catch it.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"count beyond the stream", {8, 0, 6, 0, 0, 0, 'A', 0, 0, 0}},
        {"odd count", {8, 0, 3, 0, 0, 0, 'A', 0, 0}},
        {"no terminator", {8, 0, 4, 0, 0, 0, 'A', 0, 'B', 0}},
        {"huge count", {8, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"short count", {8, 0, 2, 0}},
        {"short I4", {3, 0, 1, 2}},
        {"short R8", {5, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"short VARTYPE", {3}},
        {"short CLSID", {9, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CComVariant back;
        EXPECT_EQ(com::ReadPropertyValue(StreamOf(c.bytes), nullptr, &back), E_FAIL);
        // After a failure the caller gets an empty variant and never a value read in part.
        EXPECT_EQ(back.vt, VT_EMPTY);
    }
    char raw[4];
    // Three bytes cannot fill a request for four, and a short read counts as a failure.
    EXPECT_EQ(com::ReadPropertyBytes(StreamOf({1, 2, 3}), raw, sizeof raw), E_FAIL);
}

TEST(PropertyStream, VersionsAboveTheCurrentAreRefused)
{
    CComPtr<IStream> stream = EmptyStream();
    ASSERT_EQ(com::WritePropertyStreamVersion(stream), S_OK);
    EXPECT_EQ(Contents(stream), (Bytes{0, 3, 0, 0}));
    DWORD version = 0;
    EXPECT_EQ(com::ReadPropertyStreamVersion(StreamOf({0, 3, 0, 0}), &version), S_OK);
    EXPECT_EQ(version, 0x300u);
    // An older version is accepted and reported as it stands, so a reader can tell which format it
    // has.
    EXPECT_EQ(com::ReadPropertyStreamVersion(StreamOf({0, 2, 0, 0}), &version), S_OK);
    EXPECT_EQ(version, 0x200u);
    // These bytes are 0x301, just above the 0x300 that is written now.
    EXPECT_EQ(com::ReadPropertyStreamVersion(StreamOf({1, 3, 0, 0}), &version), E_FAIL);
    EXPECT_EQ(com::ReadPropertyStreamVersion(StreamOf({0, 3}), &version), E_FAIL);
}

// A persisted object: one LONG in its own stream.
inline constexpr CLSID CLSID_PersistedNumber = com::MakeGuid("{5B2C7E10-3D41-4F6A-8B9C-0D1E2F3A4B5C}");
// Registered with the same creator as the first id, so when a read declaring it is refused, the
// reason is the mismatch with the stream and not a missing class.
inline constexpr CLSID CLSID_OtherNumber = com::MakeGuid("{5B2C7E11-3D41-4F6A-8B9C-0D1E2F3A4B5C}");
// Counts constructions and is never lowered by a destructor, so it also shows objects that were
// made and dropped again.
int g_created = 0;

class CPersistedNumber : public CComObjectRootEx<CComSingleThreadModel>, public IPersistStreamInit {
public:
    BEGIN_COM_MAP(CPersistedNumber)
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    END_COM_MAP()

    CPersistedNumber() { ++g_created; }

    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_PersistedNumber;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    // Only the four bytes of the number are read, with no type or length before them, and a stream
    // too short for them fails through the helper's result.
    HRESULT Load(IStream* stream) override { return com::ReadPropertyBytes(stream, &number, sizeof number); }
    HRESULT Save(IStream* stream, BOOL) override { return com::WritePropertyBytes(stream, &number, sizeof number); }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT InitNew() override { return S_OK; }

    LONG number = 0;
};

class PropertyStreamObjects : public ComTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last below, so the classes are
        // registered and revoked while it is in force.
        ComTest::SetUp();
        g_created = 0;
        for (const CLSID* clsid : {&CLSID_PersistedNumber, &CLSID_OtherNumber}) {
            CComObject<CComClassFactory>* factory = nullptr;
            ASSERT_EQ(CComObject<CComClassFactory>::CreateInstance(&factory), S_OK);
            factory->SetCreator(&CComCreator<CComObject<CPersistedNumber>>::CreateInstance);
            // The new factory has a count of zero, and hold takes the first reference. When hold
            // goes at the end of the pass, the registration keeps the factory alive.
            CComPtr<IClassFactory> hold(factory);
            DWORD cookie = 0;
            ASSERT_EQ(CoRegisterClassObject(*clsid, hold, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
            // The cookie is the only handle for revoking the registration, so it is kept for
            // TearDown.
            cookies_.push_back(cookie);
        }
    }
    void TearDown() override
    {
        for (DWORD cookie : cookies_)
            EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
        ComTest::TearDown();
    }

    std::vector<DWORD> cookies_;
};

TEST_F(PropertyStreamObjects, AnObjectIsItsClsidAndItsOwnStream)
{
    CComObject<CPersistedNumber>* object = nullptr;
    ASSERT_EQ(CComObject<CPersistedNumber>::CreateInstance(&object), S_OK);
    CComPtr<IUnknown> hold(object->GetUnknown());
    object->number = 0x01020304;
    CComVariant value(hold);
    CComPtr<IStream> stream = EmptyStream();
    ASSERT_EQ(com::WritePropertyValue(stream, value), S_OK);
    Bytes bytes = Contents(stream);
    // Type 13, then the CLSID, then the number. The first three fields of the CLSID are stored low
    // byte first, so 5B2C7E10 becomes 10 7E 2C 5B, while its last eight bytes keep the order of
    // the text. The number 0x01020304 ends the entry as 4, 3, 2, 1.
    Bytes expected{13,   0,    0x10, 0x7E, 0x2C, 0x5B, 0x41, 0x3D, 0x6A, 0x4F, 0x8B,
                   0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C, 4,    3,    2,    1};
    EXPECT_EQ(bytes, expected);

    CComVariant back;
    ASSERT_EQ(com::ReadPropertyValue(StreamOf(bytes), &CLSID_PersistedNumber, &back), S_OK);
    ASSERT_EQ(back.vt, VT_UNKNOWN);
    // One construction for the original and one for the loaded object.
    EXPECT_EQ(g_created, 2);
    // The loaded object saves the same entry again.
    CComPtr<IStream> again = EmptyStream();
    ASSERT_EQ(com::WritePropertyValue(again, back), S_OK);
    EXPECT_EQ(Contents(again), expected);
}

TEST_F(PropertyStreamObjects, OnlyTheDeclaredClassIsCreated)
{
    CComObject<CPersistedNumber>* object = nullptr;
    ASSERT_EQ(CComObject<CPersistedNumber>::CreateInstance(&object), S_OK);
    CComPtr<IUnknown> hold(object->GetUnknown());
    CComPtr<IStream> stream = EmptyStream();
    ASSERT_EQ(com::WritePropertyValue(stream, CComVariant(hold)), S_OK);
    Bytes bytes = Contents(stream);
    // Reset after the original was made, so a zero at the end proves that the refused reads
    // constructed nothing.
    g_created = 0;
    // The first id names a registered class other than the one in the stream, and the null pointer
    // declares no class at all. The cast gives both list elements the same type.
    for (const CLSID* declared : {&CLSID_OtherNumber, static_cast<const CLSID*>(nullptr)}) {
        CComVariant back;
        EXPECT_EQ(com::ReadPropertyValue(StreamOf(bytes), declared, &back), E_FAIL);
        EXPECT_EQ(back.vt, VT_EMPTY);
    }
    EXPECT_EQ(g_created, 0);
    // The object's own stream is checked by the object: a short one fails.
    bytes.pop_back();
    CComVariant back;
    // The class matches this time, but one of the four bytes is gone, so Load fails and its
    // failure must reach the caller without an object.
    EXPECT_EQ(com::ReadPropertyValue(StreamOf(bytes), &CLSID_PersistedNumber, &back), E_FAIL);
    EXPECT_EQ(back.vt, VT_EMPTY);
}

} // namespace
