// The test provider opened by name and read the way the grid and the
// controls read rowsets: columns, fetching both ways, bookmarks, accessors
// of several types and finds.
#include "provider_fixture.h"

#include <oledb/errorrecords.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The tests go through the same COM interfaces a consumer would use, from opening a source by its
// string to reading, locating and finding rows. Most start with Open from the fixture, ask the
// rowset for further interfaces, and compare rows as text. Handles, accessors and returned memory
// are given back within each test, since the fixture's TearDown fails on rows still held. The
// later tests cover the data-link prompt and progress notifications, which act on the source
// before any rowset exists.
class OleDbProvider : public ProviderTest {};

// All strings go through one IDataInitialize, and the store afterwards shows which values reached
// the provider.
TEST_F(OleDbProvider, OpensByNameOrProgIdAndHandsItsPropertiesOver)
{
    struct Case {
        const char* text;
        HRESULT expected;
    } cases[] = {
        {"Provider=Vog Test Provider;Data Source=Exchange;User ID=trader;Password=secret;Test Region=EU", S_OK},
        {"Provider=VogTest.Provider.1;Prompt=NoPrompt", S_OK},
        {"Provider=vogtest.provider;Mode=Read|Share Deny None", S_OK},
        {"Provider=No Such Provider", REGDB_E_CLASSNOTREG},
        {"Data Source=Exchange", E_INVALIDARG},
        {"Provider=VogTest.Provider.1;Unknown Key=1", DB_S_ERRORSOCCURRED},
        {"Provider=VogTest.Provider.1;Prompt=Sometimes", DB_E_ERRORSOCCURRED},
        {"Provider=\"VogTest.Provider.1", E_INVALIDARG},
    };
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(oledb::CreateDataInitialize(&init), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CComPtr<IUnknown> source;
        CComBSTR text(c.text);
        EXPECT_EQ(init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text, IID_IUnknown, &source), c.expected);
        // A source comes back with a warning too: the unknown key gives DB_S_ERRORSOCCURRED and a
        // usable object, while the bad prompt value gives an error and none.
        EXPECT_EQ(source != nullptr, SUCCEEDED(c.expected));
    }
    Store& store = Store::Instance();
    // The store remembers values across the cases: the user, password and region come from the
    // first string, and later ones that don't name them leave them alone.
    EXPECT_EQ(store.InitProperty(DBPROP_AUTH_USERID), "trader");
    EXPECT_EQ(store.InitProperty(DBPROP_AUTH_PASSWORD), "secret");
    EXPECT_EQ(store.InitProperty(0x1000), "EU");
    // "NoPrompt" was turned into its number, 4. The refused "Sometimes" in a later case didn't
    // replace it.
    EXPECT_EQ(store.InitProperty(DBPROP_INIT_PROMPT), "4");
    // The two mode words are combined as bits: read is 1 and share-deny-none is 16, together 17.
    EXPECT_EQ(store.InitProperty(DBPROP_INIT_MODE), "17");
}

TEST_F(OleDbProvider, InitialisationStringComesBackWithoutThePassword)
{
    OpenSession();
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(oledb::CreateDataInitialize(&init), S_OK);
    // Asking for the password makes no difference here: neither the value nor its key appears in
    // either round.
    for (BOOLEAN includePassword : {BOOLEAN{0}, BOOLEAN{1}}) {
        LPOLESTR text = nullptr;
        ASSERT_EQ(init->GetInitializationString(source_, includePassword, &text), S_OK);
        std::string s = oledb::AnsiFromOle(text);
        // The source was opened by its display name, but the string names it by its versioned
        // ProgID.
        EXPECT_EQ(s.rfind("Provider=VogTest.Provider.1;", 0), 0u) << s;
        EXPECT_NE(s.find("User ID=trader"), std::string::npos) << s;
        EXPECT_NE(s.find("Data Source=Exchange"), std::string::npos) << s;
        EXPECT_NE(s.find("Prompt=NoPrompt"), std::string::npos) << s;
        EXPECT_EQ(s.find("secret"), std::string::npos) << s;
        EXPECT_EQ(s.find("Password"), std::string::npos) << s;
        // The string opens the same source again.
        CComPtr<IDBInitialize> again;
        EXPECT_EQ(init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text, IID_IDBInitialize,
                                      reinterpret_cast<IUnknown**>(&again)),
                  S_OK);
        // The string is the caller's to free, and only after the second open, which still reads
        // it.
        CoTaskMemFree(text);
    }
}

TEST_F(OleDbProvider, DataLinkFilesKeepTheString)
{
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(oledb::CreateDataInitialize(&init), S_OK);
    CComBSTR path((roots_->Path() / "exchange.udl").string().c_str());
    CComBSTR text(kOpenString);
    // The last argument is the Win32 creation disposition: 2 is CREATE_ALWAYS and replaces a file.
    ASSERT_EQ(init->WriteStringToStorage(path, text, 2), S_OK);
    // 1 is CREATE_NEW, which must fail because the line above has just made the file.
    EXPECT_NE(init->WriteStringToStorage(path, text, 1), S_OK);
    LPOLESTR loaded = nullptr;
    ASSERT_EQ(init->LoadStringFromStorage(path, &loaded), S_OK);
    // Unlike GetInitializationString, the file keeps the text exactly as given, password included.
    EXPECT_EQ(oledb::AnsiFromOle(loaded), kOpenString);
    CoTaskMemFree(loaded);
    CComBSTR missing((roots_->Path() / "none.udl").string().c_str());
    EXPECT_FALSE(SUCCEEDED(init->LoadStringFromStorage(missing, &loaded)));
}

