// The rowset object over rowsets of the in-memory provider: the field table
// and what the provider's view offers, record counting by what the rowset
// offers (exact position, an estimate corrected by probing, no scrolling at
// all), records and bookmarks, bound values as cell styles, filters and
// sorts through the view, distinct values and the notification answers.
#include "memory_rowsets.h"

#include <gridkit/model/gxdefs.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <mfc/exceptions.h>
#include <mfc/oledisp.h>
#include <mfc/services.h>
#include <oledb/errors.h>

namespace {

using matrel_test::MemoryRowsets;
using matrel_test::Store;

// The failure code an OLE DB exception carries; S_OK when none was thrown.
template <class F> SCODE ThrownCode(F&& f)
{
    try {
        f();
    } catch (COleDispatchException* e) {
        SCODE code = e->m_scError;
        e->Delete();
        return code;
    }
    return S_OK;
}

struct Cell {
    CString text;
    WORD type;
    long extra; // -1: no extra value
};

Cell CellOf(COLEDBParam& param, UINT field)
{
    CGXStyle style;
    param.GetStyleFromBinding(field, style);
    return {style.GetValue(), style.GetValueType(),
            style.GetIncludeItemDataPtr() ? static_cast<long>(style.GetItemDataPtr()) : -1};
}

// The trade ids of every record, read through the record moves.
std::vector<LONG> Ids(COLEDBParam& param)
{
    std::vector<LONG> ids;
    for (long r = 0; param.MoveToRecord(r); ++r) {
        EXPECT_TRUE(param.GetRowData());
        ids.push_back(param.GetRowBind().GetIntValue(param.HasBookmarks() ? 1 : 0));
    }
    return ids;
}

// A grid that records what the rowset object hands it, as "reason/phase"
// with the record of the row, and "rowset" for a rowset-wide change.
class RecordingGrid : public COLEMatrel {
public:
    RecordingGrid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
    void BeforeRowChange(DBREASON reason, HROW row) override { Record(reason, DBEVENTPHASE_ABOUTTODO, row); }
    void AfterRowChange(DBREASON reason, HROW row) override { Record(reason, DBEVENTPHASE_DIDEVENT, row); }
    void OnUpdateRowset() override { events.push_back("rowset"); }

    COLEDBParam* param = nullptr;
    std::vector<std::string> events;

private:
    void Record(DBREASON reason, DBEVENTPHASE phase, HROW row)
    {
        // A row has no record before its insert and after its delete.
        long record = -1;
        if (ThrownCode([&] { record = param->GetRecordFromHROW(row); }) != S_OK)
            record = -1;
        events.push_back(std::to_string(reason) + "/" + std::to_string(phase) + " " + std::to_string(record));
    }
};

class RowsetObject : public MemoryRowsets {
protected:
    // In key order: 10 beta, 20 Gamma, 30 Alpha, 40 Beta.
    void AddTrades()
    {
        AddTrade(30, "Alpha", 101.25, 5, 0, "", 7000000000LL);
        bm10_ = AddTrade(10, "beta", 0, 0, 1);
        AddTrade(20, "Gamma", -1, 12, 1, std::string(300, 'n'));
        AddTrade(40, "Beta", 99.5, 3, 2);
    }
    LONG bm10_ = 0;

    void AttachTrades(COLEDBParam& param)
    {
        AddTrades();
        param.SetRowset(Open());
    }
};

} // namespace

