// The data-bound combo box refilling its list from a table of 10,000
// trading accounts (the provider loaded from the test host at log-on,
// reached through a shared data-source control), beside a plain loop that
// reads the same rowset the same way (one row a fetch, the bookmark and the
// text). Rows per second are the items per second.
#include "support/account_desk.h"
#include "support/offscreen_desk.h"

#include <benchmark/benchmark.h>

#include <activex/ole.h>
#include <mfc/app.h>
#include <mfdbcombo/mfdbcombo.h>
#include <oledb/oledb.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Times a data-bound combo box refilling itself against a hand-written OLE DB loop over the same
// accounts. Both benchmarks take one shared desk, built on first use before their timed loops, and
// stop early if it reports a failure. The combo is driven from outside, by changing its bound
// field. The plain loop reaches the rowset through the same control's row position, binds the
// bookmark and one text column, then fetches, reads and releases one row at a time.
constexpr int kRows = 10000;

benchcontrols::AccountDesk& Desk()
{
    benchdesk::OffscreenApplication("mfdbcombo_refill");
    static CWinApp program{"bench"};
    // Function statics are destroyed in reverse order of construction, so the desk goes before the
    // application object it was built after.
    static benchcontrols::AccountDesk desk(kRows, {MFDBCOMBO_MODULE});
    return desk;
}

// Each refill reads another column of every row, as a changed DataField does.
void ComboRefill(benchmark::State& state)
{
    benchcontrols::AccountDesk& desk = Desk();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    CComPtr<IDBCombo> combo;
    CComQIPtr<DataSource> source(desk.Control());
    if (combo.CoCreateInstance(CLSID_dbCombo) != S_OK || !source) {
        state.SkipWithError("cannot create the combo box");
        return;
    }
    // Its list box is made when a container gives it its extent.
    CComQIPtr<IOleObject> object(combo);
    // SetExtent takes hundredths of a millimetre: 3175 is 1.25 inches, or 120 pixels at 96 dpi,
    // and 556 is about 21 pixels.
    SIZEL extent{3175, 556};
    if (!object || object->SetExtent(DVASPECT_CONTENT, &extent) != S_OK) {
        state.SkipWithError("the combo box takes no extent");
        return;
    }
    // Starting on trdAccId makes the first timed set, to firmId, a real change; from there the two
    // alternate, so no iteration sets the field it already has.
    combo->put_DataField(CComBSTR("trdAccId"));
    combo->putref_DataSource(source);
    const CComBSTR fields[] = {CComBSTR("firmId"), CComBSTR("trdAccId")};
    int i = 0;
    for (auto _ : state) {
        if (combo->put_DataField(fields[i++ % 2]) != S_OK) {
            state.SkipWithError("the refill failed");
            break;
        }
    }
    // Detaches the combo while the source is still held here; the desk and its control live on for
    // the next benchmark.
    combo->putref_DataSource(nullptr);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void PlainRowsetLoop(benchmark::State& state)
{
    benchcontrols::AccountDesk& desk = Desk();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    CComPtr<IUnknown> position;
    // Results are not tested step by step: a failure leaves a null pointer that passes down the
    // chain to the single check below.
    desk.Control()->get_Rowset(&position);
    CComQIPtr<IRowPosition> shared(position);
    CComPtr<IUnknown> unknown;
    if (shared)
        shared->GetRowset(IID_IRowset, &unknown);
    CComQIPtr<IRowset> rowset(unknown);
    CComQIPtr<IColumnsInfo> info(unknown);
    CComQIPtr<IAccessor> accessors(unknown);
    if (!rowset || !info || !accessors) {
        state.SkipWithError("no rowset");
        return;
    }
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    info->GetColumnInfo(&count, &columns, &strings);
    // A bookmark column has ordinal 0 and comes first. Without one the length stays 0, which the
    // binding test further down refuses.
    DBLENGTH length = count > 0 && columns[0].iOrdinal == 0 ? columns[0].ulColumnSize : 0;
    DBORDINAL ordinal = 0;
    // uName is part of a union, so the kind is tested before the name is read. Ordinal 0 belongs
    // to the bookmark and can therefore also mean "not found".
    for (DBORDINAL c = 0; c < count; ++c)
        if (columns[c].columnid.eKind == DBKIND_NAME && columns[c].columnid.uName.pwszName &&
            std::u16string_view(columns[c].columnid.uName.pwszName) == u"firmId")
            ordinal = columns[c].iOrdinal;
    // The caller owns both blocks. The column names point into the second, so neither may go
    // before the search is done.
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
    DBBINDING bindings[2]{};
    for (DBBINDING& binding : bindings) {
        binding.dwPart = DBPART_VALUE;
        binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        binding.eParamIO = DBPARAMIO_NOTPARAM;
    }
    bindings[0].iOrdinal = 0;
    bindings[0].wType = DBTYPE_BYTES;
    bindings[0].cbMaxLen = length;
    bindings[1].iOrdinal = ordinal;
    bindings[1].wType = DBTYPE_BSTR;
    bindings[1].cbMaxLen = sizeof(BSTR);
    // Rounds the bookmark's length up to the pointer's alignment: with 8-byte pointers, length 4
    // gives (4 + 7) / 8 * 8 = 8, and length 8 stays 8.
    const DBLENGTH textAt = (length + alignof(BSTR) - 1) / alignof(BSTR) * alignof(BSTR); // the combo's layout
    bindings[1].obValue = textAt;
    HACCESSOR accessor = DB_NULL_HACCESSOR;
    if (ordinal == 0 || length == 0 ||
        accessors->CreateAccessor(DBACCESSOR_ROWDATA, 2, bindings, textAt + sizeof(BSTR), &accessor, nullptr) != S_OK) {
        state.SkipWithError("cannot bind the rows");
        return;
    }
    std::vector<BYTE> row(textAt + sizeof(BSTR));
    int64_t read = 0;
    for (auto _ : state) {
        rowset->RestartPosition(DB_NULL_HCHAPTER);
        for (;;) {
            HROW handle = DB_NULL_HROW;
            // Passing the address of a local handle makes the provider fill it instead of
            // allocating an array for every fetch.
            HROW* rows = &handle;
            DBCOUNTITEM obtained = 0;
            if (rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows) != S_OK || obtained != 1)
                break;
            HRESULT hr = rowset->GetData(handle, accessor, row.data());
            // Released before the result is tested, so a failed read does not leave the row held.
            rowset->ReleaseRows(1, &handle, nullptr, nullptr, nullptr);
            if (FAILED(hr))
                break;
            BSTR value = nullptr;
            // The provider allocates a new string for each row and stores only its pointer in the
            // byte buffer; it is copied out and freed, or every row would leak one.
            std::memcpy(&value, row.data() + textAt, sizeof value);
            SysFreeString(value);
            ++read;
        }
    }
    accessors->ReleaseAccessor(accessor, nullptr);
    // Catches any early exit from the inner loop: three iterations must have read exactly 30,000
    // rows.
    if (read != state.iterations() * kRows)
        state.SkipWithError("not every row was read");
    state.SetItemsProcessed(read);
}

} // namespace

BENCHMARK(ComboRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRowsetLoop)->Unit(benchmark::kMillisecond);
