// The data provider's table of security-board rows, measured side by side
// with SQLite in one run, for 20,000 and 200,000 rows arriving in key order
// and in random key order:
// - the provider's rows per second from the start of the log-on to the last
//   row stored (items_per_second), SQLite's rows per second inserting the
//   same rows with the same key into ":memory:" in one transaction, and the
//   ratio of the two; beside it the share of that time the loading thread
//   was busy (the rest it waited on the host and the transport), how often
//   it slept per 1,000 rows, and the log-on's own milliseconds;
// - the provider's bytes per row (its heap growth over the load, less that
//   of a load of one row, divided by the rows), of which its column values,
//   beside the rows' BER size and SQLite's memory per row;
// - live row changes per second: encoded update rows received by the table,
//   merged into their stored rows and told to two listening rowsets, one of
//   them with a sorted view chapter open, per second and per second of the
//   processor.
#include "datatable.h"
#include "rowset.h"
#include "tablemgr.h"
#include "support/private_desk.h"
#include "support/provider_bench.h"
#include "support/quiet_host.h"
#include "support/secboard_rows.h"

#include <benchmark/benchmark.h>

#include <com/classes.h>
#include <oledb/helpers.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTable = "VogSecBoardRep";

int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// Hands the heap's free pages back to the system. A process loads its tables
// into pages it touches for the first time; without this, a case run after a
// larger one would reuse that one's pages and seem faster than the first
// case, whatever the order its rows came in.
void ReleaseFreePages() { malloc_trim(0); }

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The rows of the table in the order they reach the host's change log.
std::vector<int> ArrivalOrder(int rows, bool randomOrder)
{
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    if (randomOrder)
        std::shuffle(order.begin(), order.end(), std::mt19937(20250101));
    return order;
}

// A private machine and user tree, the transport object registered in it,
// the provider's settings with the security boards as a permanent table, and
// a test host on loopback serving the rows.
class Setup {
public:
    explicit Setup(const std::vector<int>& order)
    {
        registered_ = com::RegisterServerModule(COMWREL_MODULE) == S_OK;
        benchprovider::SetLoadSettings(kTable);

        host_ = benchdesk::StartQuietHost(protocol_);
        Vog::VogQueryRep stats;
        AsnType* s = stats._getref("statsRep", true);
        static_cast<AsnOcts&>(*s->_getref("dummyKey", true)).ReSet("stats");
        protocol_.Put(Vog::VogQueryRep::statsRepCid, *s);
        for (int row : order) {
            Vog::VogQueryRep rep = benchrows::SecBoardRow(row, true, 0);
            berBytes_ += static_cast<int64_t>(benchrows::Encoded(rep).size());
            protocol_.Put(Vog::VogQueryRep::secBoardRepCid, *rep.value);
        }
        ini_ = root_.WriteClientConfig(host_->TcpPort());
    }
    ~Setup() { host_->Stop(); }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    bool Registered() const { return registered_; }
    const std::string& Config() const { return ini_; }
    int64_t BerBytes() const { return berBytes_; }
    size_t HostRows() const { return protocol_.Size(Vog::VogQueryRep::secBoardRepCid); }

private:
    benchdesk::PrivateRoot root_{"provider-table-bench"};
    bool registered_ = false;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
    std::string ini_;
    int64_t berBytes_ = 0;
};

// A log-on that loads the table whole: its time from the start of the log-on
// and the heap it grew by. The manager stays logged on.
struct Load {
    bool ok = false;
    double seconds = 0;
    double logonSeconds = 0;
    double busySeconds = 0; // the calling thread's processor time over the load
    int64_t sleeps = 0; // and the times it slept
    int64_t heapGrowth = 0;
    vogprovider::CDataTable* table = nullptr;
};

