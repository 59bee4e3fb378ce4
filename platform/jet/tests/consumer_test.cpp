// The provider as the local database's consumers use it: the database made
// and opened by the provider's name, the private order book's table with
// English and Hungarian names, a query with the fourteen rowset properties,
// rows inserted, changed, located, found and deleted in delayed-update mode
// and stored, long texts as streams, the grid's filtered and sorted queries,
// the schema rowsets, and the notifications a grid follows.
#include "jet_fixture.h"
#include "notify_sink.h"
#include "rowset_helpers.h"

#include <oledb/consumer.h>

#include <com/stream.h>
#include <win32/codepage.h>

namespace {

// The tests write names and texts as narrow UTF-8 literals, while the provider's interfaces take
// 16-bit texts.
std::u16string U(const char* utf8) { return win32::MultiByteToWide(utf8, CP_UTF8); }

// OpenQuery asks for these together. DBPROP_UPDATABILITY takes a long and the others a boolean, so
// an entry added here that is not a boolean needs its own case there.
const DBPROPID kQueryProperties[] = {DBPROP_ISequentialStream, DBPROP_IConnectionPointContainer,
                                     DBPROP_IColumnsRowset,    DBPROP_CANSCROLLBACKWARDS,
                                     DBPROP_CANFETCHBACKWARDS, DBPROP_IRowsetChange,
                                     DBPROP_IRowsetUpdate,     DBPROP_UPDATABILITY,
                                     DBPROP_OWNUPDATEDELETE,   DBPROP_OWNINSERT,
                                     DBPROP_OTHERUPDATEDELETE, DBPROP_OTHERINSERT,
                                     DBPROP_REMOVEDELETED,     DBPROP_CHANGEINSERTEDROWS};

// Gives each test its own new database file and an open session on it. The helpers make a new
// command for each statement, so a test's statements share only the session and the file.
class ConsumerTest : public JetTest {
protected:
    void SetUp() override
    {
        JetTest::SetUp();
        path_ = Path("PrivateOrderBook.mdb");
        // The reference that creation returns is dropped at once; the tests work through a source
        // opened afterwards by its initialization string, as a consumer would open an existing
        // file.
        CreateDatabase(path_).Release();
        source_ = Source(DatabaseString(path_));
        ASSERT_EQ(source_->Initialize(), S_OK);
        session_ = Session(source_);
    }
    // The session goes before the source it came from, and both go before the base fixture tears
    // down.
    void TearDown() override
    {
        session_.Release();
        source_.Release();
        JetTest::TearDown();
    }

    // Runs a statement that gives no rowset, which IID_NULL says to the provider. Failures are
    // returned rather than asserted, so that tests can also expect a refusal.
    HRESULT ExecuteSql(const std::u16string& sql, DBROWCOUNT* affected = nullptr)
    {
        CComQIPtr<IDBCreateCommand> create(session_);
        CComPtr<ICommandText> command;
        HRESULT hr = create->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(&command));
        if (FAILED(hr))
            return hr;
        hr = command->SetCommandText(DBGUID_DBSQL, sql.c_str());
        if (FAILED(hr))
            return hr;
        return command->Execute(nullptr, IID_NULL, nullptr, affected, nullptr);
    }

    // A query with the fourteen properties, all required.
    HRESULT OpenQuery(const std::u16string& sql, CComPtr<IRowset>& rowset)
    {
        CComQIPtr<IDBCreateCommand> create(session_);
        CComPtr<ICommandText> command;
        HRESULT hr = create->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(&command));
        if (FAILED(hr))
            return hr;
        command->SetCommandText(DBGUID_DBSQL, sql.c_str());
        std::vector<DBPROP> props;
        for (DBPROPID id : kQueryProperties) {
            // Starts from zeros, where a dwOptions of 0 is DBPROPOPTIONS_REQUIRED.
            DBPROP p{};
            if (id == DBPROP_UPDATABILITY)
                oledb::SetLongProperty(p, id, 7);
            else
                oledb::SetBoolProperty(p, id, true);
            props.push_back(p);
        }
        DBPROPSET set{props.data(), static_cast<ULONG>(props.size()), DBPROPSET_ROWSET};
        CComQIPtr<ICommandProperties> properties(command);
        // The properties are set before Execute because they describe the rowset that Execute
        // creates.
        hr = properties->SetProperties(1, &set);
        if (FAILED(hr))
            return hr;
        // Emptied first because its address is passed as an out parameter, and writing over a held
        // pointer would lose its reference.
        rowset.Release();
        return command->Execute(nullptr, IID_IRowset, nullptr, nullptr, reinterpret_cast<IUnknown**>(&rowset));
    }

    // The table name ends in a space and the second column's name in three, and tests repeat them
    // exactly, so trimming a name anywhere on the way would show. The function returns nothing
    // because ASSERT_EQ needs a void function; a failure ends only this helper, not the test that
    // called it.
    void CreateOrderBook()
    {
        ASSERT_EQ(ExecuteSql(U("Create Table [Saját ajánlatok ]([ID] Long IDENTITY(1,1) Primary Key ,[WAI   ] VarChar,"
                               "[Ár] Double,[Idő] DateTime,[Megjegyzés] LongText,[Vételi] VarChar)")),
                  S_OK)
            << LastError();
    }

    std::string path_;
    CComPtr<IDBInitialize> source_;
    CComPtr<IOpenRowset> session_;
};

