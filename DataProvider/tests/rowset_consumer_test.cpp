// A table read the way the grids and the data-bound controls read it:
// opened by name, its columns and bookmarks, fetched forward and back,
// located by bookmark and by position, found by key, and read through
// accessors of several types.
#include "rowsets_fixture.h"

#include <cstring>

namespace vogprovider::test {
namespace {

// Works on one open rowset of the accounts table. The fixture puts the accounts in as ACC3, ACC1,
// ACC5, ACC2, ACC4, and the tests expect them back in key order, ACC1 to ACC5. ACC1, ACC3 and ACC5
// belong to FIRMA, ACC2 and ACC4 to FIRMB; the expected lists below rest on this.
class RowsetTest : public ConsumerFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base set-up leaves just that function, so without this check
        // the test would go on and try to open a table without a session.
        ASSERT_NO_FATAL_FAILURE(ConsumerFixture::SetUp());
        rowset = Open("VogTrdAccRep");
        ASSERT_TRUE(rowset);
        id = Ordinal(rowset, "trdAccId");
        firm = Ordinal(rowset, "firmId");
        // The accessor binds one column, so the buffer it fills is a single TextCell. Id() must
        // therefore pass a column count of 1 to RowText.
        accessor = TextAccessor(rowset, {id});
    }
    void TearDown() override
    {
        // The rowset has to go before the base class releases the session and uninitialises the
        // data source, because it lives inside both.
        rowset.Release();
        ConsumerFixture::TearDown();
    }
    std::string Id(HROW row) { return RowText(rowset, accessor, row, 1); }
    std::vector<std::string> Ids(const HROW* rows, DBCOUNTITEM count)
    {
        std::vector<std::string> out;
        for (DBCOUNTITEM i = 0; i < count; ++i)
            out.push_back(Id(rows[i]));
        return out;
    }
    // Reads the first five rows from the start and returns the handle of the one whose trdAccId
    // matches, or 0 if there is none. The handle serves as the bookmark: in this table the tests
    // treat the two as the same number. The call moves the next-fetch position to behind the rows
    // read, so a test that depends on that position must restart after it.
    ULONG BookmarkOf(const std::string& account)
    {
        HROW rows[5];
        // A non-null pointer tells GetNextRows to fill the caller's array instead of allocating
        // one, so there is nothing to free here.
        HROW* p = rows;
        DBCOUNTITEM got = 0;
        rowset->RestartPosition(DB_NULL_HCHAPTER);
        rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 5, &got, &p);
        for (DBCOUNTITEM i = 0; i < got; ++i) {
            if (Id(rows[i]) == account)
                return static_cast<ULONG>(rows[i]);
        }
        return 0;
    }

    CComPtr<IRowset> rowset;
    DBORDINAL id = 0, firm = 0;
    HACCESSOR accessor = 0;
};

using Names = std::vector<std::string>;

TEST_F(RowsetTest, OpenedByNameOnlyAsTheCatalogueSpellsIt)
{
    // Open checks the result against the code given, so this line is the whole assertion: a name
    // that differs in case alone is not found.
    Open("voGtrdaccrep", DB_E_NOTABLE);
    // The three refusals differ by which identifier is given: a table ID that is not a name finds
    // no table, an index ID alone finds no index, and neither of them is an argument error.
    DBID guidId{};
    guidId.eKind = DBKIND_GUID_PROPID;
    CComPtr<IUnknown> out;
    EXPECT_EQ(session->OpenRowset(nullptr, &guidId, nullptr, IID_IRowset, 0, nullptr, &out), DB_E_NOTABLE);
    EXPECT_EQ(session->OpenRowset(nullptr, nullptr, &guidId, IID_IRowset, 0, nullptr, &out), DB_E_NOINDEX);
    EXPECT_EQ(session->OpenRowset(nullptr, nullptr, nullptr, IID_IRowset, 0, nullptr, &out), E_INVALIDARG);
    // A refusal carries the provider's error record.
    CComPtr<IErrorInfo> error;
    // GetErrorInfo hands over the thread's current error object and clears it, so it must follow
    // the refused call directly. Another call in between could replace the record.
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    CComBSTR source;
    error->GetSource(&source);
    EXPECT_EQ(com::BstrToAnsi(source), "Vog Data Provider");
    // The interfaces the consumers ask for, and none that would change rows.
    for (const IID* iid : {&IID_IRowsetLocate, &IID_IRowsetScroll, &IID_IRowsetExactScroll, &IID_IRowsetFind,
                           &IID_IRowsetView, &IID_IColumnsRowset, &IID_IConnectionPointContainer, &IID_IRowsetInfo,
                           &IID_IRowsetIdentity, &IID_IChapteredRowset, &IID_IRowsetChapterMember}) {
        CComPtr<IUnknown> p;
        EXPECT_EQ(rowset->QueryInterface(*iid, reinterpret_cast<void**>(&p)), S_OK);
    }
    CComPtr<IUnknown> change;
    // E_NOINTERFACE on IRowsetChange is how a consumer learns that the rowset is read-only.
    EXPECT_EQ(rowset->QueryInterface(IID_IRowsetChange, reinterpret_cast<void**>(&change)), E_NOINTERFACE);
}