TEST_F(RowsetObject, BindsEveryColumnAndAsksTheViewWhatItCanDo)
{
    AddTrades();
    struct Case {
        bool bookmarks, views;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "bookmarks " << c.bookmarks << " views " << c.views);
        Store::Instance().Options().bookmarks = c.bookmarks;
        Store::Instance().Options().views = c.views;
        COLEDBParam param;
        param.SetRowset(Open());
        const ULONG fields = c.bookmarks ? 9 : 8;
        EXPECT_EQ(param.GetColumnCount(), fields);
        EXPECT_EQ(param.GetRowBind().GetEntryCount(), static_cast<int>(fields));
        EXPECT_EQ(param.GetData()->GetColCount(), fields);
        EXPECT_EQ(param.GetData()->GetRowCount(), 1u);
        EXPECT_EQ(param.HasBookmarks(), c.bookmarks);
        EXPECT_EQ(param.m_hBookmarkAccessor != DB_NULL_HACCESSOR, c.bookmarks);
        EXPECT_EQ(param.CanSort(), c.views);
        EXPECT_EQ(param.CanFilter(), c.views);
        const int key = c.bookmarks ? 1 : 0;
        EXPECT_EQ(param.GetColumnName(key), "tradeId");
        EXPECT_TRUE(param.IsKeyField(key));
        EXPECT_FALSE(param.IsKeyField(key + 1));
        EXPECT_FALSE(param.IsKeyField(-1));
        EXPECT_FALSE(param.IsKeyField(static_cast<int>(fields)));
        // The enumerated column has its lookup, and only it.
        EXPECT_NE(param.GetEnumRowsets().GetAt(key + 4), nullptr);
        EXPECT_EQ(param.GetEnumRowsets().GetAt(key + 3), nullptr);
        EXPECT_EQ(Ids(param), (std::vector<LONG>{10, 20, 30, 40}));
        param.CloseRowset();
        EXPECT_EQ(param.GetColumnCount(), 0u);
        EXPECT_EQ(param.GetData()->GetColCount(), 0u);
        EXPECT_EQ(Store::Instance().OpenRowsets(), 0u);
    }
}