// One row buffer of the order book's rowset, bound by the provider's types.
struct OrderRow {
    LONG id;
    DBLENGTH idLength;
    DBSTATUS idStatus;
    // Room for the 255 characters of a VarChar without a size, and the terminator.
    char16_t wai[256];
    // Lengths are in bytes, so three characters give 6.
    DBLENGTH waiLength;
    DBSTATUS waiStatus;
    double price;
    DBLENGTH priceLength;
    DBSTATUS priceStatus;
    DATE when;
    DBLENGTH whenLength;
    DBSTATUS whenStatus;
    // Holds a reference in both directions: after GetData the test must release it, and a
    // successful SetData takes it over and leaves null here.
    IUnknown* note;
    DBLENGTH noteLength;
    DBSTATUS noteStatus;
};

// Binds ordinals 1 to 5 to the fields of OrderRow; the sixth column, [Vételi], stays unbound. The
// caller releases the returned accessor.
HACCESSOR OrderAccessor(IUnknown* rowset)
{
    // Tells the provider which interface to give for the long text. It is a local that bindings[4]
    // points at, so it must stay alive through the CreateAccessor call.
    DBOBJECT stream{STGM_READ, IID_ISequentialStream};
    auto bind = [](DBORDINAL ordinal, DBTYPE type, size_t value, size_t length, size_t status, DBLENGTH max) {
        DBBINDING b{};
        b.iOrdinal = ordinal;
        b.wType = type;
        b.obValue = value;
        b.obLength = length;
        b.obStatus = status;
        b.cbMaxLen = max;
        // Each column has its own status, which lets a call skip single columns with
        // DBSTATUS_S_IGNORE while using the same accessor.
        b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
        return b;
    };
    DBBINDING bindings[] = {
        bind(1, DBTYPE_I4, offsetof(OrderRow, id), offsetof(OrderRow, idLength), offsetof(OrderRow, idStatus), 4),
        bind(2, DBTYPE_WSTR, offsetof(OrderRow, wai), offsetof(OrderRow, waiLength), offsetof(OrderRow, waiStatus),
             sizeof(OrderRow::wai)),
        bind(3, DBTYPE_R8, offsetof(OrderRow, price), offsetof(OrderRow, priceLength), offsetof(OrderRow, priceStatus),
             8),
        bind(4, DBTYPE_DATE, offsetof(OrderRow, when), offsetof(OrderRow, whenLength), offsetof(OrderRow, whenStatus),
             8),
        bind(5, DBTYPE_IUNKNOWN, offsetof(OrderRow, note), offsetof(OrderRow, noteLength),
             offsetof(OrderRow, noteStatus), sizeof(IUnknown*)),
    };
    bindings[4].pObject = &stream;
    CComQIPtr<IAccessor> accessor(rowset);
    HACCESSOR handle = 0;
    // EXPECT rather than ASSERT, because the function returns a value; after a failure the test
    // goes on with the handle it got.
    EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 5, bindings, sizeof(OrderRow), &handle, nullptr), S_OK);
    return handle;
}

// Returns a reference the caller owns: the local pointer drops its own on return and the one from
// QueryInterface remains. The stream's size is given in bytes, two for each character.
IUnknown* TextStream(const std::u16string& text)
{
    CComPtr<IStream> stream;
    com::CreateMemoryStream(text.data(), text.size() * 2, &stream);
    IUnknown* out = nullptr;
    stream->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&out));
    return out;
}

// Reads from the stream's current position to its end and does not release the object, which stays
// the caller's to release.
std::u16string ReadStream(IUnknown* object)
{
    CComQIPtr<ISequentialStream> stream(object);
    std::u16string text;
    // Two characters at a time, so that a text takes many reads and the stream has to keep its
    // position between them.
    char16_t piece[2];
    ULONG got = 0;
    // got is in bytes and is halved into characters. The loop ends at a failure or at a read that
    // gives nothing, not at a short read.
    while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0)
        text.append(piece, got / 2);
    return text;
}