TEST_F(RowsetTest, ColumnsStartWithTheBookmarkAndCarryKeyAndReferenceFlags)
{
    CComQIPtr<IColumnsInfo> info(rowset);
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    ASSERT_EQ(info->GetColumnInfo(&count, &columns, &strings), S_OK);
    // The bookmark column comes on top of the six data columns and takes ordinal 0. That makes the
    // index into this array equal to the ordinal, which is why columns[id] and columns[firm] work
    // below.
    ASSERT_EQ(count, 7u);
    EXPECT_EQ(oledb::AnsiFromOle(columns[0].pwszName), "bookmark");
    EXPECT_EQ(columns[0].dwFlags, 0x111u);
    EXPECT_EQ(columns[0].wType, DBTYPE_I4);
    EXPECT_TRUE(oledb::DBIDEquals(columns[0].columnid, DBCOLUMN_BOOKMARK));
    EXPECT_EQ(oledb::AnsiFromOle(columns[id].pwszName), "trdAccId");
    EXPECT_TRUE(columns[id].dwFlags & DBCOLUMNFLAGS_KEYCOLUMN);
    EXPECT_FALSE(columns[firm].dwFlags & DBCOLUMNFLAGS_KEYCOLUMN);
    const DBORDINAL status = Ordinal(rowset, "trdAccStatus");
    // The flag marks a column whose value is a bookmark into another rowset; the lookup through
    // GetReferencedRowset further down follows that reference.
    EXPECT_TRUE(columns[status].dwFlags & DBCOLUMNFLAGS_ISBOOKMARK);
    // Both blocks belong to the caller. The column names point into the strings block, so neither
    // may be freed before the last look at pwszName.
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);

    // Column names are case-sensitive too. The unknown name yields DB_INVALIDCOLUMN while the call
    // as a whole still returns S_OK, so a caller has to look at the ordinals and not just at the
    // result.
    CComBSTR wrongCase("TRDACCID");
    DBID ids[2] = {oledb::NameId(wrongCase.m_str), DBCOLUMN_BOOKMARK};
    DBORDINAL ordinals[2] = {};
    EXPECT_EQ(info->MapColumnIDs(2, ids, ordinals), S_OK);
    EXPECT_EQ(ordinals[0], DB_INVALIDCOLUMN);
    EXPECT_EQ(ordinals[1], 0u);

    // An enumerated column refers to its system table, whose bookmarks are
    // the enumerated values.
    CComPtr<IRowsetLocate> statuses;
    CComQIPtr<IRowsetInfo> rowsetInfo(rowset);
    ASSERT_EQ(rowsetInfo->GetReferencedRowset(status, IID_IRowsetLocate, reinterpret_cast<IUnknown**>(&statuses)),
              S_OK);
    // The enumerated value 0 is passed as it stands as a four-byte bookmark. It is also the value
    // that ACC2 reads for this column in the GetData test.
    ULONG value = 0;
    const BYTE* bookmark = reinterpret_cast<const BYTE*>(&value);
    DBBKMARK length = 4;
    HROW row = 0;
    EXPECT_EQ(statuses->GetRowsByBookmark(DB_NULL_HCHAPTER, 1, &length, &bookmark, &row, nullptr), S_OK);
    // The bookmark is 0 but the handle must not be, so in a system table a row's handle cannot
    // simply be taken for its bookmark, as BookmarkOf does for accounts.
    EXPECT_NE(row, 0u);
    CComPtr<IUnknown> none;
    // An existing column that refers to no other table and an ordinal beyond the last column get
    // different codes.
    EXPECT_EQ(rowsetInfo->GetReferencedRowset(id, IID_IRowset, &none), DB_E_NOTAREFERENCECOLUMN);
    EXPECT_EQ(rowsetInfo->GetReferencedRowset(99, IID_IRowset, &none), DB_E_BADORDINAL);
}

