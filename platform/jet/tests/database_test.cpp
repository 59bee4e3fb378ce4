// The data source over database files: found by its program identifier,
// initialised on existing files only, creating new ones, refusing files that
// are not databases without touching them, and a table's rowset.
#include "jet_fixture.h"
#include "rowset_helpers.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the bytes untranslated, so two results can be compared to prove a file
// unchanged. A file that can't be opened yields an empty string, the same as an empty file does.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes a database the way another program would.
void RunSql(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which is how the corrupt.mdb test gets its database. A
    // failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs each statement of a semicolon-separated string in turn. The message stays
    // null on success, hence the check before streaming it; sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

DBPROP RequiredBool(DBPROPID id)
{
    DBPROP prop{};
    prop.dwPropertyID = id;
    // Required, not optional: OpenRowset must fail if it can't grant the property, so an S_OK from
    // it proves the property is supported.
    prop.dwOptions = DBPROPOPTIONS_REQUIRED;
    prop.vValue.vt = VT_BOOL;
    // A VT_BOOL holds true as VARIANT_TRUE, which is -1, not 1.
    prop.vValue.boolVal = VARIANT_TRUE;
    return prop;
}

class DatabaseTest : public JetTest {
protected:
    // A database of the statements' tables, and the rowset of its table t.
    CComPtr<IUnknown> TableOf(const char* sql)
    {
        std::string path = Path("t.mdb");
        // The session is let go at once, so the provider's session isn't held while RunSql writes
        // through its own connection.
        CreateDatabase(path).Release();
        RunSql(path, sql);
        CComPtr<IDBInitialize> source = Source(DatabaseString(path));
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. A failed open therefore comes back as a null rowset, which callers check before
        // use.
        EXPECT_EQ(source->Initialize(), S_OK);
        CComBSTR name(u"t");
        DBID table = oledb::NameId(name.m_str);
        CComPtr<IUnknown> rowset;
        EXPECT_EQ(Session(source)->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 0, nullptr, &rowset), S_OK);
        // The source and session pointers end here, so the rowset itself has to keep alive
        // whatever it reads from.
        return rowset;
    }
};

TEST_F(DatabaseTest, RegisteredUnderTheProgramIdentifier)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Microsoft.Jet.OLEDB.4.0", &clsid), S_OK);
    EXPECT_EQ(clsid, jet::CLSID_JetProvider);
    // Nothing is created at this path: the source is asked only for its class and is never
    // initialised.
    CComPtr<IDBInitialize> source = Source(DatabaseString(Path("a.mdb")));
    ASSERT_TRUE(source);
    CComQIPtr<IPersist> persist(source);
    CLSID reported{};
    ASSERT_EQ(persist->GetClassID(&reported), S_OK);
    EXPECT_EQ(reported, jet::CLSID_JetProvider);
}