// Files as a user or another program leaves them: only UTF-16 with the
// "[oledb]" header is a data-link file.
TEST_F(OleDbProvider, DataLinkFilesAreReadOnlyWithTheirHeader)
{
    // Puts the little-endian byte-order mark in front and then copies the code units as they lie
    // in memory, two bytes each, so it relies on a little-endian machine.
    auto utf16 = [](std::u16string_view text) {
        std::string bytes = "\xFF\xFE";
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return bytes;
    };
    constexpr HRESULT kInvalidHeader = static_cast<HRESULT>(0x800300FBu);
    struct Case {
        const char* name;
        std::string bytes;
        HRESULT expected;
        // Only the string line is expected back, without header, comment or line end. A file with
        // a header but no string is valid and gives an empty text.
        std::u16string text;
    } cases[] = {
        {"valid",
         utf16(u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=VogTest.Provider.1;"
               u"Data Source=Exchange\r\n"),
         S_OK, u"Provider=VogTest.Provider.1;Data Source=Exchange"},
        {"header in capitals, no comment, no line end", utf16(u"[OLEDB]\r\nProvider=Vog Test Provider"), S_OK,
         u"Provider=Vog Test Provider"},
        {"header alone", utf16(u"[oledb]\r\n; comment\r\n"), S_OK, u""},
        {"non-ASCII text kept", utf16(u"[oledb]\r\n;\r\nProvider=VogTest.Provider.1;Data Source=Tőzsde\r\n"), S_OK,
         u"Provider=VogTest.Provider.1;Data Source=Tőzsde"},
        {"missing header", utf16(u"; comment\r\nProvider=VogTest.Provider.1\r\n"), kInvalidHeader, u""},
        {"empty", "", kInvalidHeader, u""},
        {"byte-order mark only", "\xFF\xFE", kInvalidHeader, u""},
        {"not UTF-16", "[oledb]\r\n; comment\r\nProvider=VogTest.Provider.1\r\n", kInvalidHeader, u""},
        {"odd length", utf16(u"[oledb]\r\nProvider=VogTest.Provider.1") + "x", kInvalidHeader, u""},
    };
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(oledb::CreateDataInitialize(&init), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = roots_->Path() / "case.udl";
        {
            // The inner block closes the stream, which flushes it; without that the load below
            // could see a short or empty file. Truncating matters because every case reuses the
            // same path.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        CComBSTR path(file.string().c_str());
        // A pointer that is neither null nor valid shows that a failed load really sets the result
        // to null. If it didn't, the check below would fail.
        LPOLESTR loaded = reinterpret_cast<LPOLESTR>(1);
        EXPECT_EQ(init->LoadStringFromStorage(path, &loaded), c.expected);
        if (SUCCEEDED(c.expected)) {
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(std::u16string(loaded), c.text);
        } else {
            EXPECT_EQ(loaded, nullptr);
        }
        CoTaskMemFree(loaded);
    }
}

// Ordinal 0 is the bookmark column, so a table of five columns reports six and the table's own
// columns count from 1.
TEST_F(OleDbProvider, ColumnInformationDescribesBookmarkKeyNullAndEnumerationColumns)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    CComQIPtr<IColumnsInfo> info(rowset);
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    ASSERT_EQ(info->GetColumnInfo(&count, &columns, &strings), S_OK);
    ASSERT_EQ(count, 6u);
    struct Expected {
        const char* name;
        DBTYPE type;
        // The status column carries the bookmark flag as well: its values serve as bookmarks in
        // the enumeration table it refers to. The key and nullable flags follow from what the
        // fixture set on orderId and price.
        DBCOLUMNFLAGS flags;
    } expected[] = {
        {"bookmark", DBTYPE_I4, 0x111},
        {"orderId", DBTYPE_I4, DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_KEYCOLUMN},
        {"side", DBTYPE_STR, 0},
        {"price", DBTYPE_R8, DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_MAYBENULL},
        {"status", DBTYPE_I4, DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISBOOKMARK},
        {"created", DBTYPE_DBTIMESTAMP, DBCOLUMNFLAGS_ISFIXEDLENGTH},
    };
    for (DBORDINAL i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(oledb::AnsiFromOle(columns[i].pwszName), expected[i].name);
        EXPECT_EQ(columns[i].iOrdinal, i);
        EXPECT_EQ(columns[i].wType, expected[i].type);
        EXPECT_EQ(columns[i].dwFlags, expected[i].flags);
    }
    EXPECT_TRUE(oledb::DBIDEquals(columns[0].columnid, DBCOLUMN_BOOKMARK));

    OLECHAR side[] = u"side";
    OLECHAR nothing[] = u"nothing";
    DBID ids[] = {oledb::NameId(side), DBCOLUMN_BOOKMARK, oledb::NameId(nothing)};
    DBORDINAL ordinals[3] = {};
    // Two of the three identifiers are found, so the call gives a warning: the good ordinals are
    // filled in and the unknown name gets DB_INVALIDCOLUMN.
    EXPECT_EQ(info->MapColumnIDs(3, ids, ordinals), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(ordinals[0], 2u);
    EXPECT_EQ(ordinals[1], 0u);
    EXPECT_EQ(ordinals[2], DB_INVALIDCOLUMN);
    // The structures and the names are two separate allocations, and the names are needed until
    // here because the structures point into them.
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
}

// The steps share one rowset and build on each other: a step without restart continues where the
// one before it stopped, so their order can't be changed.
TEST_F(OleDbProvider, FetchesForwardBackwardAndFromTheEnd)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    TextAccessor a = MakeTextAccessor(rowset, {1});
    using Rows = std::vector<std::string>;
    struct Step {
        bool restart;
        // The offset skips rows before fetching, and a negative count then fetches backwards. With
        // three rows, skipping 3 from the start lands exactly on the end and gives an empty
        // DB_S_ENDOFROWSET; skipping 4 goes past it and is a bad start position. Stepping back
        // from before the first row is refused in the same way.
        DBROWOFFSET offset;
        DBROWCOUNT count;
        HRESULT hr;
        Rows rows;
    } steps[] = {
        {true, 0, 2, S_OK, {"10", "20"}},
        {false, 0, 2, DB_S_ENDOFROWSET, {"30"}},
        {false, 0, -1, S_OK, {"30"}}, // turning round gives the last row again
        {false, 0, -5, DB_S_ENDOFROWSET, {"20", "10"}},
        {false, -1, 1, DB_E_BADSTARTPOSITION, {}},
        {true, -1, 1, S_OK, {"30"}}, // from the start, backwards is from the end
        {true, 0, -2, S_OK, {"30", "20"}},
        {true, 1, 1, S_OK, {"20"}},
        {true, 3, 1, DB_S_ENDOFROWSET, {}},
        {true, 4, 1, DB_E_BADSTARTPOSITION, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.restart << " " << s.offset << " " << s.count);
        if (s.restart)
            rowset->RestartPosition(DB_NULL_HCHAPTER);
        HRESULT hr = S_OK;
        EXPECT_EQ(Fetch(rowset, a, s.offset, s.count, &hr), s.rows);
        EXPECT_EQ(hr, s.hr);
    }
    // Into the caller's own array.
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    // A non-null array pointer makes the rowset fill the caller's memory, so there is nothing to
    // free afterwards, only handles to release.
    HROW mine[3] = {};
    HROW* rows = mine;
    DBCOUNTITEM obtained = 0;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 3, &obtained, &rows), S_OK);
    EXPECT_EQ(rows, mine);
    // Three rows are held, which also shows that the fetches above gave all of theirs back.
    EXPECT_EQ(Store::Instance().HeldRows(), 3u);
    DBROWSTATUS status[4] = {};
    HROW again[4] = {mine[0], mine[1], mine[2], 999999};
    // One bad handle among four doesn't stop the others: the three real rows are released, the
    // call gives a warning, and only the last status is checked as invalid.
    EXPECT_EQ(rowset->ReleaseRows(4, again, nullptr, nullptr, status), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(status[3], DBROWSTATUS_E_INVALID);
    Release(rowset, a.handle);
}