TEST_F(RowsetTest, FetchesForwardAndBackFromTheNextFetchPosition)
{
    // One GetNextRows call: whether to restart first, how many rows to skip, how many to read
    // (negative reads backwards), and what must come back.
    struct Step {
        bool restart;
        DBROWOFFSET offset;
        DBROWCOUNT rows;
        HRESULT result;
        Names ids;
    };
    // Steps without a restart go on from where the one before stopped, so their order matters.
    // After ACC1 to ACC3 the position is behind ACC3; reading one back returns ACC3 and stops in
    // front of it, so the next five asked for yield ACC3 to ACC5 and the end. Straight after a
    // restart, reading backwards finds nothing, while an offset of -1 counts from the end and
    // reaches ACC5. An offset of 1 skips ACC1, and 9 lies beyond the five rows.
    const Step steps[] = {
        {true, 0, 3, S_OK, {"ACC1", "ACC2", "ACC3"}},
        {false, 0, -1, S_OK, {"ACC3"}},
        {false, 0, 5, DB_S_ENDOFROWSET, {"ACC3", "ACC4", "ACC5"}},
        {false, 0, 1, DB_S_ENDOFROWSET, {}},
        {true, 0, -2, DB_S_ENDOFROWSET, {}},
        {true, -1, 1, S_OK, {"ACC5"}},
        {true, 1, 2, S_OK, {"ACC2", "ACC3"}},
        {true, 9, 1, DB_S_ENDOFROWSET, {}},
    };
    for (const Step& s : steps) {
        if (s.restart) {
            ASSERT_EQ(rowset->RestartPosition(DB_NULL_HCHAPTER), S_OK);
        }
        HROW rows[5];
        HROW* p = rows;
        // Starts at a wrong count, so the steps with no rows prove that the call itself writes 0.
        DBCOUNTITEM got = 9;
        EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, s.offset, s.rows, &got, &p), s.result);
        EXPECT_EQ(Ids(rows, got), s.ids) << s.offset << " " << s.rows;
    }
    // Without an array of its own the caller gets one in task memory.
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    // A null pointer asks the provider to allocate the array, which the caller then frees with
    // CoTaskMemFree.
    HROW* allocated = nullptr;
    DBCOUNTITEM got = 0;
    EXPECT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 2, &got, &allocated), S_OK);
    EXPECT_EQ(Ids(allocated, got), (Names{"ACC1", "ACC2"}));
    CoTaskMemFree(allocated);
    HROW bad[] = {allocated ? HROW{1} : 0, 0};
    DBROWSTATUS status[2];
    // The second handle is 0, which no row has. The call reports the trouble with a success code
    // and marks that entry in the status array, so checking the result with FAILED alone would
    // miss it.
    EXPECT_EQ(rowset->ReleaseRows(2, bad, nullptr, nullptr, status), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(status[1], DBROWSTATUS_E_INVALID);
    EXPECT_EQ(rowset->RestartPosition(42), DB_E_BADCHAPTER);
}