TEST_F(DatabaseTest, InitializeOnAMissingFileFailsAndCreatesNothing)
{
    std::string path = Path("missing.mdb");
    CComPtr<IDBInitialize> source = Source(DatabaseString(path));
    ASSERT_TRUE(source);
    EXPECT_TRUE(FAILED(source->Initialize()));
    EXPECT_NE(LastError().find(path), std::string::npos);
    // SQLite's plain open would create the missing file, so failing with an error isn't enough;
    // the path must still be absent afterwards.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DatabaseTest, CreateDataSourceMakesADatabaseThatOpensAgain)
{
    std::string path = Path("book.mdb");
    CComPtr<IOpenRowset> session = CreateDatabase(path);
    ASSERT_TRUE(session);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Dropping the creating session first makes the second source open the file from disk instead
    // of alongside the first.
    session.Release();
    CComPtr<IDBInitialize> source = Source(DatabaseString(path));
    ASSERT_EQ(source->Initialize(), S_OK);
    EXPECT_TRUE(Session(source));
}

TEST_F(DatabaseTest, CreateDataSourceNeverOverwritesAFile)
{
    std::string path = Path("notes.mdb");
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // provider looks at it.
    std::ofstream(path) << "my notes";
    CComPtr<IDBDataSourceAdmin> admin;
    ASSERT_EQ(admin.CoCreateInstance(jet::CLSID_JetProvider), S_OK);
    CComVariant value(path.c_str());
    DBPROP prop{};
    prop.dwPropertyID = DBPROP_INIT_DATASOURCE;
    // The property gets its own copy of the string. DBPROP has no destructor, so the VariantClear
    // below must free that copy, while value frees its own.
    VariantCopy(&prop.vValue, &value);
    DBPROPSET set{&prop, 1, DBPROPSET_DBINIT};
    CComPtr<IUnknown> session;
    EXPECT_TRUE(FAILED(admin->CreateDataSource(1, &set, nullptr, IID_IOpenRowset, &session)));
    VariantClear(&prop.vValue);
    EXPECT_NE(LastError().find("already exists"), std::string::npos);
    EXPECT_EQ(FileBytes(path), "my notes");
}

// Files that are not sound databases fail Initialize with a clear record
// and are left as they were.
TEST_F(DatabaseTest, InitializeRefusesFilesThatAreNotDatabases)
{
    std::string text = Path("text.mdb");
    std::ofstream(text) << std::string(5000, 'x');
    std::string empty = Path("empty.mdb");
    // Braces matter: with parentheses this would declare a stream variable named empty and create
    // no file. The temporary opens the path and leaves it at zero length.
    std::ofstream{empty};
    std::string corrupt = Path("corrupt.mdb");
    RunSql(corrupt, "CREATE TABLE t (a); INSERT INTO t VALUES (1);");
    {
        // With 4096-byte pages, page 1 holds the file header and schema, and page 2, from offset
        // 4096, is the root of table t. Overwriting its first 64 bytes leaves the file header
        // valid, so the damage shows only to a check that reads beyond the header.
        std::string bytes = FileBytes(corrupt);
        // A damaged page header beyond the file header.
        for (size_t i = 4096; i < 4096 + 64 && i < bytes.size(); ++i)
            bytes[i] = '\xFF';
        std::ofstream(corrupt, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string corruptBytes = FileBytes(corrupt);
    for (const std::string& path : {text, corrupt}) {
        SCOPED_TRACE(path);
        std::string before = FileBytes(path);
        CComPtr<IDBInitialize> source = Source(DatabaseString(path));
        ASSERT_TRUE(source);
        EXPECT_TRUE(FAILED(source->Initialize()));
        std::string why = LastError();
        EXPECT_NE(why.find("not a sound database"), std::string::npos) << why;
        EXPECT_EQ(FileBytes(path), before);
    }
    // An empty file is an empty database to SQLite; it opens, and stays a
    // database of no tables.
    CComPtr<IDBInitialize> source = Source(DatabaseString(empty));
    EXPECT_EQ(source->Initialize(), S_OK);
}

TEST_F(DatabaseTest, OpenRowsetReadsATableWithItsBookmarksAndRequiredProperties)
{
    std::string path = Path("t.mdb");
    CreateDatabase(path).Release();
    // The table name ends in two spaces, here and in the name passed to OpenRowset, so the lookup
    // must not trim it. The identity column numbers the rows 1, 2 and 3, and the bookmarks below
    // rely on that.
    RunSql(path,
           "CREATE TABLE [Rendelés  ] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [név] VARCHAR(20), [ár] DOUBLE);"
           "INSERT INTO [Rendelés  ] ([név], [ár]) VALUES ('alma', 1.5), ('körte', NULL), ('szilva', 3);");
    CComPtr<IDBInitialize> source = Source(DatabaseString(path));
    ASSERT_EQ(source->Initialize(), S_OK);
    CComPtr<IOpenRowset> session = Session(source);
    CComBSTR name(u"Rendelés  ");
    DBID table = oledb::NameId(name.m_str);
    DBPROP props[] = {RequiredBool(DBPROP_IRowsetLocate), RequiredBool(DBPROP_BOOKMARKS),
                      RequiredBool(DBPROP_ORDEREDBOOKMARKS)};
    DBPROPSET set{props, 3, DBPROPSET_ROWSET};
    CComPtr<IUnknown> rowset;
    ASSERT_EQ(session->OpenRowset(nullptr, &table, nullptr, IID_IRowsetLocate, 1, &set, &rowset), S_OK);

    RowReader reader(rowset);
    // A NULL reads as the marker text, and the 3 stored in a DOUBLE column reads back without a
    // decimal part.
    std::vector<std::vector<std::string>> expected{
        {"1", "alma", "1.5"}, {"2", "körte", "<null>"}, {"3", "szilva", "3"}};
    EXPECT_EQ(reader.ReadAll(), expected);

    CComQIPtr<IRowsetLocate> locate(rowset);
    LONG second = 2;
    HROW row = 0;
    // Pointing at caller storage makes the provider fill in row directly. With a null pointer it
    // would allocate the array, and the caller would have to free it.
    HROW* rows = &row;
    DBCOUNTITEM got = 0;
    ASSERT_EQ(
        locate->GetRowsAt(0, DB_NULL_HCHAPTER, sizeof second, reinterpret_cast<BYTE*>(&second), 0, 1, &got, &rows),
        S_OK);
    EXPECT_EQ(reader.Read(row), (std::vector<std::string>{"2", "körte", "<null>"}));
    EXPECT_EQ(reader.Bookmark(row), 2);
    // Handles go back before the next fetch: a rowset not asked for DBPROP_CANHOLDROWS may refuse
    // to fetch while rows are still held.
    locate->ReleaseRows(1, &row, nullptr, nullptr, nullptr);

    // Backwards from the end, as a grid scrolls up.
    locate->RestartPosition(DB_NULL_HCHAPTER);
    ASSERT_EQ(locate->GetNextRows(DB_NULL_HCHAPTER, 0, -1, &got, &rows), S_OK);
    EXPECT_EQ(reader.Read(row)[1], "szilva");
    locate->ReleaseRows(1, &row, nullptr, nullptr, nullptr);

    CComQIPtr<IRowsetExactScroll> scroll(rowset);
    DBCOUNTITEM position = 0, count = 0;
    ASSERT_EQ(
        scroll->GetExactPosition(DB_NULL_HCHAPTER, sizeof second, reinterpret_cast<BYTE*>(&second), &position, &count),
        S_OK);
    // Positions count from one: the row with bookmark 2 is second of three.
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(count, 3u);

    LONG first = 1, third = 3;
    DBCOMPARE order = 0;
    ASSERT_EQ(locate->Compare(DB_NULL_HCHAPTER, 4, reinterpret_cast<BYTE*>(&third), 4, reinterpret_cast<BYTE*>(&first),
                              &order),
              S_OK);
    // The result describes the first bookmark against the second: 3 against 1 is greater. Greater
    // and less have meaning only because ordered bookmarks were required above.
    EXPECT_EQ(order, DBCOMPARE_GT);
}

TEST_F(DatabaseTest, OpenRowsetNamesTheMissingTable)
{
    std::string path = Path("t.mdb");
    CComPtr<IOpenRowset> session = CreateDatabase(path);
    CComBSTR name(u"nincs");
    DBID table = oledb::NameId(name.m_str);
    CComPtr<IUnknown> rowset;
    // The session returned by creation is used directly, without reopening the file. The error
    // must be the specific no-table code, and its text must name the table asked for.
    EXPECT_EQ(session->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 0, nullptr, &rowset), DB_E_NOTABLE);
    EXPECT_NE(LastError().find("nincs"), std::string::npos);
}

} // namespace

namespace {

// Negative offsets count back from the end or from the fetch position, and
// the columns rowset lists the bookmark and each column with its type.
TEST_F(DatabaseTest, NegativeOffsetsAndTheColumnsRowset)
{
    CComPtr<IUnknown> rowset =
        TableOf("CREATE TABLE t ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Name] VARCHAR(20), [Note] LONGTEXT);"
                "INSERT INTO t ([Name]) VALUES ('a'), ('b'), ('c'), ('d');");
    ASSERT_TRUE(rowset);
    RowReader reader(rowset);
    // Returns the names joined in the order fetched, so direction shows in the string. The HRESULT
    // is ignored, and running out of rows simply gives a shorter string. Count may not exceed 4
    // either way, the size of the handle buffer. The fetch position carries over from one call to
    // the next, so the order of the calls below matters.
    auto fetch = [&](DBROWOFFSET offset, DBROWCOUNT count) {
        std::vector<HROW> handles(4);
        HROW* out = handles.data();
        DBCOUNTITEM got = 0;
        reader.rowset->GetNextRows(DB_NULL_HCHAPTER, offset, count, &got, &out);
        std::string names;
        for (DBCOUNTITEM i = 0; i < got; ++i)
            names += reader.Read(handles[i])[1];
        reader.rowset->ReleaseRows(got, handles.data(), nullptr, nullptr, nullptr);
        return names;
    };
    EXPECT_EQ(fetch(-2, 2), "cd"); // from the start, an offset counts from the end
    reader.rowset->RestartPosition(DB_NULL_HCHAPTER);
    // Skips a and reads b and c, leaving the position between c and d for the next call.
    EXPECT_EQ(fetch(1, 2), "bc");
    EXPECT_EQ(fetch(-1, -2), "ba"); // skipping the last row fetched, backwards
    // The last call left the position before a by fetching, not by a restart. That differs from a
    // fresh start, where a backward fetch begins at the end of the rowset.
    EXPECT_EQ(fetch(0, -4), ""); // nothing lies before the first row
    EXPECT_EQ(fetch(0, 4), "abcd");

    CComQIPtr<IColumnsRowset> columns(rowset);
    CComPtr<IUnknown> described;
    ASSERT_EQ(columns->GetColumnsRowset(nullptr, 0, nullptr, IID_IRowset, 0, nullptr, &described), S_OK);
    auto rows = RowReader(described).ReadAll();
    // One row for the bookmark plus one each for ID, Name and Note, so index 2 below is Name and
    // index 3 is Note.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][4], "0"); // the bookmark, ordinal 0
    EXPECT_EQ(rows[2][3], "Name");
    EXPECT_EQ(rows[2][5], std::to_string(DBTYPE_WSTR));
    // The size comes from the declared VARCHAR(20), a limit SQLite records but doesn't enforce.
    EXPECT_EQ(rows[2][7], "20");
    // The flags arrive as decimal text, so they are parsed before testing the bit that LONGTEXT
    // must set.
    EXPECT_TRUE(std::stoul(rows[3][10]) & DBCOLUMNFLAGS_ISLONG);
}

} // namespace

namespace {

// Texts come in the code page the consumer's binding asks for: wide, or
// narrow in the active code page (Windows-1250 here).
TEST_F(DatabaseTest, TextsComeInTheCodePageTheBindingAsks)
{
    CComPtr<IUnknown> rowset = TableOf("CREATE TABLE t ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Name] VARCHAR(40));"
                                       "INSERT INTO t ([Name]) VALUES ('árvíztűrő');");
    ASSERT_TRUE(rowset);
    struct Narrow {
        DBSTATUS status;
        DBLENGTH length;
        char text[64];
    } narrow{};
    DBBINDING b{};
    // Ordinal 0 is the bookmark and 1 is ID, so Name is 2; RowReader's results count from zero
    // without the bookmark, so there the same column is index 1.
    b.iOrdinal = 2;
    b.wType = DBTYPE_STR;
    b.obStatus = offsetof(Narrow, status);
    b.obLength = offsetof(Narrow, length);
    b.obValue = offsetof(Narrow, text);
    // For DBTYPE_STR this limit includes the terminating null, while the length reported back does
    // not.
    b.cbMaxLen = sizeof narrow.text;
    b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
    CComQIPtr<IAccessor> accessor(rowset);
    HACCESSOR handle = 0;
    ASSERT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof narrow, &handle, nullptr), S_OK);
    CComQIPtr<IRowset> rows(rowset);
    HROW row = 0;
    HROW* out = &row;
    DBCOUNTITEM got = 0;
    ASSERT_EQ(rows->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &out), S_OK);
    ASSERT_EQ(rows->GetData(row, handle, &narrow), S_OK);
    // Nine letters give nine bytes, one per accented letter, where UTF-8 would take thirteen.
    // Building the string from the reported length checks that too. Each hex escape is followed by
    // a letter that isn't a hex digit, or by the end, so none runs on.
    EXPECT_EQ(std::string(narrow.text, narrow.length), "\xE1rv\xEDzt\xFBr\xF5");
    // The same held row is read again through another accessor, showing that the narrow conversion
    // belongs to the binding and leaves the row's text intact.
    EXPECT_EQ(RowReader(rowset).Read(row)[1], "árvíztűrő");
    rows->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    accessor->ReleaseAccessor(handle, nullptr);
}

} // namespace
