// A table of trading accounts read through the provider's rowset as a grid
// reads it (fetches of 100 handles, then GetData with one accessor over the
// key, two texts, an enumerated number and the bookmark), and the row
// notifications that reach an advised sink while reply rows update the
// table, both phases each.
#include "datatable.h"
#include "rowset.h"
#include "tablemgr.h"
#include "support/provider_bench.h"

#include <benchmark/benchmark.h>

#include <com/classes.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vogprovider;

// Measures reading a provider table through its rowset, and updating it while a sink listens. No
// log-on or host is involved: the fixture builds the catalogue, creates a table from its
// description, applies generated reply rows and opens a rowset over the result. One benchmark then
// fetches handles and reads cells through an accessor; the other applies prepared updates to
// existing keys and checks the sink's count.
std::unique_ptr<Vog::VogQueryRep> Account(int key, const char* group)
{
    auto row = std::make_unique<Vog::VogQueryRep>();
    AsnType* body = row->_getref("trdAccRep", true);
    static_cast<AsnOcts&>(*body->_getref("trdAccId", true)).ReSet(("ACC" + std::to_string(key)).c_str());
    static_cast<AsnOcts&>(*body->_getref("firmId", true)).ReSet("FIRM1");
    static_cast<AsnOcts&>(*body->_getref("trdAccGrpId", true)).ReSet(group);
    return row;
}

struct Fixture {
    explicit Fixture(int rows)
    {
        CoInitialize(nullptr);
        mgr.BuildCatalogue();
        meta = static_cast<CDataTableMeta*>(mgr.FindTable("VogTrdAccRep"));
        table = new CDataTable(*meta, false, nullptr);
        // 7919 is prime and shares no factor with 10,000 or 100,000, so each key occurs once but
        // out of order: with 10,000 rows, 0, 7919, 5838. A multiple of 7919 as the row count would
        // repeat keys.
        for (int i = 0; i < rows; ++i)
            table->Apply(Account((i * 7919) % rows, "GROUP"));
        CDPRowset::Create(nullptr, rowset);
        rowset->SetTableMgr(&mgr);
        rowset->SetTable(table);
        rowset->CreateDefaultChapter(nullptr, CFilter{});
    }
    ~Fixture()
    {
        // The rowset goes before the table it reads. The manager, which supplied the table's
        // description, is a member and is destroyed only after this body.
        rowset.Release();
        table->Release();
    }
    HACCESSOR TypicalAccessor()
    {
        // With 64-bit lengths a cell takes 48 bytes: status at 0, length at 8, text at 16. Cell 2
        // thus has its status at 96 and its value at 112.
        struct Cell {
            DBSTATUS status;
            DBLENGTH length;
            char text[32];
        };
        // Paired by index with the types below; ordinal 0 is the bookmark, read here as a 4-byte
        // integer.
        const DBORDINAL columns[] = {0, 1, 2, 3, 5};
        const DBTYPE types[] = {DBTYPE_I4, DBTYPE_STR, DBTYPE_STR, DBTYPE_I4, DBTYPE_STR};
        DBBINDING bindings[5] = {};
        for (int i = 0; i < 5; ++i) {
            bindings[i].iOrdinal = columns[i];
            bindings[i].obStatus = i * sizeof(Cell) + offsetof(Cell, status);
            bindings[i].obLength = i * sizeof(Cell) + offsetof(Cell, length);
            bindings[i].obValue = i * sizeof(Cell) + offsetof(Cell, text);
            bindings[i].dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
            // For the text columns this limit includes the terminator, leaving 31 characters.
            bindings[i].cbMaxLen = sizeof(Cell::text);
            bindings[i].wType = types[i];
        }
        HACCESSOR accessor = 0;
        rowset->CreateAccessor(DBACCESSOR_ROWDATA, 5, bindings, sizeof(Cell) * 5, &accessor, nullptr);
        return accessor;
    }

    CTableMgr mgr;
    CDataTableMeta* meta = nullptr;
    CDataTable* table = nullptr;
    CComPtr<CComObject<CDPRowset>> rowset;
};

void RowsetFetchAndGetData(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    const HACCESSOR accessor = f.TypicalAccessor();
    // Must hold the five cells laid out by TypicalAccessor; a change to Cell has to be matched
    // here.
    char buffer[5 * 48];
    int64_t rows = 0;
    for (auto _ : state) {
        f.rowset->RestartPosition(DB_NULL_HCHAPTER);
        for (;;) {
            HROW handles[100];
            HROW* p = handles;
            DBCOUNTITEM got = 0;
            const HRESULT hr = f.rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 100, &got, &p);
            for (DBCOUNTITEM i = 0; i < got; ++i)
                f.rowset->GetData(handles[i], accessor, buffer);
            rows += static_cast<int64_t>(got);
            // Tested after the rows are read, because the fetch that meets the end may still
            // return some. With 10,000 rows, 100 full fetches succeed and one more, returning
            // none, ends the pass.
            if (hr != S_OK)
                break;
        }
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(RowsetFetchAndGetData)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reply rows are made outside the timer a batch at a time: pausing the timer
// around every row would cost more than applying the row.
void RowsetNotificationsWhileRowsUpdate(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    constexpr int kBatch = 1000;
    Fixture f(size);
    CComObject<benchprovider::CountingSink>* sink = nullptr;
    CComObject<benchprovider::CountingSink>::CreateInstance(&sink);
    // CreateInstance returns an object with a reference count of zero; this pointer takes the
    // first reference and keeps the sink alive until its count has been read.
    CComPtr<IUnknown> hold(sink->GetUnknown());
    DWORD cookie = 0;
    if (FAILED(AtlAdvise(f.rowset->GetUnknown(), hold, IID_IRowsetNotify, &cookie))) {
        state.SkipWithError("cannot advise the sink");
        return;
    }
    std::vector<std::unique_ptr<Vog::VogQueryRep>> batch(kBatch);
    int i = 0;
    int64_t changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& row : batch) {
            // The remainder stays below the table's size, so each row updates a stored key and
            // adds none: i = 1 gives key 31 with group ODD.
            row = Account((i * 31) % size, i % 2 ? "ODD" : "EVEN");
            ++i;
        }
        state.ResumeTiming();
        for (auto& row : batch)
            if (FAILED(f.table->Apply(std::move(row)))) {
                state.SkipWithError("a reply row was not applied");
                break;
            }
        changes += kBatch;
    }
    // Each change reaches the sink in two phases.
    if (sink->count != 2 * changes)
        state.SkipWithError("a change did not reach the sink in both phases");
    state.counters["changes/s"] = benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kIsRate);
    state.counters["notifications/s"] =
        benchmark::Counter(static_cast<double>(sink->count), benchmark::Counter::kIsRate);
    // Ends the connection while the fixture's rowset still exists; the sink's last local reference
    // goes afterwards.
    AtlUnadvise(f.rowset->GetUnknown(), IID_IRowsetNotify, cookie);
}
BENCHMARK(RowsetNotificationsWhileRowsUpdate)->Arg(10000);

} // namespace
