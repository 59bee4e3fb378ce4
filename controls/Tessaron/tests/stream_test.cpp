// The control's property stream as dialog resources carry it: the version,
// then Table, FilterValue, FilterColumn and CompareOp, nothing else.
#include "tessaron_fixture.h"

#include <com/storage.h>
#include <com/stream.h>

namespace tessaron::test {
namespace {

using Bytes = std::string;

// The bytes go out low byte first whatever the machine's own order: Version(0x300) is 00 03 00 00.
// Text and Long reuse it for their four-byte length and value. The braces build the string from a
// list of characters, so zero bytes are kept.
Bytes Version(uint32_t v) { return Bytes{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// A VT_BSTR entry; null: a NULL string.
Bytes Text(const char16_t* text)
{
    // Each entry opens with its variant type in two bytes, low byte first.
    Bytes out{char(VT_BSTR), 0};
    // A NULL string is a length of zero with no characters after it, while an empty one still
    // carries its terminator and has length 2. That difference lets the tests tell the two apart.
    if (!text)
        return out + Bytes(4, '\0');
    std::u16string s(text);
    // The length counts bytes, not characters, and includes the terminator: "userId" gives (6 + 1)
    // * 2 = 14.
    uint32_t count = static_cast<uint32_t>((s.size() + 1) * 2);
    out += Version(count);
    out.append(reinterpret_cast<const char*>(s.c_str()), count);
    return out;
}

// Long(8) is 03 00 08 00 00 00: the type, then the value. The cast to unsigned keeps the bit
// pattern of a negative number.
Bytes Long(int32_t v) { return Bytes{char(VT_I4), 0} + Version(static_cast<uint32_t>(v)); }

class StreamTest : public TessaronFixture {
protected:
    // Hands back the control's own result instead of checking it, since some cases expect the load
    // to fail.
    static HRESULT Load(ITessaron* control, const Bytes& bytes)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream), S_OK);
        return CComQIPtr<IPersistStreamInit>(control)->Load(stream);
    }
    static Bytes Save(ITessaron* control)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        EXPECT_EQ(CComQIPtr<IPersistStreamInit>(control)->Save(stream, TRUE), S_OK);
        Bytes bytes;
        com::StreamContents(stream, bytes);
        return bytes;
    }
    // Takes the getter as a member pointer, so one helper serves the three text properties. A NULL
    // BSTR becomes nullopt and an empty one becomes u"", which keeps them distinct in comparisons.
    static std::optional<std::u16string> Get(ITessaron* control, HRESULT (ITessaron::*get)(BSTR*))
    {
        CComBSTR text;
        EXPECT_EQ((control->*get)(&text), S_OK);
        if (!text.m_str)
            return std::nullopt;
        return std::u16string(text.m_str);
    }
};