TEST_F(OleDbProvider, LocatesRowsByBookmark)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    // One interface serves the whole test, because exact scrolling inherits locating, comparing
    // and approximate positions.
    CComQIPtr<IRowsetExactScroll> locate(rowset);
    ASSERT_TRUE(locate);
    TextAccessor a = MakeTextAccessor(rowset, {1});
    // The standard bookmarks are one byte long, and that length sets them apart from the four-byte
    // bookmarks of real rows.
    BYTE first = DBBMK_FIRST, last = DBBMK_LAST;
    // Fetches relative to a bookmark and returns the rows as text. TakeRows also releases them, so
    // the calls below leave nothing held, even where an error gives no rows.
    auto at = [&](DBBKMARK cb, const BYTE* bm, DBROWOFFSET offset, DBROWCOUNT count, HRESULT expected) {
        DBCOUNTITEM obtained = 0;
        HROW* rows = nullptr;
        EXPECT_EQ(locate->GetRowsAt(0, DB_NULL_HCHAPTER, cb, bm, offset, count, &obtained, &rows), expected);
        return TakeRows(rowset, a, obtained, rows);
    };
    const BYTE* b20 = reinterpret_cast<const BYTE*>(&bm20_);
    LONG unknown = 987654;
    using Rows = std::vector<std::string>;
    EXPECT_EQ(at(1, &first, 0, 2, S_OK), (Rows{"10", "20"}));
    EXPECT_EQ(at(1, &last, 0, 1, S_OK), (Rows{"30"}));
    EXPECT_EQ(at(1, &last, 0, -2, S_OK), (Rows{"30", "20"}));
    // From order 20, one row on is 30, and it is the only one left of the five asked for. The rows
    // that exist are returned together with the warning.
    EXPECT_EQ(at(4, b20, 1, 5, DB_S_ENDOFROWSET), (Rows{"30"}));
    EXPECT_EQ(at(4, b20, -1, 1, S_OK), (Rows{"10"}));
    // Going past the end from a bookmark is only the end of the rowset, whereas GetNextRows
    // refuses such an offset as a bad start position.
    EXPECT_EQ(at(4, b20, 5, 1, DB_S_ENDOFROWSET), Rows{});
    EXPECT_EQ(at(4, reinterpret_cast<const BYTE*>(&unknown), 0, 1, DB_E_BADBOOKMARK), Rows{});

    DBCOMPARE comparison = 0;
    // The answer says that order 10 lies before order 20 in the rowset.
    EXPECT_EQ(locate->Compare(DB_NULL_HCHAPTER, 4, reinterpret_cast<const BYTE*>(&bm10_), 4, b20, &comparison), S_OK);
    EXPECT_EQ(comparison, DBCOMPARE_LT);
    EXPECT_EQ(locate->Compare(DB_NULL_HCHAPTER, 1, &first, 1, &first, &comparison), S_OK);
    EXPECT_EQ(comparison, DBCOMPARE_EQ);

    DBCOUNTITEM position = 0, rows = 0;
    EXPECT_EQ(locate->GetExactPosition(DB_NULL_HCHAPTER, 4, b20, &position, &rows), S_OK);
    // Positions count from 1, so order 20 is number 2 of 3.
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(locate->GetApproximatePosition(DB_NULL_HCHAPTER, 1, &first, &position, &rows), S_OK);
    EXPECT_EQ(position, 1u);

    DBCOUNTITEM obtained = 0;
    HROW* fetched = nullptr;
    // One third of the way through three rows skips one row, so the fetch starts at the second,
    // order 20.
    EXPECT_EQ(locate->GetRowsAtRatio(0, DB_NULL_HCHAPTER, 1, 3, 1, &obtained, &fetched), S_OK);
    EXPECT_EQ(RowText(rowset, a, fetched[0]), "20");
    rowset->ReleaseRows(obtained, fetched, nullptr, nullptr, nullptr);
    CoTaskMemFree(fetched);
    // A ratio of 3/2 would lie beyond the end and is refused instead of being cut down to the last
    // row.
    EXPECT_EQ(locate->GetRowsAtRatio(0, DB_NULL_HCHAPTER, 3, 2, 1, &obtained, &fetched), DB_E_BADRATIO);

    const BYTE* marks[] = {b20, reinterpret_cast<const BYTE*>(&unknown)};
    DBBKMARK sizes[] = {4, 4};
    HROW handles[2] = {};
    DBROWSTATUS status[2] = {};
    // Each bookmark gets its own status: the first yields a handle although the second is unknown.
    EXPECT_EQ(locate->GetRowsByBookmark(DB_NULL_HCHAPTER, 2, sizes, marks, handles, status), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(RowText(rowset, a, handles[0]), "20");
    EXPECT_EQ(status[1], DBROWSTATUS_E_INVALID);
    // The count is 1 because only the first handle is real; the second bookmark gave no row.
    rowset->ReleaseRows(1, handles, nullptr, nullptr, nullptr);
    Release(rowset, a.handle);
}

