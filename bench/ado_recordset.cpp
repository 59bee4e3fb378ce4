// The recordset facade over the provider's rowset of 10,000 security-board
// rows, as the wrapper binds it (the recordset's own row position over a
// data source that hands out the rowset): a filter letting half the rows
// through, and a full walk reading a field of each record, in rows per
// second; and, while encoded live updates reach the table as the transport
// hands them over, the RecordChangeComplete events of a filtered recordset
// per second beside the row notifications the provider delivers to a plain
// sink on the same rowset.
#include "datatable.h"
#include "recordset.h"
#include "rowset.h"
#include "tablemgr.h"
#include "support/provider_bench.h"
#include "support/secboard_rows.h"

#include <benchmark/benchmark.h>

#include <com/classes.h>

#include <string>
#include <vector>

namespace {

// Each benchmark builds its own Desk, which feeds encoded rows into a table, puts a rowset over it
// and binds a recordset through RowsetSource. The Desk's ok flag must be checked before anything
// else is used, since a failed set-up leaves pointers null. AdoFilter and AdoWalk drive the
// recordset directly; the notification benchmark instead pushes updates into the table and counts
// what comes out at the recordset and at the rowset. The walk and the notifications check their
// totals and report an error when something was missed.
constexpr int kRows = 10000;

// A data-binding source that has a rowset and no row position object.
class RowsetSource : public CComObjectRootEx<CComSingleThreadModel>, public DataSource {
public:
    BEGIN_COM_MAP(RowsetSource)
    COM_INTERFACE_ENTRY(DataSource)
    END_COM_MAP()
    HRESULT getDataMember(DataMember, REFIID riid, IUnknown** ppunk) override
    {
        *ppunk = nullptr;
        // Any interface but IRowset is refused, so the recordset cannot obtain a row position here
        // and has to keep its own. QueryInterface adds the reference the caller will own.
        return riid == IID_IRowset ? rowset->QueryInterface(riid, reinterpret_cast<void**>(ppunk)) : E_NOINTERFACE;
    }
    HRESULT getDataMemberName(LONG, DataMember*) override { return E_NOTIMPL; }
    HRESULT getDataMemberCount(LONG* count) override
    {
        *count = 1;
        return S_OK;
    }
    // Listeners are accepted but not kept: the rowset is put in place before the recordset binds
    // and is not exchanged afterwards.
    HRESULT addDataSourceListener(DataSourceListener*) override { return S_OK; }
    HRESULT removeDataSourceListener(DataSourceListener*) override { return S_OK; }
    CComPtr<IRowset> rowset;
};

// Agrees to every event and counts only the completed record changes.
class CountingEvents : public CComObjectRootEx<CComSingleThreadModel>, public RecordsetEventsVt {
public:
    BEGIN_COM_MAP(CountingEvents)
    COM_INTERFACE_ENTRY(RecordsetEventsVt)
    END_COM_MAP()
    HRESULT WillChangeField(LONG, VARIANT, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT FieldChangeComplete(LONG, VARIANT, ADOError*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT WillChangeRecord(EventReasonEnum, LONG, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT RecordChangeComplete(EventReasonEnum, LONG, ADOError*, EventStatusEnum*, _ADORecordset*) override
    {
        ++count;
        return S_OK;
    }
    HRESULT WillChangeRecordset(EventReasonEnum, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT RecordsetChangeComplete(EventReasonEnum, ADOError*, EventStatusEnum*, _ADORecordset*) override
    {
        return S_OK;
    }
    HRESULT WillMove(EventReasonEnum, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT MoveComplete(EventReasonEnum, ADOError*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT EndOfRecordset(VARIANT_BOOL*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT FetchProgress(LONG, LONG, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT FetchComplete(ADOError*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    int64_t count = 0;
};

template <class T> CComPtr<CComObject<T>> Make()
{
    CComObject<T>* object = nullptr;
    CComObject<T>::CreateInstance(&object);
    // CreateInstance hands out an object with no references; the returned pointer takes the first.
    return CComPtr<CComObject<T>>(object);
}

// The table loaded whole, a rowset over it and a recordset bound to that.
struct Desk {
    Desk()
    {
        CoInitialize(nullptr);
        mgr.BuildCatalogue();
        meta = static_cast<vogprovider::CDataTableMeta*>(mgr.FindTable("VogSecBoardRep"));
        if (!meta)
            return;
        table = new vogprovider::CDataTable(*meta, false, nullptr);
        for (int i = 0; i < kRows; ++i) {
            Vog::VogQueryRep rep = benchrows::SecBoardRow(i, true, 0);
            const std::string bytes = benchrows::Encoded(rep);
            // The rows go in as encoded messages, so the load takes the same path as the live
            // updates later.
            table->OnReceive(Vog::VogQueryRep::secBoardRepCid, bytes.data(), bytes.size());
        }
        vogprovider::CDPRowset::Create(nullptr, rowset);
        rowset->SetTableMgr(&mgr);
        rowset->SetTable(table);
        // The chapter gets a filter without criteria, over the table set just before.
        rowset->CreateDefaultChapter(nullptr, vogprovider::CFilter{});
        source = Make<RowsetSource>();
        source->rowset = static_cast<IRowset*>(rowset.p);
        recordset = Make<ado::CRecordset>();
        // Counting the rows proves that each message became a row of its own; the benchmarks
        // compute their rates from that number.
        ok = table->GetRowCount() == kRows && SUCCEEDED(recordset->putref_DataSource(source->GetUnknown()));
    }
    ~Desk()
    {
        // Released by hand, because members are destroyed only after this body, which would be
        // after CoUninitialize.
        recordset.Release();
        source.Release();
        rowset.Release();
        if (table)
            table->Release();
        CoUninitialize();
    }

    vogprovider::CTableMgr mgr;
    vogprovider::CDataTableMeta* meta = nullptr;
    // A plain pointer that owns one reference, given back in the destructor.
    vogprovider::CDataTable* table = nullptr;
    CComPtr<CComObject<vogprovider::CDPRowset>> rowset;
    CComPtr<CComObject<RowsetSource>> source;
    CComPtr<CComObject<ado::CRecordset>> recordset;
    bool ok = false;
};

constexpr const char16_t* kHalf = u"secBoardId.boardId = 'MAIN' AND dynamics.bidPrice >= 1500";

void AdoFilter(benchmark::State& state)
{
    Desk desk;
    if (!desk.ok) {
        state.SkipWithError("cannot load the table and bind the recordset");
        return;
    }
    // The two texts take turns, so no pass sets the filter that is already in force.
    const CComVariant filters[] = {CComVariant(CComBSTR(kHalf)), CComVariant(CComBSTR(u""))};
    int i = 0;
    for (auto _ : state)
        if (FAILED(desk.recordset->put_Filter(filters[i++ % 2]))) {
            state.SkipWithError("the filter was refused");
            break;
        }
    // Each filter change counts as a pass over the whole table: 50 iterations make 500,000 rows.
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(AdoFilter)->Unit(benchmark::kMillisecond);

void AdoWalk(benchmark::State& state)
{
    Desk desk;
    if (!desk.ok) {
        state.SkipWithError("cannot load the table and bind the recordset");
        return;
    }
    CComPtr<ADOFields> fields;
    // Fetched once before the timed loop; the lookup of the field by name is repeated for each
    // record and is part of what is measured.
    desk.recordset->get_Fields(&fields);
    const CComVariant name(u"secBoardId.secCode");
    int64_t rows = 0;
    for (auto _ : state) {
        desk.recordset->MoveFirst();
        VARIANT_BOOL eof = VARIANT_FALSE;
        // A failing get_EOF also ends the walk; the row count after the loop then exposes the
        // short pass.
        while (desk.recordset->get_EOF(&eof) == S_OK && !eof) {
            CComPtr<ADOField> field;
            CComVariant value;
            if (FAILED(fields->get_Item(name, &field)) || FAILED(field->get_Value(&value))) {
                state.SkipWithError("a field could not be read");
                return;
            }
            // Keeps the optimizer from dropping a value nobody uses.
            benchmark::DoNotOptimize(value);
            ++rows;
            desk.recordset->MoveNext();
        }
    }
    if (rows != static_cast<int64_t>(state.iterations()) * kRows)
        state.SkipWithError("the walk did not reach every row");
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(AdoWalk)->Unit(benchmark::kMillisecond);

void AdoNotificationsWhileRowsUpdate(benchmark::State& state)
{
    constexpr int kBatch = 1000;
    const bool withRecordset = state.range(0) != 0;
    Desk desk;
    if (!desk.ok || FAILED(desk.recordset->put_Filter(CComVariant(CComBSTR(kHalf))))) {
        state.SkipWithError("cannot load the table and filter the recordset");
        return;
    }
    CComPtr<CComObject<CountingEvents>> events = Make<CountingEvents>();
    CComObject<benchprovider::CountingSink>* sink = nullptr;
    CComObject<benchprovider::CountingSink>::CreateInstance(&sink);
    // Takes the first reference to the sink, which keeps the raw pointer good for the final count.
    CComPtr<IUnknown> hold(sink->GetUnknown());
    DWORD eventsCookie = 0, sinkCookie = 0;
    if (FAILED(AtlAdvise(desk.recordset->GetUnknown(), events->GetUnknown(), IID_RecordsetEventsVt, &eventsCookie)) ||
        FAILED(AtlAdvise(desk.rowset->GetUnknown(), hold, IID_IRowsetNotify, &sinkCookie))) {
        state.SkipWithError("cannot advise the sinks");
        return;
    }
    // Closed only after filtering and advising, so both variants share the same set-up and differ
    // just in whether the recordset listens.
    if (!withRecordset)
        desk.recordset->Close();
    std::vector<std::string> batch(kBatch);
    int i = 0;
    int64_t changes = 0;
    for (auto _ : state) {
        // Building and encoding the messages stays out of the measured time.
        state.PauseTiming();
        for (std::string& bytes : batch) {
            // The multiplier scatters the updates: i of 0, 1 and 2 hits rows 0, 7919 and 5838. The
            // last argument runs from 1 to 50 and so is never the 0 used for the load.
            Vog::VogQueryRep rep = benchrows::SecBoardRow((i * 7919) % kRows, false, 1 + i % 50);
            bytes = benchrows::Encoded(rep);
            ++i;
        }
        state.ResumeTiming();
        for (const std::string& bytes : batch)
            desk.table->OnReceive(Vog::VogQueryRep::secBoardRepCid, bytes.data(), bytes.size());
        changes += kBatch;
    }
    // The plain sink hears two phases per change, the recordset's listener one completed event.
    // After 3,000 changes that is 6,000 and 3,000, or 6,000 and 0 with the recordset closed.
    if (events->count != (withRecordset ? changes : 0) || sink->count != 2 * changes)
        state.SkipWithError("a change did not reach both sinks");
    state.counters["changes/s"] = benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kIsRate);
    state.counters["recordset events/s"] =
        benchmark::Counter(static_cast<double>(events->count), benchmark::Counter::kIsRate);
    state.counters["provider notifications/s"] =
        benchmark::Counter(static_cast<double>(sink->count), benchmark::Counter::kIsRate);
    // Both connections are cut while the rowset and the recordset still exist.
    AtlUnadvise(desk.rowset->GetUnknown(), IID_IRowsetNotify, sinkCookie);
    AtlUnadvise(desk.recordset->GetUnknown(), IID_RecordsetEventsVt, eventsCookie);
}
// 0 measures the provider with the recordset closed, 1 with it open and filtered.
BENCHMARK(AdoNotificationsWhileRowsUpdate)->ArgName("recordset")->Arg(0)->Arg(1);

} // namespace