TEST_F(RowsetTest, LocatesByBookmarkAndByPosition)
{
    // IRowsetExactScroll derives from IRowsetScroll and IRowsetLocate, so this one pointer reaches
    // the calls of all three.
    CComQIPtr<IRowsetExactScroll> scroll(rowset);
    // The standard bookmarks are one byte long, whereas a row's bookmark has four. The length
    // passed beside a bookmark tells the two kinds apart.
    const BYTE first = DBBMK_FIRST, last = DBBMK_LAST;
    const ULONG third = BookmarkOf("ACC3");
    const BYTE* thirdBytes = reinterpret_cast<const BYTE*>(&third);
    // One GetRowsAt call: the bookmark with its length, the offset from it, the number of rows and
    // what must come back.
    struct At {
        DBBKMARK cb;
        const BYTE* bookmark;
        DBROWOFFSET offset;
        DBROWCOUNT rows;
        HRESULT result;
        Names ids;
    };
    // The bookmarked row itself comes first in either direction: -2 from the last row gives ACC5,
    // then ACC4. An offset of 1 from the first row starts at ACC2. The two refused cases are a
    // one-byte bookmark that is not a standard one and a row's bookmark with the wrong length; for
    // them got stays 0 and the list is empty.
    const At cases[] = {
        {1, &last, 0, 1, S_OK, {"ACC5"}},
        {1, &last, 0, -2, S_OK, {"ACC5", "ACC4"}},
        {1, &first, 1, 2, S_OK, {"ACC2", "ACC3"}},
        {4, thirdBytes, 0, 2, S_OK, {"ACC3", "ACC4"}},
        {4, thirdBytes, 0, -2, S_OK, {"ACC3", "ACC2"}},
        {1, reinterpret_cast<const BYTE*>("\x07"), 0, 1, DB_E_BADBOOKMARK, {}},
        {2, thirdBytes, 0, 1, DB_E_BADBOOKMARK, {}},
    };
    for (const At& c : cases) {
        HROW rows[5];
        HROW* p = rows;
        DBCOUNTITEM got = 0;
        EXPECT_EQ(scroll->GetRowsAt(0, DB_NULL_HCHAPTER, c.cb, c.bookmark, c.offset, c.rows, &got, &p), c.result);
        EXPECT_EQ(Ids(rows, got), c.ids);
    }

    DBCOMPARE comparison = 99;
    EXPECT_EQ(scroll->Compare(DB_NULL_HCHAPTER, 1, &first, 1, &first, &comparison), S_OK);
    EXPECT_EQ(comparison, DBCOMPARE_EQ);
    // A standard bookmark and a row's bookmark compare as merely unequal, with no order between
    // them. Two rows' bookmarks do have an order: ACC3 comes before ACC5, hence DBCOMPARE_LT
    // below.
    EXPECT_EQ(scroll->Compare(DB_NULL_HCHAPTER, 1, &first, 4, thirdBytes, &comparison), S_OK);
    EXPECT_EQ(comparison, DBCOMPARE_NE);
    const ULONG fifth = BookmarkOf("ACC5");
    EXPECT_EQ(scroll->Compare(DB_NULL_HCHAPTER, 4, thirdBytes, 4, reinterpret_cast<const BYTE*>(&fifth), &comparison),
              S_OK);
    EXPECT_EQ(comparison, DBCOMPARE_LT);

    DBCOUNTITEM position = 0, count = 0;
    // Positions count from 1, so ACC3 is at 3 of 5.
    EXPECT_EQ(scroll->GetExactPosition(DB_NULL_HCHAPTER, 4, thirdBytes, &position, &count), S_OK);
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(count, 5u);
    // With a bookmark length of 0 the caller asks for the row count alone, and position must keep
    // the 77 set here.
    position = 77;
    EXPECT_EQ(scroll->GetApproximatePosition(DB_NULL_HCHAPTER, 0, nullptr, &position, &count), S_OK);
    EXPECT_EQ(position, 77u);
    EXPECT_EQ(scroll->GetApproximatePosition(DB_NULL_HCHAPTER, 1, &first, &position, &count), S_OK);
    EXPECT_EQ(position, 1u);

    HROW rows[2];
    HROW* p = rows;
    DBCOUNTITEM got = 0;
    // Half of five rows is 2.5, and the row expected, ACC4, has three rows in front of it. A ratio
    // above one, as in the 2 to 1 below, is refused.
    EXPECT_EQ(scroll->GetRowsAtRatio(0, DB_NULL_HCHAPTER, 1, 2, 1, &got, &p), S_OK);
    EXPECT_EQ(Ids(rows, got), Names{"ACC4"});
    EXPECT_EQ(scroll->GetRowsAtRatio(0, DB_NULL_HCHAPTER, 2, 1, 1, &got, &p), DB_E_BADRATIO);

    DBBKMARK length = 4;
    HROW byBookmark = 0;
    DBHASHVALUE hash = 0;
    // The same row is reached in three ways: its bookmark gives a handle, the hash of the bookmark
    // equals that handle, and the bookmark passed as a handle names the same row.
    EXPECT_EQ(scroll->GetRowsByBookmark(DB_NULL_HCHAPTER, 1, &length, &thirdBytes, &byBookmark, nullptr), S_OK);
    EXPECT_EQ(scroll->Hash(DB_NULL_HCHAPTER, 1, &length, &thirdBytes, &hash, nullptr), S_OK);
    EXPECT_EQ(hash, byBookmark);
    EXPECT_EQ(CComQIPtr<IRowsetIdentity>(rowset)->IsSameRow(byBookmark, third), S_OK);
}