// One accessor reads the same row into unlike types at once, with the side column bound twice:
// once as a BSTR and once as a buffer that is too short.
TEST_F(OleDbProvider, AccessorsOfSeveralTypes)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    struct alignas(8) Buffer {
        // This member lies at offset 0, which bind takes to mean "not bound" for a status or
        // length. Those parts must therefore never be the first member.
        BSTR side;
        VARIANT price;
        SHORT id;
        BYTE bookmark[4];
        DBTIMESTAMP created;
        char shortSide[3];
        DBSTATUS priceStatus, shortStatus, statusStatus;
        DBLENGTH shortLength;
        LONG status;
    };
    auto bind = [](DBORDINAL ordinal, DBTYPE type, DBBYTEOFFSET value, DBLENGTH max, DBBYTEOFFSET status = 0,
                   DBBYTEOFFSET length = 0) {
        DBBINDING b{};
        b.iOrdinal = ordinal;
        b.wType = type;
        b.obValue = value;
        b.cbMaxLen = max;
        b.obStatus = status;
        b.obLength = length;
        // The value is always bound; status and length are bound only where an offset is given.
        b.dwPart = DBPART_VALUE | (status ? DBPART_STATUS : 0) | (length ? DBPART_LENGTH : 0);
        return b;
    };
    DBBINDING bindings[] = {
        bind(2, DBTYPE_BSTR, offsetof(Buffer, side), sizeof(BSTR)),
        bind(3, DBTYPE_VARIANT, offsetof(Buffer, price), sizeof(VARIANT), offsetof(Buffer, priceStatus)),
        bind(1, DBTYPE_I2, offsetof(Buffer, id), 2),
        bind(0, DBTYPE_BYTES, offsetof(Buffer, bookmark), 4),
        bind(5, DBTYPE_DBTIMESTAMP, offsetof(Buffer, created), sizeof(DBTIMESTAMP)),
        bind(2, DBTYPE_STR, offsetof(Buffer, shortSide), 3, offsetof(Buffer, shortStatus),
             offsetof(Buffer, shortLength)),
        bind(4, DBTYPE_I4, offsetof(Buffer, status), 4, offsetof(Buffer, statusStatus)),
    };
    CComQIPtr<IAccessor> accessor(rowset);
    HACCESSOR handle = 0;
    // One status per binding, so the array must be as long as the bindings.
    DBBINDSTATUS status[std::size(bindings)] = {};
    ASSERT_EQ(
        accessor->CreateAccessor(DBACCESSOR_ROWDATA, std::size(bindings), bindings, sizeof(Buffer), &handle, status),
        S_OK);
    DBCOUNTITEM obtained = 0;
    HROW* rows = nullptr;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 2, &obtained, &rows), S_OK);

    // Zeroing the buffer gives parts that a failed read might leave untouched a known value.
    Buffer first{};
    ASSERT_EQ(rowset->GetData(rows[0], handle, &first), S_OK);
    EXPECT_EQ(com::BstrToAnsi(first.side), "Buy");
    EXPECT_EQ(first.price.vt, VT_R8);
    EXPECT_EQ(first.price.dblVal, 99.25);
    EXPECT_EQ(first.id, 10);
    LONG bookmark = 0;
    // The bookmark was bound as raw bytes, so it is copied into a LONG before it is compared with
    // the one the insert returned.
    std::memcpy(&bookmark, first.bookmark, 4);
    EXPECT_EQ(bookmark, bm10_);
    // The stored date 46000.5 falls in 2025, and its half day is hour 12.
    EXPECT_EQ(first.created.year, 2025);
    EXPECT_EQ(first.created.hour, 12);
    // Three bytes hold two characters and the terminator, so "Buy" is cut to "Bu".
    EXPECT_STREQ(first.shortSide, "Bu");
    EXPECT_EQ(first.shortStatus, DBSTATUS_S_TRUNCATED);
    // The length is that of the whole value, 3, and not of the 2 characters that fitted. A
    // consumer can learn from it how large a buffer it needs.
    EXPECT_EQ(first.shortLength, 3u);
    EXPECT_EQ(first.status, 1);
    // Each GetData hands out a new string and a new VARIANT that belong to the caller, so both are
    // freed before the next row is read into another buffer.
    SysFreeString(first.side);
    VariantClear(&first.price);

    Buffer second{};
    ASSERT_EQ(rowset->GetData(rows[1], handle, &second), S_OK);
    EXPECT_EQ(second.priceStatus, DBSTATUS_S_ISNULL);
    // For a VARIANT a null shows twice, in the status and as VT_NULL inside the value. Such a
    // value owns nothing, so only the string needs freeing.
    EXPECT_EQ(second.price.vt, VT_NULL);
    SysFreeString(second.side);

    // The row is real and the accessor isn't; the next line swaps the two, so each error code is
    // tied to its own argument.
    EXPECT_EQ(rowset->GetData(rows[0], 4242, &second), DB_E_BADACCESSORHANDLE);
    EXPECT_EQ(rowset->GetData(123456, handle, &second), DB_E_BADROWHANDLE);
    rowset->ReleaseRows(obtained, rows, nullptr, nullptr, nullptr);
    CoTaskMemFree(rows);

    DBACCESSORFLAGS flags = 0;
    DBCOUNTITEM count = 0;
    DBBINDING* copy = nullptr;
    ASSERT_EQ(accessor->GetBindings(handle, &flags, &count, &copy), S_OK);
    EXPECT_EQ(count, std::size(bindings));
    // The bindings come back in the order given: index 3 is the bookmark. They are a copy the
    // caller frees, separate from the accessor itself.
    EXPECT_EQ(copy[3].wType, DBTYPE_BYTES);
    CoTaskMemFree(copy);
    EXPECT_EQ(accessor->ReleaseAccessor(handle, nullptr), S_OK);

    // The first two fail in the binding and report why in its status. The last two fail on the
    // flags, before any binding is blamed, so their status stays DBBINDSTATUS_OK.
    struct Refused {
        DBBINDING binding;
        DBACCESSORFLAGS flags;
        HRESULT hr;
        DBBINDSTATUS status;
    } refused[] = {
        {bind(9, DBTYPE_I4, 0, 4), DBACCESSOR_ROWDATA, DB_E_ERRORSOCCURRED, DBBINDSTATUS_BADORDINAL},
        {bind(5, DBTYPE_I4, 0, 4), DBACCESSOR_ROWDATA, DB_E_ERRORSOCCURRED, DBBINDSTATUS_UNSUPPORTEDCONVERSION},
        {bind(1, DBTYPE_I4, 0, 4), DBACCESSOR_ROWDATA | DBACCESSOR_PASSBYREF, DB_E_BYREFACCESSORNOTSUPPORTED,
         DBBINDSTATUS_OK},
        {bind(1, DBTYPE_I4, 0, 4), DBACCESSOR_PARAMETERDATA, DB_E_BADACCESSORFLAGS, DBBINDSTATUS_OK},
    };
    for (Refused& r : refused) {
        // A made-up handle, to show that a refused accessor leaves the null handle and not the old
        // value.
        HACCESSOR h = 77;
        DBBINDSTATUS s = DBBINDSTATUS_OK;
        EXPECT_EQ(accessor->CreateAccessor(r.flags, 1, &r.binding, 8, &h, &s), r.hr);
        EXPECT_EQ(s, r.status);
        EXPECT_EQ(h, DB_NULL_HACCESSOR);
    }
}

