// The local database provider against SQLite itself: a table of 10,000 rows
// fetched through GetNextRows and GetData, beside sqlite3_step over the same
// query, with the ratio; rows inserted through IRowsetChange and one
// Update, through one INSERT statement each, and through raw prepared
// inserts in one transaction; and the rows of a 100,000-line text file read
// through the text driver.
#include <benchmark/benchmark.h>

#include <oledb/components.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <com/atl.h>
#include <com/classes.h>
#include <com/com.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Goes into the SQL that fills t and is also the count each fetch is checked against, so the two
// can't drift apart. It is a multiple of the 100-row fetch size, so reading t through the provider
// ends with an empty batch.
constexpr int kRows = 10000;
constexpr int kTextLines = 100000;

// A machine and user root of its own, COM with the provider registered, and
// a database of one table of kRows rows.
struct Environment {
    Environment()
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vog-jet-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        // The roots are set before COM starts and the components register, so that both steps
        // already run with this folder's paths. The last argument replaces a value inherited from
        // the shell.
        setenv("VOG_MACHINE_ROOT", (root / "machine").c_str(), 1);
        setenv("VOG_USER_ROOT", (root / "user").c_str(), 1);
        ok = CoInitialize(nullptr) == S_OK && oledb::RegisterServiceComponents() == S_OK &&
            com::RegisterServerModule(JET_MODULE) == S_OK;
        database = (root / "bench.mdb").string();
        sqlite3* db = nullptr;
        ok = ok && sqlite3_open(database.c_str(), &db) == SQLITE_OK;
        // The recursive n counts from 1 to kRows, and row i gets code 'C' || i and price i * 0.5.
        // Stamp grows by 1/1440 a row: row 720 holds 38748.5 and row 1440 holds 38749. Writing
        // 1440.0 keeps the division real; with integers the fraction would be lost. Table w starts
        // empty and takes the inserts, so t keeps the row count the fetches expect.
        std::string sql = "CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VARCHAR(20), Price DOUBLE, "
                          "Stamp DATETIME); CREATE TABLE w (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VARCHAR(20), "
                          "Price DOUBLE); BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < " +
            std::to_string(kRows) +
            ") INSERT INTO t (Code, Price, Stamp) SELECT 'C' || i, i * 0.5, 38748 + i / 1440.0 FROM n; "
            "COMMIT;";
        ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        std::ofstream text(root / "lines.csv");
        text << "Time,Code,Text\n";
        for (int i = 0; i < kTextLines; ++i)
            text << "10:" << i % 60 << ",C" << i << ",\"alert, number " << i << "\"\n";
        ok = ok && static_cast<bool>(text);
    }
    // Runs at process exit, because the one instance is a static; sessions must be released before
    // then. The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Environment()
    {
        CoUninitialize();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Climbs the OLE DB chain: the service component turns the connection string into a data
    // source, which is initialized and then asked for a session. A failed step returns null, which
    // callers have to test. The data source reference held here ends on return, leaving the
    // session to keep what it needs.
    CComPtr<IOpenRowset> Session(const std::string& init)
    {
        CComPtr<IDataInitialize> service;
        if (FAILED(service.CoCreateInstance(CLSID_MSDAINITIALIZE)))
            return nullptr;
        CComBSTR text(init);
        CComPtr<IUnknown> unknown;
        if (FAILED(service->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text.m_str, IID_IDBInitialize, &unknown)))
            return nullptr;
        CComQIPtr<IDBInitialize> source(unknown);
        if (FAILED(source->Initialize()))
            return nullptr;
        CComPtr<IUnknown> session;
        if (FAILED(CComQIPtr<IDBCreateSession>(source)->CreateSession(nullptr, IID_IOpenRowset, &session)))
            return nullptr;
        return CComQIPtr<IOpenRowset>(session);
    }
    CComPtr<IOpenRowset> Database() { return Session("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database); }

    std::filesystem::path root;
    std::string database;
    // Stays false unless the setup steps succeed; they are joined with &&, so one failure skips
    // the COM and SQLite steps after it. Benchmarks test it before their timed loop.
    bool ok = false;
};

// The first caller builds the environment and later ones share it. Benchmarks call this ahead of
// their loops, so setup is not timed.
Environment& Env()
{
    static Environment environment;
    return environment;
}

// length counts bytes, not characters: "C10000" is 6 UTF-16 units and so 12 bytes. text has room
// for 31 units and the terminator, enough for the 20 characters Code is declared with.
struct Cell {
    DBSTATUS status;
    DBLENGTH length;
    char16_t text[32];
};

// A grid's accessor: the key, the code, the price and the bookmark.
struct GridRow {
    LONG bookmark;
    LONG id;
    Cell code;
    double price;
    DBSTATUS priceStatus;
};

// Describes GridRow to the rowset as byte offsets, so GetData can write straight into the struct.
// A field moved or retyped there needs its binding changed here. The accessor belongs to this
// rowset, and the caller releases it.
HACCESSOR GridAccessor(IUnknown* rowset)
{
    // Zeroing matters for the members not set below: a zero dwMemOwner, for one, means the memory
    // is the client's.
    DBBINDING b[4] = {};
    b[0].iOrdinal = 0;
    b[0].obValue = offsetof(GridRow, bookmark);
    b[0].wType = DBTYPE_I4;
    b[0].dwPart = DBPART_VALUE;
    b[1].iOrdinal = 1;
    b[1].obValue = offsetof(GridRow, id);
    b[1].wType = DBTYPE_I4;
    b[1].dwPart = DBPART_VALUE;
    b[2].iOrdinal = 2;
    // Offsets count from the start of GridRow, so a member of the nested Cell needs both parts
    // added. With code at 8 and text 16 into it, the characters would land at byte 24.
    b[2].obValue = offsetof(GridRow, code) + offsetof(Cell, text);
    b[2].obLength = offsetof(GridRow, code) + offsetof(Cell, length);
    b[2].obStatus = offsetof(GridRow, code) + offsetof(Cell, status);
    // The limit is in bytes and includes the terminator: 32 units of 2 bytes make 64.
    b[2].cbMaxLen = sizeof Cell::text;
    b[2].wType = DBTYPE_WSTR;
    b[2].dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
    b[3].iOrdinal = 3;
    b[3].obValue = offsetof(GridRow, price);
    b[3].obStatus = offsetof(GridRow, priceStatus);
    b[3].wType = DBTYPE_R8;
    b[3].dwPart = DBPART_VALUE | DBPART_STATUS;
    HACCESSOR handle = 0;
    CComQIPtr<IAccessor>(rowset)->CreateAccessor(DBACCESSOR_ROWDATA, 4, b, sizeof(GridRow), &handle, nullptr);
    return handle;
}

// Opens t and reads every row; the rows read.
int64_t FetchThroughProvider(IOpenRowset* session)
{
    CComBSTR name(u"t");
    DBID table = oledb::NameId(name.m_str);
    CComPtr<IRowset> rowset;
    if (FAILED(session->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 0, nullptr,
                                   reinterpret_cast<IUnknown**>(&rowset))))
        return -1;
    HACCESSOR accessor = GridAccessor(rowset);
    int64_t rows = 0;
    HROW handles[100];
    for (;;) {
        // A non-null pointer tells GetNextRows to fill the caller's array; given null, the
        // provider would allocate one that must be freed. The argument is in and out, so it is set
        // again for each batch.
        HROW* out = handles;
        DBCOUNTITEM got = 0;
        rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 100, &got, &out);
        for (DBCOUNTITEM i = 0; i < got; ++i) {
            GridRow row;
            // Anything but S_OK counts as failure, including the success codes that report a
            // column in error.
            if (rowset->GetData(handles[i], accessor, &row) != S_OK)
                return -1;
            benchmark::DoNotOptimize(row);
            ++rows;
        }
        // Handles go back before the next fetch, since a rowset that can't hold rows refuses to
        // fetch while earlier ones are out.
        rowset->ReleaseRows(got, handles, nullptr, nullptr, nullptr);
        // A short batch marks the end. For 10,000 rows that is 100 full batches and a 101st with
        // none. A fetch that fails and yields no rows stops here too, and the caller's row count
        // shows it.
        if (got < 100)
            break;
    }
    CComQIPtr<IAccessor>(rowset)->ReleaseAccessor(accessor, nullptr);
    return rows;
}