// Follows one set of rows from insertion to deletion in delayed-update mode. Changes stay in the
// rowset until Update, and the checks after each Update read through a new rowset or a refetch, so
// they see what was stored and not just the pending values.
TEST_F(ConsumerTest, OrderBookRowsAreInsertedChangedStoredLocatedAndDeleted)
{
    CreateOrderBook();
    CComPtr<IRowset> rowset;
    ASSERT_EQ(OpenQuery(U("SELECT * FROM [Saját ajánlatok ]"), rowset), S_OK) << LastError();

    // Bookmark at 0, "ID" at 1, data from 2; the long text flagged long.
    ATL::CDynamicAccessor dynamic;
    ASSERT_EQ(dynamic.BindColumns(rowset), S_OK);
    // The bookmark column and the table's six.
    ASSERT_EQ(dynamic.GetColumnCount(), 7u);
    DBTYPE type = 0;
    DBCOLUMNFLAGS flags = 0;
    EXPECT_EQ(std::u16string(dynamic.GetColumnName(1)), u"ID");
    EXPECT_EQ(std::u16string(dynamic.GetColumnName(2)), u"WAI   ");
    const std::pair<DBORDINAL, DBTYPE> types[] = {{0, DBTYPE_I4},   {1, DBTYPE_I4},   {2, DBTYPE_WSTR}, {3, DBTYPE_R8},
                                                  {4, DBTYPE_DATE}, {5, DBTYPE_WSTR}, {6, DBTYPE_WSTR}};
    for (const auto& [ordinal, expected] : types) {
        ASSERT_TRUE(dynamic.GetColumnType(ordinal, &type));
        EXPECT_EQ(type, expected) << ordinal;
    }
    ASSERT_TRUE(dynamic.GetColumnFlags(5, &flags));
    // Column 5 reports the same type as the VarChar columns, so this flag is what tells a consumer
    // to bind it as a stream.
    EXPECT_TRUE(flags & DBCOLUMNFLAGS_ISLONG);
    dynamic.ReleaseAccessors(rowset);

    CComQIPtr<IRowsetChange> change(rowset);
    CComQIPtr<IRowsetUpdate> update(rowset);
    ASSERT_TRUE(change && update);
    HACCESSOR accessor = OrderAccessor(rowset);

    // InsertRow with every column ignored, then the values, then Update.
    auto insert = [&](const char* wai, double price, const char* note) {
        OrderRow row{};
        // The zeroed buffer must not be taken for values, so each column starts as ignored and is
        // switched on below as its value is filled in.
        row.idStatus = row.waiStatus = row.priceStatus = row.whenStatus = row.noteStatus = DBSTATUS_S_IGNORE;
        HROW handle = 0;
        EXPECT_EQ(change->InsertRow(DB_NULL_HCHAPTER, accessor, &row, &handle), S_OK);
        std::u16string text = U(wai);
        // No terminator is copied, as the length in bytes below says where the text ends.
        std::copy(text.begin(), text.end(), row.wai);
        row.waiLength = text.size() * 2;
        row.waiStatus = DBSTATUS_S_OK;
        row.price = price;
        row.priceStatus = DBSTATUS_S_OK;
        row.when = 38748.5; // 2006-01-31 12:00
        row.whenStatus = DBSTATUS_S_OK;
        std::u16string long_ = U(note);
        row.note = TextStream(long_);
        row.noteLength = long_.size() * 2;
        row.noteStatus = DBSTATUS_S_OK;
        EXPECT_EQ(change->SetData(handle, accessor, &row), S_OK) << LastError();
        EXPECT_EQ(row.note, nullptr); // the provider took the stream
        return handle;
    };
    HROW first = insert("árvíztűrő", 1.5, "Hosszú megjegyzés, sok szöveggel");
    HROW second = insert("ABC", 2.25, "second note");
    DBPENDINGSTATUS pending[2] = {};
    HROW both[] = {first, second};
    ASSERT_EQ(update->GetRowStatus(DB_NULL_HCHAPTER, 2, both, pending), S_OK);
    // Until Update the row exists only in the rowset, and its status says so.
    EXPECT_EQ(pending[0], DBPENDINGSTATUS_NEW);
    // A count of 0 with no handles stores the pending rows together, here both inserts.
    ASSERT_EQ(update->Update(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr), S_OK) << LastError();

    // The identity column numbered the rows.
    OrderRow read{};
    ASSERT_EQ(rowset->GetData(second, accessor, &read), S_OK);
    // The test never supplied an ID; rows are numbered in insertion order, so the second one gets
    // 2.
    EXPECT_EQ(read.id, 2);
    EXPECT_EQ(std::u16string(read.wai, read.waiLength / 2), u"ABC");
    EXPECT_EQ(ReadStream(read.note), u"second note");
    // Each GetData of the stream column hands out a reference, which the reader has to drop.
    read.note->Release();

    // Located by bookmark, changed, stored; a second rowset sees the file.
    LONG bookmark = 1;
    CComQIPtr<IRowsetLocate> locate(rowset);
    HROW found = 0;
    // Pointing rows at found makes the provider fill the test's own variable; a null pointer would
    // make it allocate an array.
    HROW* rows = &found;
    DBCOUNTITEM got = 0;
    // A bookmark is the 4-byte row id, so 1 finds the row inserted first. Offset 0 and a count of
    // 1 fetch exactly that row.
    ASSERT_EQ(locate->GetRowsAt(0, DB_NULL_HCHAPTER, 4, reinterpret_cast<BYTE*>(&bookmark), 0, 1, &got, &rows), S_OK);
    OrderRow edit{};
    // Only the price is passed on. The reread below checks that the name and the long text of the
    // same row kept their values.
    edit.idStatus = edit.waiStatus = edit.whenStatus = edit.noteStatus = DBSTATUS_S_IGNORE;
    edit.price = 9.75;
    edit.priceStatus = DBSTATUS_S_OK;
    ASSERT_EQ(change->SetData(found, accessor, &edit), S_OK);
    // Names one handle, so only that row is stored.
    ASSERT_EQ(update->Update(DB_NULL_HCHAPTER, 1, &found, nullptr, nullptr, nullptr), S_OK);
    rowset->ReleaseRows(1, &found, nullptr, nullptr, nullptr);

    CComPtr<IRowset> again;
    ASSERT_EQ(OpenQuery(U("SELECT * FROM [Saját ajánlatok ]"), again), S_OK);
    RowReader reader(again);
    auto stored = reader.ReadAll();
    ASSERT_EQ(stored.size(), 2u);
    // Index 0 is the ID, so index 1 is the [WAI   ] column and index 5 is [Vételi], which was
    // never bound and reads back as null.
    EXPECT_EQ(stored[0][1], "árvíztűrő");
    EXPECT_EQ(stored[0][2], "9.75");
    EXPECT_EQ(stored[0][4], "Hosszú megjegyzés, sok szöveggel");
    EXPECT_EQ(stored[1][5], "<null>");

    // Delete, store, requery.
    ASSERT_EQ(change->DeleteRows(DB_NULL_HCHAPTER, 1, &second, nullptr), S_OK);
    ASSERT_EQ(update->Update(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr), S_OK);
    // The handles from both inserts were kept until here, past the deletion of the second row, and
    // each is released once.
    rowset->ReleaseRows(2, both, nullptr, nullptr, nullptr);
    CComQIPtr<IAccessor>(rowset)->ReleaseAccessor(accessor, nullptr);
    CComPtr<IRowset> requery;
    ASSERT_EQ(OpenQuery(U("SELECT * FROM [Saját ajánlatok ]"), requery), S_OK);
    RowReader after(requery);
    EXPECT_EQ(after.ReadAll().size(), 1u);
    DBROWCOUNT affected = 0;
    // The first row is the only one left, so one row is affected.
    EXPECT_EQ(ExecuteSql(U("DELETE FROM [Saját ajánlatok ] WHERE ID = 1"), &affected), S_OK);
    EXPECT_EQ(affected, 1);
}

