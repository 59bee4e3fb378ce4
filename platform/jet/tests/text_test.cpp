// The text driver: a folder as the data source, a file as a table, read as
// its "schema.ini" section (or the defaults) says; malformed files and
// sections fail with a clear error, never a shifted row.
#include "jet_fixture.h"
#include "rowset_helpers.h"

#include <win32/codepage.h>

#include <fstream>

namespace {

// Each test gets its own folder from the fixture. Write puts files there, Folder opens a session
// on it, and Open or Table reads one file as a table, so files must be written before the table is
// opened.
class TextTest : public JetTest {
protected:
    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps line ends and code page bytes exactly as the case gives them. The
        // stream is a temporary, closed at the end of this statement, so the file is complete
        // before a rowset reads it.
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The folder's data source, with a trailing separator as its callers write it.
    CComPtr<IOpenRowset> Folder()
    {
        CComPtr<IDBInitialize> source =
            Source("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + files_.string() + "/;Extended Properties=Text;");
        EXPECT_EQ(source->Initialize(), S_OK) << LastError();
        return Session(source);
    }
    // Returns the result unchecked, so tests can expect failures too. The previous rowset is
    // released first, which lets a test pass the same pointer again.
    HRESULT Open(IOpenRowset* session, const std::string& table, CComPtr<IUnknown>& rowset)
    {
        CComBSTR name(table);
        DBID id = oledb::NameId(name.m_str);
        rowset.Release();
        return session->OpenRowset(nullptr, &id, nullptr, IID_IRowset, 0, nullptr, &rowset);
    }
    // Column names, then rows.
    std::vector<std::vector<std::string>> Table(const std::string& table)
    {
        CComPtr<IUnknown> rowset;
        EXPECT_EQ(Open(Folder(), table, rowset), S_OK) << LastError();
        // The expectation above doesn't stop the test, so a failed open must leave here before the
        // null rowset is used.
        if (!rowset)
            return {};
        CComQIPtr<IColumnsInfo> info(rowset);
        DBORDINAL count = 0;
        DBCOLUMNINFO* columns = nullptr;
        OLECHAR* strings = nullptr;
        info->GetColumnInfo(&count, &columns, &strings);
        std::vector<std::string> names;
        // Starts at 1 to skip the bookmark column. The text driver is expected to give text for
        // each column, even for values such as 1.5.
        for (DBORDINAL i = 1; i < count; ++i) {
            names.push_back(win32::WideToMultiByte(columns[i].pwszName, CP_UTF8));
            EXPECT_EQ(columns[i].wType, DBTYPE_WSTR);
        }
        CoTaskMemFree(columns);
        CoTaskMemFree(strings);
        // The temporary reader releases its accessors at the end of this statement; the rows are
        // copies and outlive it.
        auto rows = RowReader(rowset).ReadAll();
        rows.insert(rows.begin(), names);
        return rows;
    }
};

// The file text is written as data.txt, so a section applies only if it bears that name.
struct IniCase {
    const char* what;
    const char* ini; // null: no schema.ini
    std::string file;
    std::vector<std::vector<std::string>> expected; // names, then rows (UTF-8)
};

TEST_F(TextTest, SchemaIniFormatsHeadersAndCharacterSets)
{
    // An empty field is null, but a quoted empty one is an empty string. Without a header the
    // widest record sets the columns: "x,y" before "1,2,3" gives F1 to F3 and a null at the end of
    // the first row. Section names match in any case. In the byte-order mark case the letter d is
    // written \x64, because a plain d would be taken as another digit of the hex escape before it.
    const IniCase cases[] = {
        {"defaults without a section",
         nullptr,
         "Code,Price\nOTP,1.5\n\"MOL, Nyrt\",\"2\"\"\"\n",
         {{"Code", "Price"}, {"OTP", "1.5"}, {"MOL, Nyrt", "2\""}}},
        {"CSV with a header",
         "[data.txt]\nFormat=CSVDelimited\nColNameHeader=True\nCharacterSet=ANSI\n",
         "a,b,c\r\n1,,3\r\n",
         {{"a", "b", "c"}, {"1", "<null>", "3"}}},
        {"tabs", "[data.txt]\nFormat=TabDelimited\n", "a\tb\nx,y\tz\n", {{"a", "b"}, {"x,y", "z"}}},
        {"Delimited(;) and a trailing delimiter",
         "[DATA.TXT]\nFormat=Delimited(;)\n",
         "n\xE9v;\xE1r;\nalma;1,5;\n",
         {{"név", "ár"}, {"alma", "1,5"}}},
        {"no header",
         "[data.txt]\nColNameHeader=False\n",
         "x,y\n1,2,3\n",
         {{"F1", "F2", "F3"}, {"x", "y", "<null>"}, {"1", "2", "3"}}},
        {"Hungarian text in the code page",
         "[data.txt]\nCharacterSet=1250\n",
         "Megnevez\xE9s\n\xE1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\n",
         {{"Megnevezés"}, {"árvíztűrő tükörfúrógép"}}},
        {"UTF-8 with a byte-order mark",
         "[data.txt]\nCharacterSet=UTF-8\n",
         "\xEF\xBB\xBFk\xC3\xB3\x64\n\xC5\x91\n",
         {{"kód"}, {"ő"}}},
        {"quoted line ends and an empty quoted field",
         nullptr,
         "a,b\n\"two\nlines\",\"\"\n",
         {{"a", "b"}, {"two\nlines", ""}}},
        {"another file's section is not ours",
         "[other.txt]\nFormat=TabDelimited\n",
         "a,b\n1,2\n",
         {{"a", "b"}, {"1", "2"}}},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the section left by the previous case, so that a null ini really tests the
        // defaults. Removing a file that isn't there is no error.
        std::filesystem::remove(Path("schema.ini"));
        if (c.ini)
            Write("schema.ini", c.ini);
        Write("data.txt", c.file);
        EXPECT_EQ(Table("data.txt"), c.expected);
    }
}

struct BadCase {
    const char* what;
    const char* ini;
    std::string file;
    const char* error;
};

TEST_F(TextTest, MalformedFilesFailClearly)
{
    const BadCase cases[] = {
        {"a broken quote", nullptr, "a,b\n\"open,1\n2,3\n", "not closed"},
        {"text after a closing quote", nullptr, "a,b\n\"x\"y,1\n", "follows a closing quote at line 2"},
        {"an overlong record", nullptr, "a\n" + std::string(2 << 20, 'x') + "\n", "longer than"},
        {"bytes outside UTF-8", "[data.txt]\nCharacterSet=UTF-8\n", "a\n\xC3\x28\n", "Line 2 holds bytes"},
        {"a row wider than the header", nullptr, "a,b\n1,2,3\n", "line 2 has 3 fields for 2 columns"},
        {"an unknown format", "[data.txt]\nFormat=FixedLength\n", "a\n", "FixedLength"},
        {"a broken delimiter", "[data.txt]\nFormat=Delimited(;\n", "a\n", "Delimited(;"},
        {"a bad header flag", "[data.txt]\nColNameHeader=Maybe\n", "a\n", "line 2"},
        {"a line that is no key", "[data.txt]\nFormat\n", "a\n", "line 2"},
        {"an unclosed section", "[data.txt\nFormat=TabDelimited\n", "a\n", "not closed"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("schema.ini"));
        if (c.ini)
            Write("schema.ini", c.ini);
        Write("data.txt", c.file);
        CComPtr<IUnknown> rowset;
        EXPECT_TRUE(FAILED(Open(Folder(), "data.txt", rowset)));
        // Read straight after the failing call, since the error object belongs to the thread and
        // taking it clears it.
        std::string why = LastError();
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
    }
}

TEST_F(TextTest, RowsAreReadOnlyWithOrderedBookmarksAndReopeningSeesAppendedLines)
{
    Write("alerts.csv", "Time,Text\n10:00,first\n");
    CComPtr<IOpenRowset> folder = Folder();
    CComPtr<IUnknown> rowset;
    // In a table name "#" can stand for the dot of the extension, so this opens alerts.csv, as the
    // plain name does further down.
    ASSERT_EQ(Open(folder, "alerts#csv", rowset), S_OK) << LastError();
    // A failed query for an interface leaves the smart pointer null, which is what this tests.
    EXPECT_FALSE(CComQIPtr<IRowsetChange>(rowset));
    EXPECT_TRUE(CComQIPtr<IRowsetLocate>(rowset));
    EXPECT_EQ(RowReader(rowset).ReadAll().size(), 1u);
    // Appended while the first rowset is still open. The second open uses the same session, so
    // three rows show that the file is read afresh.
    std::ofstream(Path("alerts.csv"), std::ios::app) << "10:05,second\n10:09,third\n";
    ASSERT_EQ(Open(folder, "alerts.csv", rowset), S_OK);
    RowReader reader(rowset);
    auto rows = reader.ReadAll();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][1], "third");
    // Bookmarks are 4-byte integers numbered from 1 in file order, so the bookmark with value 2 is
    // found at position 2.
    LONG second = 2;
    DBCOUNTITEM position = 0;
    CComQIPtr<IRowsetExactScroll> scroll(rowset);
    ASSERT_EQ(scroll->GetExactPosition(DB_NULL_HCHAPTER, 4, reinterpret_cast<BYTE*>(&second), &position, nullptr),
              S_OK);
    EXPECT_EQ(position, 2u);