TEST_F(RowsetObject, CountsRecordsByWhatTheRowsetOffers)
{
    for (LONG id = 1; id <= 23; ++id)
        AddTrade(id, "Firm", id, 1, 0);
    struct Case {
        const char* name;
        bool scroll, exact;
        long skew;
    };
    const Case cases[] = {
        {"exact position", true, true, 0},
        {"estimate too low", true, false, -9},
        {"estimate too high", true, false, 30},
        {"no scrolling", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store::Instance().Options().scroll = c.scroll;
        Store::Instance().Options().exactScroll = c.exact;
        Store::Instance().Options().approximateSkew = c.skew;
        COLEDBParam param;
        param.SetRowset(Open());
        if (c.scroll) {
            EXPECT_EQ(param.GetRecordCount(), 23);
            EXPECT_TRUE(param.m_bEOFSeen);
            EXPECT_EQ(param.m_nRecordLastSeen, 22);
            EXPECT_TRUE(param.TryFetchRowAtPosition(22));
            EXPECT_FALSE(param.TryFetchRowAtPosition(23));
        } else {
            // Unknown until the records are walked: the grid's rows ask for
            // records in steps of ten, the third step passes the end.
            EXPECT_EQ(param.GetRecordCount(), 2147483647);
            param.TestGridDimension(5, 1);
            EXPECT_EQ(param.m_nRecordLastSeen, 10);
            EXPECT_FALSE(param.m_bEOFSeen);
            param.TestGridDimension(15, 1);
            EXPECT_EQ(param.m_nRecordLastSeen, 20);
            param.TestGridDimension(25, 1);
            EXPECT_TRUE(param.m_bEOFSeen);
            EXPECT_EQ(param.GetRecordCount(), 23);
        }
        // A move past the end leaves the count exact; a reset forgets it.
        param.Reset();
        EXPECT_FALSE(param.MoveToRecord(40));
        EXPECT_TRUE(param.m_bEOFSeen);
        EXPECT_EQ(param.GetRecordCount(), 23);
        EXPECT_FALSE(param.MoveToRecord(-1));
        EXPECT_TRUE(param.MoveToRecord(22));
        param.CloseRowset();
    }
}

TEST_F(RowsetObject, AnEmptyRowsetHasNoFirstRecord)
{
    Store::Instance().Options().scroll = false;
    COLEDBParam param;
    param.SetRowset(Open());
    EXPECT_FALSE(param.MoveToRecord(0));
    EXPECT_TRUE(param.m_bEOFSeen);
    EXPECT_EQ(param.GetRecordCount(), 0);
    EXPECT_FALSE(param.GetRowData());
}

TEST_F(RowsetObject, RecordsAndBookmarksMapBothWays)
{
    AddTrades();
    struct Case {
        const char* name;
        bool scroll, exact;
        long skew;
    };
    const Case cases[] = {
        {"exact position", true, true, 0},
        {"estimate", true, false, 2},
        {"locate only", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store::Instance().Options().scroll = c.scroll;
        Store::Instance().Options().exactScroll = c.exact;
        Store::Instance().Options().approximateSkew = c.skew;
        COLEDBParam param;
        param.SetRowset(Open());
        for (long record = 0; record < 4; ++record) {
            ATL::CBookmark<0> bookmark;
            param.GetBookmarkFromRecord(record, bookmark);
            EXPECT_EQ(param.GetRecordFromBookmark(bookmark), record);
            ASSERT_TRUE(param.MoveToRecord(record));
            EXPECT_EQ(param.GetRecordFromHROW(param.GetRowset().m_hRow), record);
        }
        EXPECT_EQ(param.GetRecordFromHROW(DB_NULL_HROW), -1);
        ATL::CBookmark<0> outside;
        EXPECT_NE(ThrownCode([&] { param.GetBookmarkFromRecord(4, outside); }), S_OK);
        // A bookmark no row carries ends the search with a failure.
        LONG unknown = 987654;
        ATL::CBookmark<0> missing(sizeof unknown, reinterpret_cast<const BYTE*>(&unknown));
        EXPECT_NE(ThrownCode([&] { param.GetRecordFromBookmark(missing); }), S_OK);
        param.CloseRowset();
    }
}

// A bookmark that compares between two neighbouring rows (a row that is
// gone) would have the search step back and forth between them for ever.
TEST_F(RowsetObject, ABookmarkBetweenTwoRowsEndsTheSearch)
{
    Store::Instance().Options().bookmarksByValue = true;
    Store::Instance().Options().scroll = false;
    // Filled in key order, so the bookmarks follow the rows.
    for (LONG id = 1; id <= 5; ++id)
        AddTrade(id * 10, "Firm", 1, 1, 0);
    const LONG gone = AddTrade(60, "Firm", 1, 1, 0);
    AddTrade(70, "Firm", 1, 1, 0);
    ASSERT_TRUE(Store::Instance().Delete("VogTradeRep", gone));
    COLEDBParam param;
    param.SetRowset(Open());
    ATL::CBookmark<0> between(sizeof gone, reinterpret_cast<const BYTE*>(&gone));
    EXPECT_EQ(ThrownCode([&] { param.GetRecordFromBookmark(between); }), E_FAIL);
    ATL::CBookmark<0> last;
    param.GetBookmarkFromRecord(5, last);
    EXPECT_EQ(param.GetRecordFromBookmark(last), 5);
}

TEST_F(RowsetObject, BoundValuesBecomeCellValues)
{
    COLEDBParam param;
    AttachTrades(param);
    struct Case {
        long record;
        UINT field;
        const char* text;
        WORD type;
        long extra;
    };
    const Case cases[] = {
        {0, 2, "beta", GX_VT_STRING, -1}, // text
        {0, 4, "", GX_VT_STRING, -1}, // an integer 0 shows nothing
        {0, 3, "0", GX_VT_NUMERIC, -1}, // a decimal 0 shows while zeros are shown
        {0, 5, "Matched", GX_VT_STRING, 1}, // the description, the value kept
        {1, 3, "", GX_VT_STRING, -1}, // null
        {1, 4, "12", GX_VT_NUMERIC, -1}, // I2
        {2, 3, "101.25", GX_VT_NUMERIC, -1}, // scale 2
        {2, 8, "7,000,000,000", GX_VT_NUMERIC, -1}, // I8
        {2, 7, "memo", GX_VT_STRING, -1}, // BSTR
        {3, 6, "", GX_VT_STRING, -1}, // a null text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " field " << c.field);
        ASSERT_TRUE(param.MoveToRecord(c.record));
        ASSERT_TRUE(param.GetRowData());
        Cell cell = CellOf(param, c.field);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.type, c.type);
        EXPECT_EQ(cell.extra, c.extra);
    }
    // A looked-up description reads from the left, as texts do.
    ASSERT_TRUE(param.MoveToRecord(0));
    ASSERT_TRUE(param.GetRowData());
    CGXStyle described;
    param.GetStyleFromBinding(5, described);
    EXPECT_EQ(described.GetHorizontalAlignment(), static_cast<UINT>(DT_LEFT));

    // A text the binding cut shows that it was cut.
    ASSERT_TRUE(param.MoveToRecord(1));
    ASSERT_TRUE(param.GetRowData());
    EXPECT_EQ(CellOf(param, 6).text, CString(std::string(255, 'n') + "..."));

    // A value the lookup's table refuses is the provider's error.
    Store::Instance().Update("VogTradeRep", bm10_,
                             {CComVariant(10), CComVariant("beta"), CComVariant(0.0), CComVariant(0), CComVariant(7),
                              CComVariant(), CComVariant("memo"), CComVariant(0)});
    ASSERT_TRUE(param.MoveToRecord(0));
    ASSERT_TRUE(param.GetRowData());
    EXPECT_EQ(ThrownCode([&] { CellOf(param, 5); }), DB_E_BADBOOKMARK);

    COLEDBParam::m_bShowZeros = FALSE;
    ASSERT_TRUE(param.MoveToRecord(0));
    ASSERT_TRUE(param.GetRowData());
    EXPECT_EQ(CellOf(param, 3).text, "");
    COLEDBParam::m_bShowZeros = TRUE;
    // Out of range leaves the style alone.
    CGXStyle style;
    style.SetValue("kept");
    param.GetStyleFromBinding(99, style);
    EXPECT_EQ(style.GetValue(), "kept");
}

TEST_F(RowsetObject, FetchesOncePerRowUntilTheProviderTellsOfAChange)
{
    COLEDBParam param;
    AttachTrades(param);
    ASSERT_TRUE(param.MoveToRecord(0));
    ASSERT_TRUE(param.GetRowData());
    EXPECT_EQ(CellOf(param, 2).text, "beta");
    // The same row is not fetched again: the emptied buffer stays empty ...
    param.GetRowBind().ClearData();
    ASSERT_TRUE(param.GetRowData());
    EXPECT_EQ(CellOf(param, 2).text, "");
    // ... until the provider tells of a change.
    Store::Instance().Update("VogTradeRep", bm10_,
                             {CComVariant(10), CComVariant("delta"), CComVariant(0.0), CComVariant(0), CComVariant(1),
                              CComVariant(), CComVariant("memo"), CComVariant(0)});
    EXPECT_EQ(param.m_hLastFetchedRow, DB_NULL_HROW);
    ASSERT_TRUE(param.GetRowData());
    EXPECT_EQ(CellOf(param, 2).text, "delta");
}

TEST_F(RowsetObject, RepaintingFreesEveryTextTheProviderHandedOut)
{
    COLEDBParam param;
    AttachTrades(param);
    // Under the leak checker every BSTR the fetches hand over must come back.
    for (int round = 0; round < 50; ++round)
        for (long r = 0; r < 4; ++r) {
            ASSERT_TRUE(param.MoveToRecord(r));
            ASSERT_TRUE(param.GetRowData());
            EXPECT_EQ(CellOf(param, 7).text, "memo");
        }
    param.SetAutoFetch(TRUE);
    param.SetRowset(Open());
    for (long r = 0; r < 4; ++r) {
        ASSERT_TRUE(param.MoveToRecord(r));
        EXPECT_EQ(CellOf(param, 7).text, "memo");
    }
}

TEST_F(RowsetObject, FiltersAndSortsThroughTheProvidersView)
{
    COLEDBParam param;
    AttachTrades(param);
    // firm = "beta" (either case) OR quantity >= 5, by state descending then id.
    CFilterArray filter;
    CFilterEntry firm(2, DBCOMPAREOPS_EQ, "BETA", 0);
    CFilterEntry quantity(4, DBCOMPAREOPS_GE, "5", 0);
    filter.Or(firm);
    filter.Or(quantity);
    filter.SetCaseSensitive(FALSE);
    CSortArray sort;
    CSortEntry byState(5, 1), byId(1, 0);
    sort.Add(byState);
    sort.Add(byId);
    ASSERT_TRUE(param.ApplyFilter(filter, sort));
    EXPECT_EQ(Ids(param), (std::vector<LONG>{40, 10, 20, 30}));
    EXPECT_EQ(param.GetFilter().GetRowCount(), 2);
    EXPECT_EQ(param.GetSort().GetSize(), 2);
    EXPECT_NE(param.GetRowset().m_spRowset.p, param.GetBaseRowset());

    // The case flag decides: case-sensitive, "BETA" matches nothing.
    filter.SetCaseSensitive(TRUE);
    ASSERT_TRUE(param.ApplyFilter(filter, sort));
    EXPECT_EQ(Ids(param), (std::vector<LONG>{20, 30}));

    // Nothing to filter or sort: the base rowset itself again.
    CFilterArray none;
    CSortArray unsorted;
    ASSERT_TRUE(param.ApplyFilter(none, unsorted));
    EXPECT_EQ(param.GetRowset().m_spRowset.p, param.GetBaseRowset());
    EXPECT_EQ(Ids(param), (std::vector<LONG>{10, 20, 30, 40}));
}

TEST_F(RowsetObject, DistinctValuesComeOnceInOrder)
{
    AddTrade(1, "", 1, 1, 2);
    AddTrade(2, "B", 1, 1, 0);
    AddTrade(3, "A", 1, 1, 2);
    AddTrade(4, "B", 1, 1, 0);
    for (bool bookmarks : {true, false}) {
        SCOPED_TRACE(bookmarks ? "bookmarks" : "no bookmarks");
        Store::Instance().Options().bookmarks = bookmarks;
        COLEDBParam param;
        param.SetRowset(Open());
        const WORD shift = bookmarks ? 1 : 0;
        CValueColorList firms;
        param.GetUniqueFieldValues(1 + shift, firms);
        ASSERT_EQ(firms.GetSize(), 2);
        EXPECT_EQ(firms[0].m_strValue, "A");
        EXPECT_EQ(firms[1].m_strValue, "B");
        // An enumerated field gives its table's descriptions in its order.
        CValueColorList states;
        param.GetUniqueFieldValues(4 + shift, states);
        ASSERT_EQ(states.GetSize(), 3);
        EXPECT_EQ(states[0].m_strValue, "Open");
        EXPECT_EQ(states[2].m_strValue, "Cancelled");
        param.CloseRowset();
    }
}

TEST_F(RowsetObject, NotificationsWithoutAGridAnswerByReasonAndPhase)
{
    COLEDBParam param;
    AttachTrades(param);
    struct Case {
        DBREASON reason;
        DBEVENTPHASE phase;
        HRESULT row, rowset;
    };
    const Case cases[] = {
        {DBREASON_ROW_INSERT, DBEVENTPHASE_ABOUTTODO, S_OK, DB_S_UNWANTEDREASON},
        {DBREASON_ROW_DELETE, DBEVENTPHASE_DIDEVENT, S_OK, DB_S_UNWANTEDREASON},
        {DBREASON_ROW_UPDATE, DBEVENTPHASE_OKTODO, DB_S_UNWANTEDPHASE, DB_S_UNWANTEDREASON},
        {DBREASON_ROW_FIRSTCHANGE, DBEVENTPHASE_DIDEVENT, DB_S_UNWANTEDREASON, DB_S_UNWANTEDREASON},
        {DBREASON_ROWSET_CHANGED, DBEVENTPHASE_DIDEVENT, DB_S_UNWANTEDREASON, S_OK},
        {DBREASON_ROWSET_CHANGED, DBEVENTPHASE_ABOUTTODO, DB_S_UNWANTEDREASON, DB_S_UNWANTEDPHASE},
    };
    HROW row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reason << "/" << c.phase);
        param.m_hLastFetchedRow = 5;
        EXPECT_EQ(param.OnRowChange(nullptr, 1, &row, c.reason, c.phase, TRUE), c.row);
        EXPECT_EQ(param.m_hLastFetchedRow, DB_NULL_HROW);
        param.m_hLastFetchedRow = 5;
        EXPECT_EQ(param.OnRowsetChange(nullptr, c.reason, c.phase, TRUE), c.rowset);
        EXPECT_EQ(param.m_hLastFetchedRow, DB_NULL_HROW);
    }
}