// Runs the literal forms a grid writes, with dates in three notations, prices with exponents and
// doubled quotes, and checks them by what the filters then select.
TEST_F(ConsumerTest, GridQueriesWithDatesExponentsAndOrder)
{
    ASSERT_EQ(ExecuteSql(u"Create Table [Quotes]([ID] Long IDENTITY(1,1) Primary Key ,[Code] VarChar,[Price] Double,"
                         u"[When] DateTime)"),
              S_OK);
    ASSERT_EQ(ExecuteSql(u"INSERT INTO [Quotes] ([Code],[Price],[When]) VALUES ('OTP',1.234560e+003,"
                         u"#2006-01-31 10:00:00#)"),
              S_OK)
        << LastError();
    ASSERT_EQ(ExecuteSql(u"INSERT INTO [Quotes] ([Code],[Price],[When]) VALUES ('MOL',2.500000,#2006.01.30#)"), S_OK);
    // The slashed date is read month first. As 1 February it passes the filter from 31 January on;
    // read as 2 January it would drop out of the result below.
    ASSERT_EQ(ExecuteSql(u"INSERT INTO [Quotes] ([Code],[Price],[When]) VALUES ('RICHTER',1.000000e+004,"
                         u"#2/1/2006 9:30:00 AM#)"),
              S_OK);
    // The quote, semicolon and comment marks are all inside one literal, and the date column is
    // left out, so it stays null.
    ASSERT_EQ(ExecuteSql(u"INSERT INTO [Quotes] ([Code],[Price]) VALUES ('O''Neil; --]', NULL)"), S_OK);

    CComPtr<IRowset> rowset;
    // OTP passes with 1234.56 on 31 January at 10:00 and RICHTER with 10000. MOL fails on both
    // conditions, and the row with the null price can match no comparison. Descending by price
    // puts RICHTER first.
    ASSERT_EQ(OpenQuery(u"SELECT * FROM [Quotes] WHERE [When] >= #2006-01-31 00:00:00# AND [Price] > 1.000000e+003 "
                        u"ORDER BY [Price] DESC",
                        rowset),
              S_OK)
        << LastError();
    RowReader reader(rowset);
    auto rows = reader.ReadAll();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "RICHTER");
    EXPECT_EQ(rows[1][1], "OTP");

    CComPtr<IRowset> codes;
    ASSERT_EQ(OpenQuery(u"SELECT [Code] FROM [Quotes] Order By [Code]", codes), S_OK);
    RowReader codeReader(codes);
    // The apostrophe sorts before the letter T, which puts O'Neil ahead of OTP.
    std::vector<std::vector<std::string>> expected{{"MOL"}, {"O'Neil; --]"}, {"OTP"}, {"RICHTER"}};
    EXPECT_EQ(codeReader.ReadAll(), expected);

    // The value that looks like statement text stayed a value: one row matches it.
    CComPtr<IRowset> odd;
    ASSERT_EQ(OpenQuery(u"SELECT [ID] FROM [Quotes] WHERE [Code] = 'O''Neil; --]' AND [Price] IS NULL", odd), S_OK);
    EXPECT_EQ(RowReader(odd).ReadAll().size(), 1u);

    // Texts compare without regard to case, as the dialect's engine compares them.
    CComPtr<IRowset> folded;
    ASSERT_EQ(OpenQuery(u"SELECT [Code] FROM [Quotes] WHERE [Code] = 'otp' OR [Code] >= 'richter'", folded), S_OK);
    // With a comparison by character codes neither row would match, because capitals sort before
    // small letters. Without an ORDER BY the rows come by row id, so OTP is first.
    std::vector<std::vector<std::string>> matched{{"OTP"}, {"RICHTER"}};
    EXPECT_EQ(RowReader(folded).ReadAll(), matched);

    // Outside the dialect: refused with the token.
    EXPECT_EQ(ExecuteSql(u"DELETE FROM [Quotes]; DROP TABLE [Quotes]"), DB_E_ERRORSINCOMMAND);
    EXPECT_NE(LastError().find("one statement per command"), std::string::npos);
    CComPtr<IRowset> still;
    ASSERT_EQ(OpenQuery(u"SELECT * FROM [Quotes]", still), S_OK);
    // The four rows show that the DELETE before the semicolon did not run either: the command is
    // refused as a whole.
    EXPECT_EQ(RowReader(still).ReadAll().size(), 4u);
}