// The rows in order are 10 "Buy", 20 "buy" and 30 "Sell". The expected ids follow from that order,
// the operator's treatment of case, and where the search starts.
TEST_F(OleDbProvider, FindsRowsFromABookmarkOrTheFetchPosition)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    CComQIPtr<IRowsetFind> find(rowset);
    CComQIPtr<IAccessor> accessor(rowset);
    // The value sits at offset 0 of a buffer that is just one BSTR, so the address of a BSTR
    // variable can be passed as the whole search buffer.
    DBBINDING b{};
    b.iOrdinal = 2;
    b.wType = DBTYPE_BSTR;
    b.cbMaxLen = sizeof(BSTR);
    b.dwPart = DBPART_VALUE;
    HACCESSOR handle = 0;
    ASSERT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof(BSTR), &handle, nullptr), S_OK);
    TextAccessor ids = MakeTextAccessor(rowset, {1});
    BYTE first = DBBMK_FIRST, last = DBBMK_LAST;
    struct Case {
        const char* value;
        DBCOMPAREOP op;
        const BYTE* bookmark;
        // The offset skips rows before the search begins: from the first row, 1 passes order 10,
        // so "BU" without regard to case finds 20. An offset of 3 passes all rows and is refused.
        DBROWOFFSET offset;
        // The sign gives the direction: from the last row backwards, "B" with case skips "Sell"
        // and "buy" and finds order 10.
        DBROWCOUNT rows;
        HRESULT hr;
        // An empty text means that no row is expected. Without a case flag, equality is exact, so
        // "buy" finds 20 and not 10.
        const char* found;
    } cases[] = {
        {"buy", DBCOMPAREOPS_EQ, &first, 0, 1, S_OK, "20"},
        {"buy", DBCOMPAREOPS_EQ | DBCOMPAREOPS_CASEINSENSITIVE, &first, 0, 1, S_OK, "10"},
        {"BU", DBCOMPAREOPS_BEGINSWITH | DBCOMPAREOPS_CASEINSENSITIVE, &first, 1, 1, S_OK, "20"},
        {"B", DBCOMPAREOPS_BEGINSWITH | DBCOMPAREOPS_CASESENSITIVE, &last, 0, -1, S_OK, "10"},
        {"ell", DBCOMPAREOPS_CONTAINS, &first, 0, 1, S_OK, "30"},
        {"Buy", DBCOMPAREOPS_NE, &first, 0, 1, S_OK, "20"},
        {"Hold", DBCOMPAREOPS_EQ, &first, 0, 1, DB_S_ENDOFROWSET, ""},
        {"Buy", DBCOMPAREOPS_EQ, &first, 3, 1, DB_E_BADSTARTPOSITION, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CComBSTR value(c.value);
        // FindNextRow gets the address of this pointer; the string itself stays with value, which
        // frees it at the end of each round.
        BSTR raw = value.m_str;
        DBCOUNTITEM obtained = 0;
        HROW* rows = nullptr;
        EXPECT_EQ(
            find->FindNextRow(DB_NULL_HCHAPTER, handle, &raw, c.op, 1, c.bookmark, c.offset, c.rows, &obtained, &rows),
            c.hr);
        EXPECT_EQ(obtained, *c.found ? 1u : 0u);
        if (obtained) {
            EXPECT_EQ(RowText(rowset, ids, rows[0]), c.found);
            rowset->ReleaseRows(obtained, rows, nullptr, nullptr, nullptr);
        }
        CoTaskMemFree(rows);
    }
    // Without a bookmark the search starts at, and moves, the fetch position.
    CComBSTR buy("Buy");
    BSTR raw = buy.m_str;
    DBCOUNTITEM obtained = 0;
    HROW* rows = nullptr;
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    // A bookmark length of 0 with a null pointer selects the fetch position. The search finds
    // order 10 and leaves the position behind it, so the next plain fetch gives 20.
    ASSERT_EQ(find->FindNextRow(DB_NULL_HCHAPTER, handle, &raw, DBCOMPAREOPS_EQ, 0, nullptr, 0, 1, &obtained, &rows),
              S_OK);
    rowset->ReleaseRows(obtained, rows, nullptr, nullptr, nullptr);
    CoTaskMemFree(rows);
    EXPECT_EQ(Fetch(rowset, ids, 0, 1), std::vector<std::string>{"20"});
    Release(rowset, handle);
    Release(rowset, ids.handle);
}