Load LogOnAndLoad(vogprovider::CTableMgr& mgr, const Setup& setup)
{
    Load load;
    ReleaseFreePages();
    const int64_t heapBefore = HeapInUse();
    const auto pooledBefore = static_cast<int64_t>(AsnType::PooledFreeBytes());
    const auto begin = Clock::now();
    const double cpuBegin = benchdesk::ThreadSeconds();
    const int64_t sleepsBegin = benchdesk::ThreadSleeps();
    if (mgr.CreateWrel() != S_OK || mgr.Logon("bench", "", setup.Config()) != S_OK)
        return load;
    load.logonSeconds = Seconds(begin);
    if (FAILED(mgr.Connect()))
        return load;
    load.seconds = Seconds(begin);
    load.busySeconds = benchdesk::ThreadSeconds() - cpuBegin;
    load.sleeps = benchdesk::ThreadSleeps() - sleepsBegin;
    // The protocol values' pools keep what earlier loads gave back and cut
    // more than they hand out: only the blocks taken from them count.
    const auto pooledTaken = pooledBefore - static_cast<int64_t>(AsnType::PooledFreeBytes());
    load.heapGrowth = HeapInUse() - heapBefore + pooledTaken;
    auto* meta = static_cast<vogprovider::CDataTableMeta*>(mgr.FindTable(kTable));
    load.table = meta ? meta->SharedTable() : nullptr;
    load.ok = load.table && load.table->GetRowCount() == setup.HostRows();
    return load;
}

// What a log-on that loads a single row grows the heap by: the catalogue,
// the connection and the table's fixed parts, which are not the rows'.
int64_t FixedHeapGrowth()
{
    static const int64_t growth = [] {
        Setup setup(ArrivalOrder(1, false));
        vogprovider::CTableMgr mgr;
        const Load load = LogOnAndLoad(mgr, setup);
        return load.ok ? load.heapGrowth : 0;
    }();
    return growth;
}

// SQLite inserting the same rows with the same key into an in-memory
// database in one transaction; its rows per second and bytes per row.
struct SqliteLoad {
    bool ok = false;
    double rowsPerSecond = 0;
    double bytesPerRow = 0;
};

SqliteLoad SqliteInsert(const std::vector<int>& order)
{
    SqliteLoad result;
    // The members the provider's rows carry, flattened to columns as its
    // table flattens them.
    static const char* const kCreate =
        "CREATE TABLE secboard (secCode TEXT NOT NULL, boardId TEXT NOT NULL, recNum INTEGER, secName TEXT, "
        "secShortName TEXT, isinCode TEXT, issuerId TEXT, currencyId TEXT, marketId TEXT, secClassId INTEGER, "
        "instrId TEXT, lotSize INTEGER, priceDecimals INTEGER, negDealInitiator INTEGER, totVolume REAL, "
        "totValue REAL, faceValue REAL, faceValueDecimals INTEGER, bidPrice REAL, bidPriceDecimals INTEGER, "
        "offerPrice REAL, offerPriceDecimals INTEGER, bidDepth INTEGER, offerDepth INTEGER, numBids INTEGER, "
        "numOffers INTEGER, PRIMARY KEY (secCode, boardId))";
    static const char* const kInsert = "INSERT INTO secboard VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                                       "?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26)";
    // The rows are made before the clock starts, as the provider's come from
    // the host.
    std::vector<Vog::VogQueryRep> rows;
    rows.reserve(order.size());
    for (int row : order)
        rows.push_back(benchrows::SecBoardRow(row, true, 0));
    ReleaseFreePages();
    const int64_t memoryBefore = sqlite3_memory_used();
    sqlite3* db = nullptr;
    const auto begin = Clock::now();
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    sqlite3_stmt* insert = nullptr;
    bool ok = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) == SQLITE_OK;
    const auto text = [&](int column, const AsnOcts& value) {
        sqlite3_bind_text(insert, column, static_cast<const char*>(value), static_cast<int>(value.Len()),
                          SQLITE_STATIC);
    };
    const auto price = [&](int column, const Vog::VogPrice* value) {
        sqlite3_bind_double(insert, column, value->value);
        sqlite3_bind_int(insert, column + 1, static_cast<int32_t>(*value->decimals));
    };
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        const auto& r = *rows[i].secBoardRep;
        const auto& s = *r.statics;
        const auto& d = *r.dynamics;
        text(1, r.secBoardId->secCode);
        text(2, r.secBoardId->boardId);
        sqlite3_bind_int(insert, 3, static_cast<int32_t>(*r.seqContext->recNum));
        text(4, s.secName);
        text(5, s.secShortName);
        text(6, *s.isinCode);
        text(7, s.issuerId);
        text(8, s.currencyId);
        text(9, s.marketId);
        sqlite3_bind_int(insert, 10, static_cast<int32_t>(s.secClassId));
        text(11, s.instrId);
        sqlite3_bind_int(insert, 12, static_cast<int32_t>(s.lotSize));
        sqlite3_bind_int(insert, 13, static_cast<int32_t>(s.priceDecimals));
        sqlite3_bind_int(insert, 14, static_cast<int32_t>(s.negDealInitiator));
        sqlite3_bind_double(insert, 15, s.totVolume->value);
        sqlite3_bind_double(insert, 16, s.totValue->value);
        price(17, s.faceValue);
        price(19, d.bidPrice);
        price(21, d.offerPrice);
        sqlite3_bind_int(insert, 23, static_cast<int32_t>(*d.bidDepth));
        sqlite3_bind_int(insert, 24, static_cast<int32_t>(*d.offerDepth));
        sqlite3_bind_int(insert, 25, static_cast<int32_t>(*d.numBids));
        sqlite3_bind_int(insert, 26, static_cast<int32_t>(*d.numOffers));
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double seconds = Seconds(begin);
    const int64_t memory = sqlite3_memory_used() - memoryBefore;
    sqlite3_close(db);
    if (!ok)
        return result;
    result.ok = true;
    result.rowsPerSecond = static_cast<double>(rows.size()) / seconds;
    result.bytesPerRow = static_cast<double>(memory) / static_cast<double>(rows.size());
    return result;
}