// Uses one prepared command and one accessor for several executions, changing only the buffer
// between them.
TEST_F(ConsumerTest, ParametersAreBoundByPosition)
{
    ASSERT_EQ(ExecuteSql(u"Create Table t ([ID] Long IDENTITY(1,1) Primary Key, [Name] VarChar(20))"), S_OK);
    CComQIPtr<IDBCreateCommand> create(session_);
    CComPtr<ICommandText> command;
    ASSERT_EQ(create->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(&command)), S_OK);
    ASSERT_EQ(command->SetCommandText(DBGUID_DEFAULT, u"INSERT INTO t ([Name]) VALUES (?)"), S_OK);
    // Parameter accessors are made on the command, not on a rowset, and the binding's ordinal is
    // the number of the "?" marker.
    CComQIPtr<IAccessor> accessor(command);
    TextValue value;
    DBBINDING b = TextBinding(1);
    b.eParamIO = DBPARAMIO_INPUT;
    HACCESSOR handle = 0;
    ASSERT_EQ(accessor->CreateAccessor(DBACCESSOR_PARAMETERDATA, 1, &b, sizeof value, &handle, nullptr), S_OK);
    // The first text would close the literal and comment out the rest if it were pasted into the
    // statement; bound as a value, it must come back unchanged.
    for (const char16_t* text : {u"x') --", u"Ödön"}) {
        value.Set(text);
        // One set of values, read from the buffer through the accessor.
        DBPARAMS params{&value, 1, handle};
        DBROWCOUNT affected = 0;
        ASSERT_EQ(command->Execute(nullptr, IID_NULL, &params, &affected, nullptr), S_OK) << LastError();
        EXPECT_EQ(affected, 1);
    }
    // Without values the command fails and stores nothing.
    EXPECT_EQ(command->Execute(nullptr, IID_NULL, nullptr, nullptr, nullptr), DB_E_PARAMNOTOPTIONAL);
    CComPtr<IRowset> rowset;
    ASSERT_EQ(OpenQuery(u"SELECT [Name] FROM t ORDER BY [ID]", rowset), S_OK);
    // Exactly two rows: the execution that lacked its value added none.
    std::vector<std::vector<std::string>> expected{{"x') --"}, {"Ödön"}};
    EXPECT_EQ(RowReader(rowset).ReadAll(), expected);
}

// The rows are alpha, beta, Alpha and gamma with bookmarks 1 to 4. The two spellings of alpha tell
// an exact comparison from one that ignores case.
TEST_F(ConsumerTest, FindLocatesRowsForwardsAndBackwards)
{
    ASSERT_EQ(ExecuteSql(u"Create Table t ([ID] Long IDENTITY(1,1) Primary Key, [Name] VarChar(20))"), S_OK);
    for (const char16_t* name : {u"alpha", u"beta", u"Alpha", u"gamma"})
        ASSERT_EQ(ExecuteSql(std::u16string(u"INSERT INTO t ([Name]) VALUES ('") + name + u"')"), S_OK);
    CComPtr<IRowset> rowset;
    ASSERT_EQ(OpenQuery(u"SELECT * FROM t", rowset), S_OK);
    CComQIPtr<IRowsetFind> find(rowset);
    ASSERT_TRUE(find);
    RowReader reader(rowset);
    TextValue wanted;
    wanted.Set(u"alpha");
    DBBINDING b = TextBinding(2);
    HACCESSOR handle = 0;
    ASSERT_EQ(reader.accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof wanted, &handle, nullptr), S_OK);
    // Searches from the rowset's current position, as no bookmark is given, and returns the found
    // row's bookmark, or 0 when nothing matched; row ids start at 1, so 0 cannot be a row. The
    // position carries over from call to call, so the order of the calls below matters.
    auto next = [&](DBCOMPAREOP op, DBROWCOUNT direction) {
        HROW row = 0;
        HROW* rows = &row;
        DBCOUNTITEM got = 0;
        HRESULT hr = find->FindNextRow(DB_NULL_HCHAPTER, handle, &wanted, op, 0, nullptr, 0, direction, &got, &rows);
        if (hr != S_OK || got != 1)
            return LONG{0};
        LONG bookmark = reader.Bookmark(row);
        rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
        return bookmark;
    };
    // The exact search stops at row 1. Going on from there, the search that ignores case passes
    // beta and stops at Alpha in row 3. A further exact search has only gamma left and finds
    // nothing.
    EXPECT_EQ(next(DBCOMPAREOPS_EQ, 1), 1);
    EXPECT_EQ(next(DBCOMPAREOPS_EQ | DBCOMPAREOPS_CASEINSENSITIVE, 1), 3);
    EXPECT_EQ(next(DBCOMPAREOPS_EQ, 1), 0);
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    // After the restart a backward search begins at the end, so it passes gamma and finds row 3
    // before row 1.
    EXPECT_EQ(next(DBCOMPAREOPS_BEGINSWITH | DBCOMPAREOPS_CASEINSENSITIVE, -1), 3);
    // A backward find leaves the found row next for a forward one.
    EXPECT_EQ(next(DBCOMPAREOPS_GT, 1), 4);
    reader.accessor->ReleaseAccessor(handle, nullptr);
}