// A consumer uses this to show a status as its name: it takes the number from the order and looks
// it up in the referenced rowset.
TEST_F(OleDbProvider, EnumerationColumnsReferenceTheirSystemTable)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    CComQIPtr<IRowsetInfo> info(rowset);
    CComPtr<IRowsetLocate> statuses;
    ASSERT_EQ(info->GetReferencedRowset(4, IID_IRowsetLocate, reinterpret_cast<IUnknown**>(&statuses)), S_OK);
    TextAccessor a = MakeTextAccessor(statuses, {1, 2});
    // The enumeration value is itself the bookmark, so 2 leads straight to "Cancelled" without a
    // search. The length 4 passed below is the size of this LONG.
    LONG value = 2;
    DBCOUNTITEM obtained = 0;
    HROW* rows = nullptr;
    ASSERT_EQ(statuses->GetRowsAt(0, DB_NULL_HCHAPTER, 4, reinterpret_cast<BYTE*>(&value), 0, 1, &obtained, &rows),
              S_OK);
    EXPECT_EQ(RowText(statuses, a, rows[0]), "2|Cancelled");
    statuses->ReleaseRows(obtained, rows, nullptr, nullptr, nullptr);
    CoTaskMemFree(rows);
    Release(statuses, a.handle);

    CComPtr<IUnknown> other;
    // Ordinal 2 exists but refers to nothing, while 9 doesn't exist at all; the two get different
    // errors.
    EXPECT_EQ(info->GetReferencedRowset(2, IID_IRowset, &other), DB_E_NOTAREFERENCECOLUMN);
    EXPECT_EQ(info->GetReferencedRowset(9, IID_IRowset, &other), DB_E_BADORDINAL);
    // Ordinal 0, the bookmark column, refers to the rowset itself, so the same object comes back
    // under another interface.
    EXPECT_EQ(info->GetReferencedRowset(0, IID_IRowset, &other), S_OK);
    EXPECT_TRUE(other.IsEqualObject(rowset));
}

