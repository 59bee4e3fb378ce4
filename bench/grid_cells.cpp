// Cells of a table of 100,000 trading accounts read as the grid reads them
// (the row made current through its record, its data fetched once, each
// bound field turned into a cell style) beside the same rows read straight
// from the rowset with GetData through the grid's own row accessor; the
// ratio tells what the grid's path costs over the provider's.
#include "datatable.h"
#include "rowset.h"
#include "tablemgr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <com/classes.h>
#include <gridkit/model/style.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <mfc/exceptions.h>
#include <memory>
#include <string>
#include <utilities/localeformats.h>

namespace {

using namespace vogprovider;
using Clock = std::chrono::steady_clock;

// Only the account id and trdAccStatus depend on the key: key 7 gives "ACC7" with status 1, key 8
// gives "ACC8" with status 0.
std::unique_ptr<Vog::VogQueryRep> Account(int key)
{
    auto row = std::make_unique<Vog::VogQueryRep>();
    AsnType* body = row->_getref("trdAccRep", true);
    static_cast<AsnOcts&>(*body->_getref("trdAccId", true)).ReSet(("ACC" + std::to_string(key)).c_str());
    static_cast<AsnOcts&>(*body->_getref("firmId", true)).ReSet("FIRM1");
    static_cast<AsnOcts&>(*body->_getref("trdAccGrpId", true)).ReSet("GROUP");
    // Enumerated values that the lookups find: suspended or not, none.
    static_cast<AsnEnum&>(*body->_getref("trdAccStatus", true)) = key % 2;
    static_cast<AsnEnum&>(*body->_getref("closeOutStatus", true)) = 2;
    return row;
}

// Ends the benchmark with the provider's error text; the exception goes.
void Skip(benchmark::State& state, const char* what, CException* e)
{
    char text[256] = "";
    e->GetErrorMessage(text, sizeof text);
    // The message has to be copied out first, since the exception object is gone after this call.
    e->Delete();
    state.SkipWithError((std::string(what) + text).c_str());
}

// The grid without a window behind it, so the figures hold fetching and style building but no
// painting.
class BenchGrid : public COLEMatrel {
public:
    BenchGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
};

// Builds the chain from table through rowset to grid once, so that its cost stays outside the
// timed loop.
struct Fixture {
    explicit Fixture(int rows)
    {
        CoInitialize(nullptr);
        InitLocaleFormats();
        mgr.BuildCatalogue();
        meta = static_cast<CDataTableMeta*>(mgr.FindTable("VogTrdAccRep"));
        table = new CDataTable(*meta, false, nullptr);
        // Stepping by the prime 7919 scatters the keys yet gives each one once, as long as rows is
        // no multiple of it: with 100,000 rows the order is 0, 7919, 15838, and i = 13 wraps to
        // 2947.
        for (int i = 0; i < rows; ++i)
            table->Apply(Account((i * 7919) % rows));
        CDPRowset::Create(nullptr, rowset);
        rowset->SetTableMgr(&mgr);
        rowset->SetTable(table);
        rowset->CreateDefaultChapter(nullptr, CFilter{});
        grid.OnGridInitialUpdate();
        CComPtr<IRowset> shown;
        rowset->QueryInterface(IID_IRowset, reinterpret_cast<void**>(&shown));
        grid.AttachRowset(shown);
    }
    ~Fixture()
    {
        // Taken down from the user to the used: the grid lets go of the rowset, then the rowset
        // reference goes, and last the table, a plain pointer that needs its own Release.
        grid.CloseRowset();
        rowset.Release();
        table->Release();
    }

    CTableMgr mgr;
    CDataTableMeta* meta = nullptr;
    CDataTable* table = nullptr;
    CComPtr<CComObject<CDPRowset>> rowset;
    BenchGrid grid;
};

// Each iteration reads the whole table twice, first through the grid and then through GetData,
// with a clock reading between the two passes.
void GridCellsBesideGetData(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    std::unique_ptr<Fixture> made;
    try {
        made = std::make_unique<Fixture>(rows);
    } catch (CException* e) {
        Skip(state, "the grid cannot attach the table: ", e);
        return;
    }
    Fixture& f = *made;
    COLEDBParam* param = f.grid.GetOLEDBParam();
    // Field 0 is the bookmark when there is one; it is no cell, so both the loop and the cell
    // count leave it out.
    const UINT first = param->HasBookmarks() ? 1 : 0;
    const UINT fields = param->GetColumnCount();
    const LONG records = param->GetRecordCount();
    if (records != rows) {
        state.SkipWithError("the grid does not count the table's rows");
        return;
    }
    COLEDBParam::CShownRowset& shown = param->GetRowset();
    IRowset* raw = shown.m_spRowset;
    // Accessor and buffer are the grid's own, so both passes fetch the same columns in the same
    // layout.
    const HACCESSOR accessor = shown.GetHAccessor(0);
    BYTE* buffer = param->GetRowBind().GetBuffer();
    CGXStyle style;
    double gridSeconds = 0, rawSeconds = 0;
    int64_t cells = 0;
    try {
        for (auto _ : state) {
            const auto start = Clock::now();
            for (LONG r = 0; r < records; ++r) {
                if (!f.grid.MoveToGetData(f.grid.GetRowFromRecord(r))) {
                    state.SkipWithError("a record could not be made current");
                    return;
                }
                for (UINT field = first; field < fields; ++field) {
                    // A fresh style for each field keeps values of the previous one out; making it
                    // counts as grid time.
                    style = CGXStyle();
                    param->GetStyleFromBinding(field, style);
                }
            }
            const auto middle = Clock::now();
            // Without this the next fetch would go on from where the previous iteration stopped,
            // at the end of the rowset.
            raw->RestartPosition(DB_NULL_HCHAPTER);
            for (;;) {
                HROW handles[100];
                // A non-null pointer makes GetNextRows fill this array instead of allocating one
                // that the caller must free.
                HROW* p = handles;
                DBCOUNTITEM got = 0;
                const HRESULT hr = raw->GetNextRows(DB_NULL_HCHAPTER, 0, 100, &got, &p);
                for (DBCOUNTITEM i = 0; i < got; ++i) {
                    param->GetRowBind().ClearData();
                    raw->GetData(handles[i], accessor, buffer);
                }
                raw->ReleaseRows(got, handles, nullptr, nullptr, nullptr);
                // A full batch returns S_OK, so 100,000 rows take 1,000 full batches and one more
                // call that reports the end with no rows.
                if (hr != S_OK)
                    break;
            }
            const auto end = Clock::now();
            // The buffer now holds what the grid did not fetch.
            param->Reset();
            gridSeconds += std::chrono::duration<double>(middle - start).count();
            rawSeconds += std::chrono::duration<double>(end - middle).count();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            cells += static_cast<int64_t>(records) * (fields - first);
            benchmark::DoNotOptimize(style);
        }
    } catch (CException* e) {
        Skip(state, "a cell could not be read: ", e);
        return;
    }
    param->GetRowBind().ClearData();
    // Both rates share the same cell count, so their ratio is rawSeconds / gridSeconds: 2 s for
    // the grid beside 0.5 s gives 0.25.
    const double gridRate = cells / gridSeconds, rawRate = cells / rawSeconds;
    state.counters["grid cells/s"] = gridRate;
    state.counters["GetData cells/s"] = rawRate;
    state.counters["grid/GetData"] = gridRate / rawRate;
}
BENCHMARK(GridCellsBesideGetData)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