// The schema rowsets have fixed column layouts, and the checks address them by position counted
// from 0. In the tables and columns rowsets index 2 is the table name.
TEST_F(ConsumerTest, SchemaRowsetsDescribeTablesColumnsAndForeignKeys)
{
    ASSERT_EQ(ExecuteSql(u"Create Table [Firm]([ID] Long IDENTITY(1,1) Primary Key, [Name] VarChar(40) NOT NULL)"),
              S_OK);
    ASSERT_EQ(ExecuteSql(u"Create Table [Account]([ID] Long IDENTITY(1,1) Primary Key, [Code] VarChar(8),"
                         u"[Firm] Long REFERENCES [Firm] ([ID]), [Notes] LongText)"),
              S_OK)
        << LastError();
    CComQIPtr<IDBSchemaRowset> schema(session_);
    ASSERT_TRUE(schema);
    // Restrictions are positional, and an empty VARIANT leaves its position unrestricted.
    auto rows = [&](REFGUID guid, ULONG count, const VARIANT* restrictions) {
        CComPtr<IUnknown> rowset;
        EXPECT_EQ(schema->GetRowset(nullptr, guid, count, restrictions, IID_IRowset, 0, nullptr, &rowset), S_OK)
            << LastError();
        return RowReader(rowset).ReadAll();
    };
    auto tables = rows(DBSCHEMA_TABLES, 0, nullptr);
    ASSERT_EQ(tables.size(), 2u);
    // Account comes first although Firm was created first: the tables are sorted by name.
    EXPECT_EQ(tables[0][2], "Account");
    EXPECT_EQ(tables[1][2], "Firm");
    EXPECT_EQ(tables[1][3], "TABLE");

    CComVariant columnRestrictions[3];
    // The third restriction of the columns rowset is the table name.
    columnRestrictions[2] = CComVariant(u"Account");
    auto columns = rows(DBSCHEMA_COLUMNS, 3, columnRestrictions);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0][3], "ID");
    EXPECT_EQ(columns[1][3], "Code");
    // Index 11 is the data type and index 13 the greatest length in characters, which is the 8 of
    // VarChar(8).
    EXPECT_EQ(columns[1][11], std::to_string(DBTYPE_WSTR));
    EXPECT_EQ(columns[1][13], "8");
    EXPECT_EQ(columns[2][11], std::to_string(DBTYPE_I4));
    EXPECT_EQ(columns[3][27], "");

    CComVariant keyRestrictions[6];
    // The sixth restriction is the table that holds the foreign key; the third would be the table
    // it refers to.
    keyRestrictions[5] = CComVariant(u"Account");
    auto keys = rows(DBSCHEMA_FOREIGN_KEYS, 6, keyRestrictions);
    ASSERT_EQ(keys.size(), 1u);
    // Indexes 2 and 3 name the referenced table and column, 8 and 9 the referring ones.
    EXPECT_EQ(keys[0][2], "Firm");
    EXPECT_EQ(keys[0][3], "ID");
    EXPECT_EQ(keys[0][8], "Account");
    EXPECT_EQ(keys[0][9], "Firm");
    keyRestrictions[5] = CComVariant(u"Firm");
    // Firm is only referred to and holds no foreign key itself, so restricting to it gives no
    // rows.
    EXPECT_TRUE(rows(DBSCHEMA_FOREIGN_KEYS, 6, keyRestrictions).empty());

    // The foreign key holds: an account of a missing firm is refused.
    EXPECT_TRUE(FAILED(ExecuteSql(u"INSERT INTO [Account] ([Code],[Firm]) VALUES ('A1', 99)")));
}