TEST_F(RowsetTest, FindsByKeyAndByTextFromAStartOrTheFetchPosition)
{
    CComQIPtr<IRowsetFind> find(rowset);
    // The binding has a value part at offset 0 and nothing else, so the search value is passed as
    // the address of a BSTR variable. The struct is used again for firmId with just the ordinal
    // changed.
    DBBINDING b{};
    b.iOrdinal = id;
    b.dwPart = DBPART_VALUE;
    b.wType = DBTYPE_BSTR;
    HACCESSOR bstrKey = 0;
    ASSERT_EQ(CComQIPtr<IAccessor>(rowset)->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof(BSTR), &bstrKey, nullptr),
              S_OK);
    b.iOrdinal = firm;
    HACCESSOR bstrFirm = 0;
    ASSERT_EQ(CComQIPtr<IAccessor>(rowset)->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof(BSTR), &bstrFirm, nullptr),
              S_OK);
    const BYTE first = DBBMK_FIRST;
    // One search from the first row: the accessor that names the column, the value, the
    // comparison, the rows wanted and what must come back.
    struct Find {
        HACCESSOR accessor;
        const char* value;
        DBCOMPAREOP op;
        DBROWCOUNT rows;
        HRESULT result;
        Names ids;
    };
    // The comparison finds the first row; the others are simply those that follow it. Asking for
    // two rows of FIRMB thus gives ACC2 and also ACC3, which belongs to FIRMA. Texts compare with
    // case unless DBCOMPAREOPS_CASEINSENSITIVE is added, so "firm" is not the beginning of any
    // firm here. Not equal to ACC2 stops at ACC1 at once.
    const Find cases[] = {
        {bstrKey, "ACC4", DBCOMPAREOPS_EQ, 1, S_OK, {"ACC4"}},
        {bstrKey, "ACC9", DBCOMPAREOPS_EQ, 1, DB_S_ENDOFROWSET, {}},
        {bstrFirm, "FIRMB", DBCOMPAREOPS_EQ, 2, S_OK, {"ACC2", "ACC3"}},
        {bstrFirm, "firmb", DBCOMPAREOPS_EQ | DBCOMPAREOPS_CASEINSENSITIVE, 1, S_OK, {"ACC2"}},
        {bstrFirm, "firm", DBCOMPAREOPS_BEGINSWITH, 1, DB_S_ENDOFROWSET, {}},
        {bstrKey, "ACC2", DBCOMPAREOPS_NE, 1, S_OK, {"ACC1"}},
    };
    for (const Find& c : cases) {
        CComBSTR value(c.value);
        BSTR data = value.m_str;
        HROW rows[2];
        HROW* p = rows;
        DBCOUNTITEM got = 0;
        // The start bookmark makes each case independent of the next-fetch position and so of the
        // cases before it.
        EXPECT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, c.accessor, &data, c.op, 1, &first, 0, c.rows, &got, &p),
                  c.result)
            << c.value;
        EXPECT_EQ(Ids(rows, got), c.ids) << c.value;
    }

    // Without a bookmark the search starts at the next-fetch position and
    // moves it to where it stopped.
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    CComBSTR firmA("FIRMA");
    BSTR data = firmA.m_str;
    HROW rows[2];
    HROW* p = rows;
    DBCOUNTITEM got = 0;
    ASSERT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, bstrFirm, &data, DBCOMPAREOPS_EQ, 0, nullptr, 0, 1, &got, &p), S_OK);
    EXPECT_EQ(Ids(rows, got), Names{"ACC1"});
    // The first search stopped behind ACC1, so this one passes ACC2 and finds ACC3. The position
    // is then behind ACC3, and the backward search after it meets ACC3 again.
    ASSERT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, bstrFirm, &data, DBCOMPAREOPS_EQ, 0, nullptr, 0, 1, &got, &p), S_OK);
    EXPECT_EQ(Ids(rows, got), Names{"ACC3"});
    ASSERT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, bstrFirm, &data, DBCOMPAREOPS_EQ, 0, nullptr, 0, -1, &got, &p), S_OK);
    EXPECT_EQ(Ids(rows, got), Names{"ACC3"});

    // Argument faults.
    HACCESSOR two = TextAccessor(rowset, {id, firm});
    HACCESSOR bookmarkOnly = TextAccessor(rowset, {0});
    EXPECT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, two, &data, DBCOMPAREOPS_EQ, 1, &first, 0, 1, &got, &p),
              DB_E_BADBINDINFO);
    EXPECT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, bookmarkOnly, &data, DBCOMPAREOPS_EQ, 1, &first, 0, 1, &got, &p),
              DB_E_BADORDINAL);
    // An offset of 9 from the first row lies outside the five rows. Here that is an error, whereas
    // GetNextRows answers the same offset with DB_S_ENDOFROWSET.
    EXPECT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, bstrKey, &data, DBCOMPAREOPS_EQ, 1, &first, 9, 1, &got, &p),
              DB_E_BADSTARTPOSITION);
    EXPECT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, 0, &data, DBCOMPAREOPS_EQ, 1, &first, 0, 1, &got, &p), E_INVALIDARG);
}