TEST_F(StreamTest, StreamsLoadAsDialogsCarryThemAndSaveTheSameBytes)
{
    // The expected properties count only where the load succeeds. In the cut case substr(0, 9)
    // leaves the type (2 bytes), the length (4) and 3 of the 22 bytes that the length promises.
    struct Case {
        const char* name;
        Bytes bytes;
        HRESULT expected;
        std::optional<std::u16string> table, filterValue, filterColumn;
        dbCompareOps op;
    } cases[] = {
        {"a table and a filter", Version(0x300) + Text(u"VogUserRep") + Text(u"TRADER1") + Text(u"userId") + Long(2),
         S_OK, u"VogUserRep", u"TRADER1", u"userId", dbCompareEQ},
        {"NULL against empty texts", Version(0x300) + Text(nullptr) + Text(u"") + Text(nullptr) + Long(8), S_OK,
         std::nullopt, u"", std::nullopt, dbCompareIgnore},
        {"an older version", Version(0x200) + Text(u"VogFirmRep") + Text(nullptr) + Text(u"") + Long(8), S_OK,
         u"VogFirmRep", std::nullopt, u"", dbCompareIgnore},
        {"a newer version", Version(0x301) + Text(u"VogFirmRep") + Text(nullptr) + Text(u"") + Long(8), E_FAIL,
         std::nullopt, std::nullopt, std::nullopt, dbCompareIgnore},
        {"cut inside an entry", Version(0x300) + Text(u"VogFirmRep").substr(0, 9), E_FAIL, std::nullopt, std::nullopt,
         std::nullopt, dbCompareIgnore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<ITessaron> control = NewControl();
        ASSERT_TRUE(control);
        CComQIPtr<IPersistStreamInit>(control)->InitNew();
        EXPECT_EQ(Load(control, c.bytes), c.expected);
        // After a failed load neither the properties nor a second save are checked, only the
        // result code.
        if (FAILED(c.expected))
            continue;
        EXPECT_EQ(Get(control, &ITessaron::get_Table), c.table);
        EXPECT_EQ(Get(control, &ITessaron::get_FilterValue), c.filterValue);
        EXPECT_EQ(Get(control, &ITessaron::get_FilterColumn), c.filterColumn);
        // Starts at a comparison no case expects, so a getter that wrote nothing would be noticed.
        dbCompareOps op = dbCompareLT;
        EXPECT_EQ(control->get_CompareOp(&op), S_OK);
        EXPECT_EQ(op, c.op);
        // Saved again, the stream is the current version of the same values.
        EXPECT_EQ(Save(control), Version(0x300) + c.bytes.substr(4));
    }
}

// A storage holds the same stream as its "Contents", which a second control
// loads from the storage.
TEST_F(StreamTest, AStorageKeepsTheStreamAsItsContents)
{
    CComPtr<ITessaron> control = NewControl();
    ASSERT_TRUE(control);
    CComQIPtr<IPersistStorage> persist(control);
    ASSERT_TRUE(persist);
    CComPtr<IStorage> storage;
    ASSERT_EQ(com::CreateMemoryStorage(&storage), S_OK);
    // A storage object must get InitNew or Load before it is used or saved.
    ASSERT_EQ(persist->InitNew(storage), S_OK);
    ASSERT_EQ(control->put_Table(CComBSTR("VogFirmRep")), S_OK);
    ASSERT_EQ(control->put_CompareOp(dbCompareGE), S_OK);
    // S_OK means there are unsaved changes, S_FALSE that there are none. Saving with TRUE for both
    // "same as load" here is what lets the flag drop.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ASSERT_EQ(persist->Save(storage, TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    CComPtr<IStream> contents;
    ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents), S_OK);
    Bytes bytes;
    ASSERT_EQ(com::StreamContents(contents, bytes), S_OK);
    // The filter value and column were never set, and they are written as NULL strings, not empty
    // ones.
    EXPECT_EQ(bytes, Version(0x300) + Text(u"VogFirmRep") + Text(nullptr) + Text(nullptr) + Long(dbCompareGE));

    CComPtr<ITessaron> second = NewControl();
    ASSERT_TRUE(second);
    ASSERT_EQ(CComQIPtr<IPersistStorage>(second)->Load(storage), S_OK);
    EXPECT_EQ(Get(second, &ITessaron::get_Table), u"VogFirmRep");
    dbCompareOps op = dbCompareLT;
    EXPECT_EQ(second->get_CompareOp(&op), S_OK);
    EXPECT_EQ(op, dbCompareGE);
}

// A value without a column is kept as the one filter value: nothing until a
// column and a comparison come, then the filter.
TEST_F(StreamTest, AFilterValueWithoutAColumnWaitsForOne)
{
    CComPtr<ITessaron> control = Connected("VogUserRep");
    ASSERT_TRUE(control);
    const size_t all = Column(control, "userId").size();
    // With a single row the filtered and unfiltered results could not be told apart.
    ASSERT_GT(all, 1u);
    // Loads into a control that is already connected. The column is empty and the comparison is 8,
    // dbCompareIgnore, so the value alone must not narrow the rows.
    ASSERT_EQ(Load(control, Version(0x300) + Text(u"VogUserRep") + Text(u"TRADER1") + Text(u"") + Long(8)), S_OK);
    EXPECT_EQ(Column(control, "userId").size(), all);
    // The column is now known, but the comparison is still dbCompareIgnore, so every row remains.
    ASSERT_EQ(control->put_FilterColumn(CComBSTR("userId")), S_OK);
    EXPECT_EQ(Column(control, "userId").size(), all);
    // The last missing part: the loaded value takes effect without AddFilter or ApplyFilter being
    // called.
    ASSERT_EQ(control->put_CompareOp(dbCompareEQ), S_OK);
    EXPECT_EQ(Column(control, "userId"), std::vector<std::string>{"TRADER1"});
}

} // namespace
} // namespace tessaron::test