// Puts a recording sink on each of two rowsets over the same table and compares the exact events.
// The sinks only add to their lists, so a list is cleared before the step whose events are to be
// compared.
TEST_F(ConsumerTest, ChangesAreToldInTheirPhasesAndReachASecondRowset)
{
    ASSERT_EQ(ExecuteSql(u"Create Table t ([ID] Long IDENTITY(1,1) Primary Key, [Name] VarChar(20))"), S_OK);
    ASSERT_EQ(ExecuteSql(u"INSERT INTO t ([Name]) VALUES ('first')"), S_OK);
    CComPtr<IRowset> mine, other;
    ASSERT_EQ(OpenQuery(u"SELECT * FROM t", mine), S_OK);
    ASSERT_EQ(OpenQuery(u"SELECT * FROM t", other), S_OK);
    // These hold the references to the sinks; the plain pointers below are only for looking inside
    // and are valid as long as these live.
    CComPtr<IUnknown> keepMine, keepOther;
    CComObject<CNotifySink>* sink = Listen(mine, keepMine);
    CComObject<CNotifySink>* follower = Listen(other, keepOther);

    RowReader reader(mine);
    CComQIPtr<IRowsetChange> change(mine);
    CComQIPtr<IRowsetUpdate> update(mine);
    TextValue value;
    value.Set(u"new");
    DBBINDING b = TextBinding(2);
    HACCESSOR handle = 0;
    ASSERT_EQ(reader.accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof value, &handle, nullptr), S_OK);

    using E = CNotifySink::Event;
    HROW inserted = 0;
    ASSERT_EQ(change->InsertRow(DB_NULL_HCHAPTER, handle, &value, &inserted), S_OK);
    // The rowset's own sink is told of the insertion at once, in four phases, although nothing has
    // reached the file.
    EXPECT_EQ(sink->events,
              (std::vector<E>{{DBREASON_ROW_INSERT, DBEVENTPHASE_OKTODO, 1},
                              {DBREASON_ROW_INSERT, DBEVENTPHASE_ABOUTTODO, 1},
                              {DBREASON_ROW_INSERT, DBEVENTPHASE_SYNCHAFTER, 1},
                              {DBREASON_ROW_INSERT, DBEVENTPHASE_DIDEVENT, 1}}));
    EXPECT_TRUE(follower->events.empty()); // nothing is stored yet
    sink->events.clear();
    ASSERT_EQ(update->Update(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sink->events,
              (std::vector<E>{{DBREASON_ROW_UPDATE, DBEVENTPHASE_OKTODO, 1},
                              {DBREASON_ROW_UPDATE, DBEVENTPHASE_ABOUTTODO, 1},
                              {DBREASON_ROW_UPDATE, DBEVENTPHASE_SYNCHAFTER, 1},
                              {DBREASON_ROW_UPDATE, DBEVENTPHASE_DIDEVENT, 1}}));
    // The other rowset learns of the row only when it is stored. For it this is an insertion, not
    // an update, and it gets no OKTODO phase, so its sink is not asked for permission.
    EXPECT_EQ(follower->events,
              (std::vector<E>{{DBREASON_ROW_INSERT, DBEVENTPHASE_ABOUTTODO, 1},
                              {DBREASON_ROW_INSERT, DBEVENTPHASE_DIDEVENT, 1}}));
    RowReader otherReader(other);
    auto seen = otherReader.ReadAll();
    ASSERT_EQ(seen.size(), 2u);
    // The second rowset shows the row with the number the database gave it.
    EXPECT_EQ(seen[1], (std::vector<std::string>{"2", "new"}));

    // A change a sink vetoes does not happen.
    sink->events.clear();
    sink->veto = DBREASON_ROW_FIRSTCHANGE;
    value.Set(u"renamed");
    EXPECT_EQ(change->SetData(inserted, handle, &value), DB_E_CANCELED);
    // The veto is answered in the OKTODO phase, so ABOUTTODO does not follow; FAILEDTODO closes
    // the sequence, and the value stays "new".
    EXPECT_EQ(sink->events,
              (std::vector<E>{{DBREASON_ROW_FIRSTCHANGE, DBEVENTPHASE_OKTODO, 1},
                              {DBREASON_ROW_FIRSTCHANGE, DBEVENTPHASE_FAILEDTODO, 1}}));
    EXPECT_EQ(reader.Read(inserted)[1], "new");
    // A value that equals no event reason, so nothing is vetoed from here on.
    sink->veto = ~DBREASON{0};

    // A deletion reaches the file and the other rowset.
    follower->events.clear();
    ASSERT_EQ(change->DeleteRows(DB_NULL_HCHAPTER, 1, &inserted, nullptr), S_OK);
    ASSERT_EQ(update->Update(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(follower->events,
              (std::vector<E>{{DBREASON_ROW_DELETE, DBEVENTPHASE_ABOUTTODO, 1},
                              {DBREASON_ROW_DELETE, DBEVENTPHASE_DIDEVENT, 1}}));
    mine->ReleaseRows(1, &inserted, nullptr, nullptr, nullptr);
    reader.accessor->ReleaseAccessor(handle, nullptr);
    // The reader stands at the end after the first ReadAll and must be set back to count the rows
    // again.
    otherReader.rowset->RestartPosition(DB_NULL_HCHAPTER);
    EXPECT_EQ(otherReader.ReadAll().size(), 1u);
}

// A deletion is left pending, listed, and undone, and the test checks the reference counts on the
// way as well as the data.
TEST_F(ConsumerTest, UndoPutsPendingRowsBack)
{
    ASSERT_EQ(ExecuteSql(u"Create Table t ([ID] Long IDENTITY(1,1) Primary Key, [Name] VarChar(20))"), S_OK);
    ASSERT_EQ(ExecuteSql(u"INSERT INTO t ([Name]) VALUES ('kept')"), S_OK);
    CComPtr<IRowset> rowset;
    ASSERT_EQ(OpenQuery(u"SELECT * FROM t", rowset), S_OK);
    RowReader reader(rowset);
    CComQIPtr<IRowsetUpdate> update(rowset);
    HROW row = 0;
    HROW* rows = &row;
    DBCOUNTITEM got = 0;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &rows), S_OK);
    ASSERT_EQ(update->DeleteRows(DB_NULL_HCHAPTER, 1, &row, nullptr), S_OK);
    DBCOUNTITEM count = 0;
    HROW* pendingRows = nullptr;
    DBPENDINGSTATUS* statuses = nullptr;
    // The provider allocates both arrays, and each returned handle carries its own reference. The
    // caller therefore releases the rows first and then frees the arrays.
    ASSERT_EQ(update->GetPendingRows(DB_NULL_HCHAPTER, DBPENDINGSTATUS_DELETED, &count, &pendingRows, &statuses), S_OK);
    ASSERT_EQ(count, 1u);
    rowset->ReleaseRows(1, pendingRows, nullptr, nullptr, nullptr);
    CoTaskMemFree(pendingRows);
    CoTaskMemFree(statuses);
    DBCOUNTITEM undone = 0;
    HROW* undoneRows = nullptr;
    DBROWSTATUS* undoneStatus = nullptr;
    // A count of 0 undoes the pending changes of the whole rowset; the handles and statuses of the
    // rows put back come in arrays the caller frees.
    ASSERT_EQ(update->Undo(DB_NULL_HCHAPTER, 0, nullptr, &undone, &undoneRows, &undoneStatus), S_OK);
    ASSERT_EQ(undone, 1u);
    EXPECT_EQ(undoneRows[0], row);
    EXPECT_EQ(undoneStatus[0], DBROWSTATUS_S_OK);
    // The undone rows come with a reference of their own.
    DBREFCOUNT left = 0;
    rowset->ReleaseRows(1, undoneRows, nullptr, &left, nullptr);
    // The one reference left is the one from GetNextRows, so neither listing nor undoing leaked or
    // took a reference.
    EXPECT_EQ(left, 1u);
    CoTaskMemFree(undoneRows);
    CoTaskMemFree(undoneStatus);
    EXPECT_EQ(reader.Read(row)[1], "kept");
    // With the deletion undone there is nothing to store, and Update still succeeds. The new
    // rowset below confirms that the row stayed in the file.
    ASSERT_EQ(update->Update(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr), S_OK);
    rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    CComPtr<IRowset> again;
    ASSERT_EQ(OpenQuery(u"SELECT * FROM t", again), S_OK);
    EXPECT_EQ(RowReader(again).ReadAll().size(), 1u);
}

} // namespace