TEST_F(RowsetTest, GetDataThroughAccessorsOfSeveralTypes)
{
    // The buffer that one GetData call fills through seven bindings. Offsets are taken with
    // offsetof, so members can move freely, but a new member needs a binding of its own.
    struct Layout {
        DBSTATUS strStatus;
        DBLENGTH strLength;
        char str[4];
        BSTR bstr;
        VARIANT variant;
        BYTE bookmark[4];
        LONG bookmarkI4;
        IUnknown* stream;
        DBSTATUS i2Status;
        SHORT i2;
    };
    // Builds a binding with no status or length offset. Those stay 0, so a caller that asks for
    // these parts must set the offsets afterwards.
    auto binding = [](DBORDINAL ordinal, DBTYPE type, size_t value, DBLENGTH max, DBPART part = DBPART_VALUE) {
        DBBINDING b{};
        b.iOrdinal = ordinal;
        b.wType = type;
        b.obValue = value;
        b.cbMaxLen = max;
        b.dwPart = part;
        return b;
    };
    DBBINDING bindings[] = {
        binding(id, DBTYPE_STR, offsetof(Layout, str), 4, DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS),
        binding(id, DBTYPE_BSTR, offsetof(Layout, bstr), sizeof(BSTR)),
        binding(firm, DBTYPE_VARIANT, offsetof(Layout, variant), sizeof(VARIANT)),
        binding(0, DBTYPE_BYTES, offsetof(Layout, bookmark), 4),
        binding(0, DBTYPE_I4, offsetof(Layout, bookmarkI4), 4),
        binding(id, DBTYPE_IUNKNOWN, offsetof(Layout, stream), sizeof(IUnknown*)),
        binding(Ordinal(rowset, "trdAccStatus"), DBTYPE_I2, offsetof(Layout, i2), 2, DBPART_VALUE | DBPART_STATUS),
    };
    // Bindings 0 and 6 ask for more than the value. Left at 0, their offsets would point at the
    // start of Layout. The indexes follow the order of the array above and must change with it.
    bindings[0].obLength = offsetof(Layout, strLength);
    bindings[0].obStatus = offsetof(Layout, strStatus);
    bindings[6].obStatus = offsetof(Layout, i2Status);
    CComQIPtr<IAccessor> accessors(rowset);
    HACCESSOR all = 0;
    ASSERT_EQ(
        accessors->CreateAccessor(DBACCESSOR_ROWDATA, std::size(bindings), bindings, sizeof(Layout), &all, nullptr),
        S_OK);
    const ULONG bookmark = BookmarkOf("ACC2");
    Layout row{};
    VariantInit(&row.variant);
    ASSERT_EQ(rowset->GetData(bookmark, all, &row), S_OK);
    // "ACC2" has four characters, but the four bytes of str must also hold the terminator, so
    // "ACC" arrives with the truncated status. The length still reports the full 4, which tells
    // the caller how much room it needs.
    EXPECT_STREQ(row.str, "ACC");
    EXPECT_EQ(row.strStatus, DBSTATUS_S_TRUNCATED);
    EXPECT_EQ(row.strLength, 4u);
    EXPECT_EQ(com::BstrToAnsi(row.bstr), "ACC2");
    EXPECT_EQ(row.variant.vt, VT_BSTR);
    EXPECT_EQ(com::BstrToAnsi(row.variant.bstrVal), "FIRMB");
    // Read as raw bytes or as a number, column 0 gives the same four-byte bookmark.
    ULONG fromBytes = 0;
    std::memcpy(&fromBytes, row.bookmark, 4);
    EXPECT_EQ(fromBytes, bookmark);
    EXPECT_EQ(static_cast<ULONG>(row.bookmarkI4), bookmark);
    // An enumerated value reads as its number.
    EXPECT_EQ(row.i2Status, DBSTATUS_S_OK);
    EXPECT_EQ(row.i2, 0);
    CComQIPtr<ISequentialStream> stream(row.stream);
    ASSERT_TRUE(stream);
    char text[16] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(text, sizeof text, &read), S_OK);
    EXPECT_STREQ(text, "ACC2");
    // The first read took the four characters there were, so the second finds nothing left and
    // says so with S_FALSE.
    EXPECT_EQ(stream->Read(text, sizeof text, &read), S_FALSE);
    // The caller owns what GetData handed out. The smart pointer holds a reference of its own
    // besides the one in row.stream, so both are released, and the BSTR and the VARIANT are freed
    // as well.
    stream.Release();
    row.stream->Release();
    SysFreeString(row.bstr);
    VariantClear(&row.variant);

    EXPECT_EQ(rowset->GetData(999, all, &row), DB_E_BADROWHANDLE);
    EXPECT_EQ(rowset->GetData(bookmark, 12345, &row), DB_E_BADACCESSORHANDLE);

    // Binding rules, per binding.
    struct Rule {
        DBBINDING binding;
        DBACCESSORFLAGS flags;
        HRESULT result;
        DBBINDSTATUS status;
    };
    DBBINDING providerOwnedBookmark = binding(0, DBTYPE_I4, 0, 4);
    providerOwnedBookmark.dwMemOwner = DBMEMOWNER_PROVIDEROWNED;
    DBBINDING streamAsIStream = binding(id, DBTYPE_IUNKNOWN, 0, 8);
    // The binding keeps a pointer to this object, also in the copy held by rules, so it must live
    // until the loop is done.
    DBOBJECT object{0, IID_IStream};
    streamAsIStream.pObject = &object;
    const Rule rules[] = {
        {binding(0, DBTYPE_I4, 0, 4), DBACCESSOR_ROWDATA, S_OK, DBBINDSTATUS_OK},
        {providerOwnedBookmark, DBACCESSOR_ROWDATA, DB_E_ERRORSOCCURRED, DBBINDSTATUS_BADBINDINFO},
        {streamAsIStream, DBACCESSOR_ROWDATA, DB_E_ERRORSOCCURRED, DBBINDSTATUS_NOINTERFACE},
        {binding(99, DBTYPE_I4, 0, 4), DBACCESSOR_ROWDATA, DB_E_ERRORSOCCURRED, DBBINDSTATUS_BADORDINAL},
        {binding(id, DBTYPE_STR, 0, 4), DBACCESSOR_PASSBYREF | DBACCESSOR_ROWDATA, DB_E_BYREFACCESSORNOTSUPPORTED,
         DBBINDSTATUS_OK},
        {binding(id, DBTYPE_STR, 0, 4), DBACCESSOR_OPTIMIZED, DB_E_BADACCESSORFLAGS, DBBINDSTATUS_OK},
    };
    for (const Rule& r : rules) {
        HACCESSOR h = 0;
        DBBINDSTATUS status = DBBINDSTATUS_OK;
        EXPECT_EQ(accessors->CreateAccessor(r.flags, 1, &r.binding, 8, &h, &status), r.result);
        EXPECT_EQ(status, r.status);
        // A refused accessor leaves h at 0, so there is something to release only after success.
        if (h)
            accessors->ReleaseAccessor(h, nullptr);
    }
}

} // namespace
} // namespace vogprovider::test