TEST_F(OleDbProvider, UnknownTablesFailWithErrorRecords)
{
    CComPtr<IRowset> rowset;
    EXPECT_EQ(Open("VogNoSuchRep", rowset), DB_E_NOTABLE);
    // The result code alone can't say which table was meant. The description is taken straight
    // after the failed call and must name it.
    oledb::ErrorText text = oledb::DescribeError(DB_E_NOTABLE);
    EXPECT_EQ(text.description, "The table \"VogNoSuchRep\" is not in the catalogue.");
}

} // namespace

namespace {

// The prompt is a replaceable function, so the test plays the user: first with none installed,
// then accepting, then cancelling.
TEST_F(OleDbProvider, DataLinkPromptOpensTheSourceItsStringNames)
{
    // Created as the property page creates it: for IDataInitialize first.
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(
        CoCreateInstance(CLSID_DataLinks, nullptr, CLSCTX_ALL, IID_IDataInitialize, reinterpret_cast<void**>(&init)),
        S_OK);
    CComQIPtr<IDBPromptInitialize> links(init);
    ASSERT_TRUE(links);
    CComPtr<IUnknown> source;
    // No prompt installed answers as a cancelled one.
    EXPECT_EQ(links->PromptDataSource(nullptr, nullptr, DBPROMPTOPTIONS_PROPERTYSHEET, 0, nullptr, nullptr,
                                      IID_IDBInitialize, &source),
              S_FALSE);
    EXPECT_EQ(source, nullptr);
    // The functions below hold these variables by reference, so none may stay installed once the
    // test returns.
    std::string shown;
    HWND parentSeen = nullptr;
    DBPROMPTOPTIONS optionsSeen = 0;
    HWND parent = reinterpret_cast<HWND>(0x1234);
    // The text goes both ways: it arrives as the string to start from and leaves as the user's
    // choice. Returning true accepts it.
    oledb::SetDataLinkPrompt([&](HWND window, DBPROMPTOPTIONS options, std::string& text) {
        shown = text;
        parentSeen = window;
        optionsSeen = options;
        text = kOpenString;
        return true;
    });
    ASSERT_EQ(links->PromptDataSource(nullptr, parent, DBPROMPTOPTIONS_WIZARDSHEET, 0, nullptr, nullptr,
                                      IID_IDBProperties, &source),
              S_OK);
    // No source was passed in, so the prompt started from an empty string. The window and options
    // must arrive unchanged.
    EXPECT_EQ(shown, "");
    EXPECT_EQ(parentSeen, parent);
    EXPECT_EQ(optionsSeen, DBPROMPTOPTIONS_WIZARDSHEET);
    EXPECT_TRUE(CComQIPtr<IDBProperties>(source));
    // The same object gives the new source's string back, without its password.
    LPOLESTR text = nullptr;
    ASSERT_EQ(init->GetInitializationString(source, FALSE, &text), S_OK);
    std::string string = oledb::AnsiFromOle(text);
    CoTaskMemFree(text);
    EXPECT_NE(string.find("User ID=trader"), std::string::npos) << string;
    EXPECT_EQ(string.find("secret"), std::string::npos) << string;
    EXPECT_EQ(string.find("Password"), std::string::npos) << string;
    // Edited again, the prompt starts from the source's string (without its
    // password); cancelled, it leaves the source as it was.
    oledb::SetDataLinkPrompt([&](HWND, DBPROMPTOPTIONS, std::string& text) {
        shown = text;
        return false;
    });
    // The argument takes an object in and may put another in its place, so a smart pointer must
    // not own it during the call. From here on the reference is held by hand.
    IUnknown* existing = source.Detach();
    IUnknown* const before = existing;
    EXPECT_EQ(links->PromptDataSource(nullptr, nullptr, DBPROMPTOPTIONS_PROPERTYSHEET, 0, nullptr, nullptr,
                                      IID_IDBInitialize, &existing),
              S_FALSE);
    ASSERT_EQ(existing, before);
    // Gives back the reference that Detach took over. A source left alive here would outlive the
    // fixture's COM scope.
    existing->Release();
    EXPECT_NE(shown.find("User ID=trader"), std::string::npos);
    EXPECT_EQ(shown.find("secret"), std::string::npos);
    // The prompt is shared by the whole process; left in place, it would write to variables that
    // are gone.
    oledb::SetDataLinkPrompt(nullptr);
}

} // namespace