namespace {

// A VarChar holds its size: a longer text is refused with its status, and
// a buffer shorter than the text gets the text cut with a truncation status.
TEST_F(ConsumerTest, TextsAreKeptToTheirColumnsSize)
{
    ASSERT_EQ(ExecuteSql(u"Create Table t ([ID] Long IDENTITY(1,1) Primary Key, [Code] VarChar(8))"), S_OK);
    ASSERT_EQ(ExecuteSql(u"INSERT INTO t ([Code]) VALUES ('ABCDEFGH')"), S_OK);
    CComPtr<IRowset> rowset;
    ASSERT_EQ(OpenQuery(u"SELECT * FROM t", rowset), S_OK);
    RowReader reader(rowset);
    HROW row = 0;
    HROW* rows = &row;
    DBCOUNTITEM got = 0;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &rows), S_OK);

    DBBINDING b = TextBinding(2);
    HACCESSOR handle = 0;
    ASSERT_EQ(reader.accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof(TextValue), &handle, nullptr), S_OK);
    TextValue value;
    // Nine characters for a column of eight.
    value.Set(u"ABCDEFGHI");
    // The column's status carries the reason, and the call fails as a whole because its only
    // column failed. The read below shows that the old text was not cut or replaced.
    EXPECT_EQ(CComQIPtr<IRowsetChange>(rowset)->SetData(row, handle, &value), DB_E_ERRORSOCCURRED);
    EXPECT_EQ(value.status, DBSTATUS_E_DATAOVERFLOW);
    EXPECT_EQ(reader.Read(row)[1], "ABCDEFGH");

    // The limit is 8 bytes, or four characters including the terminator, which leaves room for
    // "ABC".
    b.cbMaxLen = 4 * sizeof(char16_t);
    HACCESSOR shortHandle = 0;
    ASSERT_EQ(reader.accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, sizeof(TextValue), &shortHandle, nullptr),
              S_OK);
    TextValue cut;
    EXPECT_EQ(rowset->GetData(row, shortHandle, &cut), S_OK);
    // Truncation is a warning in the status; the call itself still returns S_OK.
    EXPECT_EQ(cut.status, DBSTATUS_S_TRUNCATED);
    EXPECT_EQ(std::u16string(cut.text), u"ABC");
    reader.accessor->ReleaseAccessor(handle, nullptr);
    reader.accessor->ReleaseAccessor(shortHandle, nullptr);
    rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
}

} // namespace

namespace {

// The consumer templates over the provider, as the workstation reads its
// local tables: the dynamic accessor gets long texts as stream objects,
// each released when the next row is fetched.
TEST_F(ConsumerTest, TheDynamicAccessorReadsLongTextsAsStreams)
{
    ASSERT_EQ(ExecuteSql(u"Create Table t ([ID] Long IDENTITY(1,1) Primary Key, [Note] LongText)"), S_OK);
    // Far longer than the 255 characters of a short text, and outside ASCII, so a length counted
    // in the wrong unit would show.
    std::u16string longText(5000, u'é');
    ASSERT_EQ(ExecuteSql(u"INSERT INTO t ([Note]) VALUES ('" + longText + u"')"), S_OK);
    ASSERT_EQ(ExecuteSql(u"INSERT INTO t ([Note]) VALUES ('short')"), S_OK);
    ATL::CDataSource source;
    // Opens a connection of its own to the same file, next to the fixture's, and so reads what the
    // inserts above stored.
    ASSERT_EQ(source.OpenFromInitializationString(U(DatabaseString(path_).c_str()).c_str()), S_OK);
    ATL::CSession session;
    ASSERT_EQ(session.Open(source), S_OK);
    ATL::CCommand<ATL::CDynamicAccessor> command;
    ASSERT_EQ(command.Open(session, u"SELECT * FROM t"), S_OK) << LastError();
    std::vector<std::u16string> notes;
    while (command.MoveNext() == S_OK) {
        DBSTATUS status = 0;
        ASSERT_TRUE(command.GetStatus(2, &status));
        ASSERT_EQ(status, DBSTATUS_S_OK);
        IUnknown* stream = nullptr;
        // The pointer is borrowed: the accessor releases the stream when it moves on, so the test
        // must read it before the next MoveNext and must not release it.
        ASSERT_TRUE(command.GetValue(2, &stream));
        notes.push_back(ReadStream(stream));
    }
    EXPECT_EQ(notes, (std::vector<std::u16string>{longText, u"short"}));
}

} // namespace