// Two rowsets listening to the table, the first with a view chapter sorted
// by the bid price, each with a sink that counts its notifications.
class Listeners {
public:
    Listeners(vogprovider::CTableMgr& mgr, vogprovider::CDataTable& table)
    {
        for (auto& l : rowsets_) {
            vogprovider::CDPRowset::Create(nullptr, l.rowset);
            if (!l.rowset)
                return;
            l.rowset->SetTableMgr(&mgr);
            l.rowset->SetTable(&table);
            l.rowset->CreateDefaultChapter(nullptr, vogprovider::CFilter{});
            CComObject<benchprovider::CountingSink>::CreateInstance(&l.sink);
            l.hold = l.sink->GetUnknown();
            if (FAILED(AtlAdvise(l.rowset->GetUnknown(), l.hold, IID_IRowsetNotify, &l.cookie)))
                return;
        }
        CComQIPtr<IRowsetView> views(rowsets_[0].rowset->GetUnknown());
        CComPtr<IUnknown> view;
        if (!views || FAILED(views->CreateView(nullptr, IID_IViewSort, &view)))
            return;
        CComBSTR name("dynamics.bidPrice");
        DBID id = oledb::NameId(name.m_str);
        DBORDINAL ordinal = 0;
        const DBSORT order = DBSORT_DESCENDING;
        CComQIPtr<IColumnsInfo> columns(rowsets_[0].rowset->GetUnknown());
        CComQIPtr<IViewSort> sort(view);
        CComQIPtr<IViewChapter> chapters(view);
        ok_ = columns && sort && chapters && columns->MapColumnIDs(1, &id, &ordinal) == S_OK &&
            sort->SetSortOrder(1, &ordinal, &order) == S_OK &&
            chapters->OpenViewChapter(DB_NULL_HCHAPTER, &chapter_) == S_OK;
    }
    ~Listeners()
    {
        if (chapter_)
            CComQIPtr<IChapteredRowset>(rowsets_[0].rowset->GetUnknown())->ReleaseChapter(chapter_, nullptr);
        for (auto& l : rowsets_)
            if (l.cookie)
                AtlUnadvise(l.rowset->GetUnknown(), IID_IRowsetNotify, l.cookie);
    }
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    bool Ok() const { return ok_; }
    // Whether every change reached every sink in both phases.
    bool ToldAll(int64_t changes) const
    {
        return std::all_of(std::begin(rowsets_), std::end(rowsets_),
                           [&](const Rowset& l) { return l.sink->count == 2 * changes; });
    }

private:
    struct Rowset {
        CComPtr<CComObject<vogprovider::CDPRowset>> rowset;
        CComObject<benchprovider::CountingSink>* sink = nullptr;
        CComPtr<IUnknown> hold;
        DWORD cookie = 0;
    };
    Rowset rowsets_[2];
    HCHAPTER chapter_ = 0;
    bool ok_ = false;
};

// Hands each encoded live update to the table as the transport does.
[[gnu::noinline]] void ApplyLiveUpdates(vogprovider::CDataTable& table, const std::vector<std::string>& updates)
{
    for (const std::string& bytes : updates)
        table.OnReceive(Vog::VogQueryRep::secBoardRepCid, bytes.data(), bytes.size());
}