namespace {

// Notification sink for the test below: it notes each progress call as a line of text and answers
// the other calls with success.
class CProgress : public CComObjectRootEx<CComSingleThreadModel>, public IDBAsynchNotify {
public:
    // AtlAdvise asks the sink for the interface it is to be called on, and that request is
    // answered from this map.
    BEGIN_COM_MAP(CProgress)
    COM_INTERFACE_ENTRY(IDBAsynchNotify)
    END_COM_MAP()

    HRESULT OnLowResource(DB_DWRESERVE) override { return S_OK; }
    HRESULT OnProgress(HCHAPTER, DBASYNCHOP, DBCOUNTITEM ulProgress, DBCOUNTITEM ulProgressMax, DBASYNCHPHASE,
                       LPOLESTR pwszStatusText) override
    {
        // The form is "done/total text", so one comparison checks the counters, the wording and
        // the order of the calls.
        texts.push_back(std::to_string(ulProgress) + "/" + std::to_string(ulProgressMax) + " " +
                        oledb::AnsiFromOle(pwszStatusText));
        return S_OK;
    }
    HRESULT OnStop(HCHAPTER, DBASYNCHOP, HRESULT, LPOLESTR) override { return S_OK; }

    std::vector<std::string> texts;
};

// The source is opened here without the fixture's OpenSession, because the sink must be connected
// before Initialize runs.
TEST_F(OleDbProvider, InitialisationReportsEachTableLoading)
{
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(oledb::CreateDataInitialize(&init), S_OK);
    CComPtr<IDBInitialize> source;
    CComBSTR text(kOpenString);
    ASSERT_EQ(init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text, IID_IDBInitialize,
                                  reinterpret_cast<IUnknown**>(&source)),
              S_OK);
    CComObject<CProgress>* progress = nullptr;
    CComObject<CProgress>::CreateInstance(&progress);
    // CreateInstance returns an object with no references yet. This pointer takes the first and
    // keeps progress valid until the test ends.
    CComPtr<IUnknown> keep(progress->GetUnknown());
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(source, keep, IID_IDBAsynchNotify, &cookie), S_OK);
    ASSERT_EQ(source->Initialize(), S_OK);
    // One call comes for each of the two tables, with the count already including the table it
    // names. The order table comes first although the fixture added the enumeration before it.
    EXPECT_EQ(progress->texts,
              (std::vector<std::string>{"1/2 Downloading: VogOrderRep", "2/2 Downloading: VogOrderStatus"}));
    // A second call is refused and doesn't load again.
    EXPECT_EQ(source->Initialize(), DB_E_ALREADYINITIALIZED);
    EXPECT_EQ(AtlUnadvise(source, IID_IDBAsynchNotify, cookie), S_OK);

    // A live session keeps the source from closing.
    CComQIPtr<IDBCreateSession> create(source);
    CComPtr<IUnknown> session;
    // The session is asked for by interface but kept as IUnknown; its mere existence is what
    // blocks the source.
    ASSERT_EQ(create->CreateSession(nullptr, IID_IOpenRowset, &session), S_OK);
    EXPECT_EQ(source->Uninitialize(), DB_E_OBJECTOPEN);
    // This was the last reference to the session, so the same Uninitialize that was just refused
    // now succeeds.
    session.Release();
    EXPECT_EQ(source->Uninitialize(), S_OK);
}

} // namespace