TEST_F(RowsetObject, TheFilterTravelsWithTheArchive)
{
    COLEDBParam param;
    AttachTrades(param);
    CFilterArray filter;
    CFilterEntry firm(2, DBCOMPAREOPS_BEGINSWITH, "Al", 0);
    CFilterEntry link(1, DBCOMPAREOPS_EQ, "30", 1);
    filter.Or(firm);
    filter.And(link);
    filter.SetCaseSensitive(FALSE);
    CSortArray sort;
    ASSERT_TRUE(param.ApplyFilter(filter, sort));

    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        param.Serialize(out);
    }
    file.SeekToBegin();
    // The class is known by its name, as a stored grid names it.
    CRuntimeClass* cls = CRuntimeClass::FromName("COLEDBParam");
    ASSERT_EQ(cls, RUNTIME_CLASS(COLEDBParam));
    EXPECT_EQ(cls->m_wSchema, 0u);
    std::unique_ptr<COLEDBParam> loaded(static_cast<COLEDBParam*>(cls->CreateObject()));
    {
        CArchive in(&file, CArchive::load);
        loaded->Serialize(in);
    }
    CFilterArray& back = loaded->GetFilter();
    ASSERT_EQ(back.GetRowCount(), 1);
    ASSERT_EQ(back.GetColCount(), 2);
    EXPECT_EQ(back[0][0].m_strValue, "Al");
    EXPECT_EQ(back[0][0].m_dwCompareOp, static_cast<DWORD>(DBCOMPAREOPS_BEGINSWITH));
    EXPECT_EQ(back[0][1].m_bLink, 1);
    EXPECT_EQ(back[0][1].m_nField, 1);
    EXPECT_EQ(back.GetCaseSensitiveValue(), filter.GetCaseSensitiveValue());
}