// Preparing and finalizing are part of the measured time, as opening the rowset is on the
// provider's side. Stepping stops at any result other than a row, an error included, so the caller
// has to compare the count.
int64_t FetchThroughSqlite(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rowid, \"ID\", \"Code\", \"Price\", \"Stamp\" FROM \"t\" ORDER BY rowid", -1,
                           &statement, nullptr) != SQLITE_OK)
        return -1;
    int64_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Result columns count from 0, so 1 is ID, after rowid. Stamp is selected but not read,
        // just as the grid's accessor leaves it unbound.
        benchmark::DoNotOptimize(sqlite3_column_int(statement, 1));
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 2));
        benchmark::DoNotOptimize(sqlite3_column_double(statement, 3));
        ++rows;
    }
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(statement);
    return rows;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration runs both reads back to back, so they meet similar machine conditions. The time
// the library prints is therefore the sum of the two; the separate figures come from the clock
// readings a, b and c.
void FetchRowsBesideSqlite(benchmark::State& state)
{
    Environment& env = Env();
    CComPtr<IOpenRowset> session = env.Database();
    sqlite3* db = nullptr;
    if (!env.ok || !session || sqlite3_open(env.database.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    double provider = 0, raw = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        int64_t read = FetchThroughProvider(session);
        auto b = std::chrono::steady_clock::now();
        int64_t stepped = FetchThroughSqlite(db);
        auto c = std::chrono::steady_clock::now();
        if (read != kRows || stepped != kRows) {
            // SkipWithError only records the error; the break is what leaves the loop, before the
            // failed pass is added to the totals.
            state.SkipWithError("not every row was read");
            break;
        }
        provider += Seconds(b - a);
        raw += Seconds(c - b);
        rows += read;
    }
    sqlite3_close(db);
    // Both sides read the same number of rows, so one total serves both rates. The last counter
    // divides times, not rates: 0.5 s against 0.1 s gives 5, the provider taking five times as
    // long.
    state.counters["provider rows/s"] = rows / provider;
    state.counters["sqlite rows/s"] = rows / raw;
    state.counters["sqlite/provider"] = provider / raw;
}
BENCHMARK(FetchRowsBesideSqlite)->Unit(benchmark::kMillisecond);

constexpr int kInsertBatch = 1000;

// kInsertBatch rows through IRowsetChange::InsertRow and one Update.
bool InsertThroughRowset(IOpenRowset* session)
{
    CComBSTR name(u"w");
    DBID table = oledb::NameId(name.m_str);
    CComPtr<IUnknown> rowset;
    // Asking for IRowsetUpdate puts the rowset in deferred mode: InsertRow only queues a row until
    // Update sends it.
    if (FAILED(session->OpenRowset(nullptr, &table, nullptr, IID_IRowsetUpdate, 0, nullptr, &rowset)))
        return false;
    CComQIPtr<IRowsetUpdate> update(rowset);
    struct Values {
        Cell code;
        // The zeroed status is DBSTATUS_S_OK, so Code is taken as a real value, and the zeroed
        // text already ends the string.
        double price;
    } values{};
    DBBINDING b[2] = {};
    // Ordinals 2 and 3 are Code and Price. ID, ordinal 1, is left unbound for the database to
    // assign.
    b[0].iOrdinal = 2;
    b[0].obValue = offsetof(Values, code) + offsetof(Cell, text);
    b[0].obLength = offsetof(Values, code) + offsetof(Cell, length);
    b[0].obStatus = offsetof(Values, code) + offsetof(Cell, status);
    b[0].cbMaxLen = sizeof Cell::text;
    b[0].wType = DBTYPE_WSTR;
    b[0].dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
    b[1].iOrdinal = 3;
    b[1].obValue = offsetof(Values, price);
    b[1].wType = DBTYPE_R8;
    b[1].dwPart = DBPART_VALUE;
    HACCESSOR accessor = 0;
    if (FAILED(
            CComQIPtr<IAccessor>(rowset)->CreateAccessor(DBACCESSOR_ROWDATA, 2, b, sizeof values, &accessor, nullptr)))
        return false;
    values.code.text[0] = u'X';
    // One UTF-16 unit, in bytes.
    values.code.length = 2;
    std::vector<HROW> rows;
    for (int i = 0; i < kInsertBatch; ++i) {
        values.price = i;
        HROW row = 0;
        if (update->InsertRow(DB_NULL_HCHAPTER, accessor, &values, &row) != S_OK)
            return false;
        rows.push_back(row);
    }
    // A count of 0 with no handles means all pending rows. The result is kept until the handles
    // are released, so that happens whether or not the update worked.
    bool stored = update->Update(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr) == S_OK;
    CComQIPtr<IRowset>(rowset)->ReleaseRows(rows.size(), rows.data(), nullptr, nullptr, nullptr);
    return stored;
}

// kInsertBatch INSERT statements, each committed on return.
bool InsertThroughStatements(IOpenRowset* session)
{
    CComPtr<ICommandText> command;
    if (FAILED(CComQIPtr<IDBCreateCommand>(session)->CreateCommand(nullptr, IID_ICommandText,
                                                                   reinterpret_cast<IUnknown**>(&command))))
        return false;
    for (int i = 0; i < kInsertBatch; ++i) {
        std::string number = std::to_string(i);
        // Digits are ASCII, so widening them one by one is valid. For i = 12 the text ends in
        // VALUES ('X',12). The text differs for each row, so a new command text is set before
        // every Execute.
        std::u16string text =
            u"INSERT INTO [w] ([Code],[Price]) VALUES ('X'," + std::u16string(number.begin(), number.end()) + u")";
        command->SetCommandText(DBGUID_DBSQL, text.c_str());
        if (command->Execute(nullptr, IID_NULL, nullptr, nullptr, nullptr) != S_OK)
            return false;
    }
    return true;
}

// kInsertBatch raw prepared inserts in one transaction.
bool InsertThroughSqlite(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    // IMMEDIATE takes the write lock at once, so a clash with another connection fails here and
    // not midway through the batch.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO \"w\" (\"Code\", \"Price\") VALUES (?, ?)", -1, &statement, nullptr) !=
            SQLITE_OK)
        return false;
    bool ok = true;
    for (int i = 0; i < kInsertBatch && ok; ++i) {
        // Parameters count from 1. SQLITE_STATIC lets SQLite use the literal without copying it,
        // which holds because a literal outlives the statement.
        sqlite3_bind_text(statement, 1, "X", 1, SQLITE_STATIC);
        sqlite3_bind_double(statement, 2, i);
        ok = sqlite3_step(statement) == SQLITE_DONE;
        // A statement must be reset before it can be stepped with new values.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    // The trailing ok keeps a successful ROLLBACK from being reported as a stored batch.
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// Each way runs only if the one before succeeded, and each adds kInsertBatch rows to w. The table
// grows by 3,000 rows an iteration, so later passes insert into a larger one.
void InsertRowsThreeWays(benchmark::State& state)
{
    Environment& env = Env();
    CComPtr<IOpenRowset> session = env.Database();
    sqlite3* db = nullptr;
    if (!env.ok || !session || sqlite3_open(env.database.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    // This setting belongs to the one connection, so it governs the raw inserts and not the
    // provider's session.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    double rowset = 0, statements = 0, raw = 0;
    int64_t batches = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        bool ok = InsertThroughRowset(session);
        auto b = std::chrono::steady_clock::now();
        ok = ok && InsertThroughStatements(session);
        auto c = std::chrono::steady_clock::now();
        ok = ok && InsertThroughSqlite(db);
        auto d = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("an insert failed");
            break;
        }
        rowset += Seconds(b - a);
        statements += Seconds(c - b);
        raw += Seconds(d - c);
        ++batches;
    }
    sqlite3_close(db);
    // Rows stored by one way, not by all three: 5 batches make 5,000, and 0.25 s spent on them
    // would give 20,000 rows/s.
    double rows = static_cast<double>(batches) * kInsertBatch;
    state.counters["rowset+Update rows/s"] = rows / rowset;
    state.counters["INSERT rows/s"] = rows / statements;
    state.counters["sqlite rows/s"] = rows / raw;
}
// A fixed count bounds the growth of w, at 15,000 rows for 5 iterations.
BENCHMARK(InsertRowsThreeWays)->Unit(benchmark::kMillisecond)->Iterations(5);

void ReadTextFile(benchmark::State& state)
{
    Environment& env = Env();
    // The data source is the folder; a file in it is then opened by name, as a table would be.
    CComPtr<IOpenRowset> session =
        env.Session("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + env.root.string() + ";Extended Properties=Text");
    if (!env.ok || !session) {
        state.SkipWithError("the folder cannot be opened");
        return;
    }
    int64_t rows = 0;
    for (auto _ : state) {
        CComBSTR name(u"lines.csv");
        DBID table = oledb::NameId(name.m_str);
        CComPtr<IRowset> rowset;
        if (FAILED(session->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 0, nullptr,
                                       reinterpret_cast<IUnknown**>(&rowset)))) {
            state.SkipWithError("the file cannot be read");
            break;
        }
        HROW handles[100];
        int64_t read = 0;
        for (;;) {
            HROW* out = handles;
            DBCOUNTITEM got = 0;
            // Rows are fetched and released but never passed to GetData, so no field is copied out
            // to the caller here.
            rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 100, &got, &out);
            read += got;
            rowset->ReleaseRows(got, handles, nullptr, nullptr, nullptr);
            if (got < 100)
                break;
        }
        // The header line must not come back as a row, or the count would be one too many.
        if (read != kTextLines) {
            state.SkipWithError("not every line was read");
            break;
        }
        rows += read;
    }
    // The rate uses the benchmark's own measured time, so opening the rowset in each iteration
    // counts against it.
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadTextFile)->Unit(benchmark::kMillisecond);

} // namespace