    // A rowset that must be changeable cannot be had.
    CComBSTR name("alerts.csv");
    DBID id = oledb::NameId(name.m_str);
    // Zeroed options mean DBPROPOPTIONS_REQUIRED, so a provider that can't meet the property has
    // to fail the open.
    DBPROP prop{};
    oledb::SetBoolProperty(prop, DBPROP_IRowsetChange, true);
    DBPROPSET set{&prop, 1, DBPROPSET_ROWSET};
    CComPtr<IUnknown> changeable;
    EXPECT_EQ(folder->OpenRowset(nullptr, &id, nullptr, IID_IRowset, 1, &set, &changeable), DB_E_ERRORSOCCURRED);
}

TEST_F(TextTest, TableNamesStayInsideTheFolder)
{
    // The file really exists, so the first two names below would reach it if paths were followed.
    // The expected result is the one for a missing table.
    std::filesystem::create_directories(files_ / "inner");
    Write("inner/secret.txt", "a\n1\n");
    CComPtr<IOpenRowset> folder = Folder();
    for (const char* name : {"../files/inner/secret.txt", "inner/secret.txt", "..", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        CComPtr<IUnknown> rowset;
        EXPECT_EQ(Open(folder, name, rowset), DB_E_NOTABLE);
    }
    CComPtr<IDBInitialize> missing =
        Source("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Path("nowhere") + ";Extended Properties=Text;");
    // A missing folder is found at Initialize, not when the data source is created, and the error
    // names the path.
    EXPECT_TRUE(FAILED(missing->Initialize()));
    EXPECT_NE(LastError().find("nowhere"), std::string::npos);
}

} // namespace