TEST_F(RowsetObject, RowChangesReachTheGridWithTheirReasonAndPhase)
{
    AddTrades();
    COLEDBParam param;
    RecordingGrid grid;
    grid.param = &param;
    param.SetGrid(&grid);
    param.SetRowset(Open());
    // A grid that cannot update shows every cell read-only.
    EXPECT_TRUE(grid.StandardStyle().GetReadOnly());
    const LONG bm25 = AddTrade(25, "Delta", 1, 1, 0);
    Store::Instance().Update("VogTradeRep", bm10_,
                             {CComVariant(10), CComVariant("beta"), CComVariant(2.0), CComVariant(0), CComVariant(1),
                              CComVariant(), CComVariant("memo"), CComVariant(0)});
    Store::Instance().Delete("VogTradeRep", bm25);
    Store::Instance().Reset("VogTradeRep", {});
    // The inserted row is told of before it is there and after, at record
    // 2, where the deleted one is until it goes.
    const std::vector<std::string> expected = {
        "8/1 -1", "8/4 2", "13/1 0", "13/4 0", "6/1 2", "6/4 -1", "rowset",
    };
    EXPECT_EQ(grid.events, expected);
    param.CloseRowset();
    param.SetGrid(nullptr);
}

// What the user is told when the view cannot be had: one message box with
// the provider's text, FALSE, and the rows shown as they were.
TEST_F(RowsetObject, AFilterTheProviderCannotApplyIsShownAndChangesNothing)
{
    AddTrades();
    struct Case {
        const char* name;
        bool views, refuseSort, refuseFilter;
        bool filter, sort;
    };
    const Case cases[] = {
        {"no views, a filter", false, false, false, true, false},
        {"no views, a sort", false, false, false, false, true},
        {"sort refused", true, true, false, false, true},
        {"filter refused", true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store::Instance().Options().views = c.views;
        Store::Instance().Options().refuseSort = c.refuseSort;
        Store::Instance().Options().refuseFilter = c.refuseFilter;
        COLEDBParam param;
        param.SetRowset(Open());
        IRowset* shown = param.GetRowset().m_spRowset;
        CFilterArray filter;
        CFilterEntry firm(2, DBCOMPAREOPS_EQ, "Alpha", 0);
        if (c.filter)
            filter.Or(firm);
        CSortArray sort;
        CSortEntry byFirm(2, 0);
        if (c.sort)
            sort.Add(byFirm);

        CScriptedServices services;
        {
            CScopedServices scope(services);
            EXPECT_FALSE(param.ApplyFilter(filter, sort));
        }
        ASSERT_EQ(services.calls.size(), 1u);
        EXPECT_EQ(services.calls[0].kind, "MessageBox");
        EXPECT_FALSE(services.calls[0].text.IsEmpty());
        EXPECT_EQ(param.GetRowset().m_spRowset.p, shown);
        EXPECT_EQ(param.GetFilter().GetRowCount(), 0);
        EXPECT_EQ(param.GetSort().GetSize(), 0);
        EXPECT_EQ(Ids(param), (std::vector<LONG>{10, 20, 30, 40}));

        // Nothing to filter or sort needs no view.
        CFilterArray none;
        CSortArray unsorted;
        EXPECT_TRUE(param.ApplyFilter(none, unsorted));
        param.CloseRowset();
    }
}