// Live updates of random rows, encoded as they arrive from the host.
std::vector<std::string> LiveUpdates(int rows, int count)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, rows - 1);
    std::vector<std::string> updates;
    updates.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vog::VogQueryRep rep = benchrows::SecBoardRow(pick(random), false, 1 + i % 50);
        updates.push_back(benchrows::Encoded(rep));
    }
    return updates;
}

void ProviderTable(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool randomOrder = state.range(1) != 0;
    const int64_t fixedHeap = FixedHeapGrowth();
    const std::vector<int> order = ArrivalOrder(rows, randomOrder);
    Setup setup(order);
    if (!setup.Registered()) {
        state.SkipWithError("cannot register the transport object");
        return;
    }
    const std::vector<std::string> updates = LiveUpdates(rows, 20000);
    double loadSeconds = 0;
    double logonSeconds = 0;
    double busySeconds = 0;
    int64_t sleeps = 0;
    int64_t heapGrowth = 0;
    double liveSeconds = 0;
    double liveCpuSeconds = 0;
    int64_t changes = 0;
    double valueBytes = 0;
    for (auto _ : state) {
        vogprovider::CTableMgr mgr;
        const Load load = LogOnAndLoad(mgr, setup);
        if (!load.ok) {
            state.SkipWithError("the table did not load whole");
            break;
        }
        state.SetIterationTime(load.seconds);
        loadSeconds += load.seconds;
        logonSeconds += load.logonSeconds;
        busySeconds += load.busySeconds;
        sleeps += load.sleeps;
        heapGrowth += load.heapGrowth;
        // Of a row's bytes, those of its column values kept beside the record.
        const vogprovider::RowValues* values = load.table->GetRowValues(load.table->GetRowIndex(0));
        valueBytes = values ? static_cast<double>(sizeof(*values)) : 0;

        Listeners listeners(mgr, *load.table);
        if (!listeners.Ok()) {
            state.SkipWithError("cannot open the listening rowsets and the view chapter");
            break;
        }
        const auto begin = Clock::now();
        // On a machine shared with other work the live changes' rate per
        // processor second stays comparable from run to run where their rate
        // per second of the clock does not.
        const double cpuBegin = benchdesk::ThreadSeconds();
        ApplyLiveUpdates(*load.table, updates);
        liveSeconds += Seconds(begin);
        liveCpuSeconds += benchdesk::ThreadSeconds() - cpuBegin;
        changes += static_cast<int64_t>(updates.size());
        if (!listeners.ToldAll(static_cast<int64_t>(updates.size()))) {
            state.SkipWithError("a live change did not reach every rowset in both phases");
            break;
        }
    }
    const SqliteLoad sqlite = SqliteInsert(order);
    if (!sqlite.ok) {
        state.SkipWithError("SQLite did not take the rows");
        return;
    }
    const double loaded = static_cast<double>(state.iterations()) * rows;
    state.SetItemsProcessed(state.iterations() * rows);
    const double providerRate = loaded / loadSeconds;
    state.counters["sqlite_rows_per_s"] = sqlite.rowsPerSecond;
    state.counters["load_busy_share"] = busySeconds / loadSeconds;
    state.counters["load_sleeps_per_krow"] = 1000.0 * static_cast<double>(sleeps) / loaded;
    state.counters["logon_ms"] = 1000 * logonSeconds / static_cast<double>(state.iterations());
    state.counters["of_sqlite_rate"] = providerRate / sqlite.rowsPerSecond;
    state.counters["bytes_per_row"] =
        static_cast<double>(heapGrowth - static_cast<int64_t>(state.iterations()) * fixedHeap) / loaded;
    state.counters["value_bytes_per_row"] = valueBytes;
    state.counters["ber_bytes_per_row"] = static_cast<double>(setup.BerBytes()) / rows;
    state.counters["sqlite_bytes_per_row"] = sqlite.bytesPerRow;
    state.counters["live_changes_per_s"] = static_cast<double>(changes) / liveSeconds;
    state.counters["live_changes_per_cpu_s"] = static_cast<double>(changes) / liveCpuSeconds;
}

} // namespace

// Each iteration's time is its load alone, from the start of the log-on to
// the last row stored: items_per_second is the provider's load rate.
BENCHMARK(ProviderTable)
    ->ArgNames({"rows", "random"})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
