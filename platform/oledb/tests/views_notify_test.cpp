// Views with sort and filter, the notifications of driven changes in their
// phases, the capability switches, and the row position over a rowset.
#include "provider_fixture.h"

#include <oledb/errorrecords.h>

#include <com/atl/object.h>

#include <functional>

namespace {

// Drives the test provider's order table through sorted and filtered views, change notifications,
// capability switches and a row position. A view is made from a base rowset, gets its sort and
// filter, and then opens a rowset of its own whose rows are compared as text. Changes go through
// the shared Store, and sinks advised on the rowsets record what they are told as "reason/phase"
// strings. Options are set on the same Store before the call that is to feel them, since they
// shape what the provider offers. Accessors are released on the object that made them.
class OleDbViews : public ProviderTest {
protected:
    // A view of the order table with the given sort.
    CComPtr<IViewSort> ViewOf(IRowset* rowset)
    {
        CComQIPtr<IRowsetView> views(rowset);
        CComPtr<IViewSort> view;
        EXPECT_TRUE(views);
        if (views) {
            EXPECT_EQ(views->CreateView(nullptr, IID_IViewSort, reinterpret_cast<IUnknown**>(&view)), S_OK);
        }
        return view;
    }
    // Sort and filter have to be set on the view before this call; the tests read their effect
    // from the rowset opened here.
    static CComPtr<IRowset> OpenView(IUnknown* view)
    {
        CComQIPtr<IViewRowset> open(view);
        CComPtr<IRowset> rowset;
        EXPECT_EQ(open->OpenViewRowset(nullptr, IID_IRowset, reinterpret_cast<IUnknown**>(&rowset)), S_OK);
        return rowset;
    }
};

// A filter accessor on the view: side as STR (with status) and price as R8.
struct Criteria {
    char side[16];
    // Zero is DBSTATUS_S_OK, so the value counts; DBSTATUS_S_ISNULL makes the criterion a null
    // whatever the value field holds.
    DBSTATUS sideStatus;
    double price;
    DBSTATUS priceStatus;
};

// Binds view columns 2 and 3 to the two fields of Criteria. The operators given to SetFilter
// follow this binding order, so each criteria row takes two of them: first for side, then for
// price. The caller releases the handle on the same view.
HACCESSOR FilterAccessor(IUnknown* view)
{
    DBBINDING b[2] = {};
    b[0].iOrdinal = 2;
    b[0].wType = DBTYPE_STR;
    // Has to match the size of Criteria::side; a larger length would reach into the status behind
    // it.
    b[0].cbMaxLen = 16;
    b[0].obValue = offsetof(Criteria, side);
    b[0].obStatus = offsetof(Criteria, sideStatus);
    b[0].dwPart = DBPART_VALUE | DBPART_STATUS;
    b[1].iOrdinal = 3;
    b[1].wType = DBTYPE_R8;
    b[1].cbMaxLen = 8;
    b[1].obValue = offsetof(Criteria, price);
    b[1].obStatus = offsetof(Criteria, priceStatus);
    b[1].dwPart = DBPART_VALUE | DBPART_STATUS;
    CComQIPtr<IAccessor> accessor(view);
    HACCESSOR handle = 0;
    // The row size is the step from one criteria row to the next, which matters once a filter has
    // two rows.
    EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 2, b, sizeof(Criteria), &handle, nullptr), S_OK);
    return handle;
}

TEST_F(OleDbViews, SortAndFilterShapeTheViewRowsets)
{
    CComPtr<IRowset> base;
    ASSERT_EQ(Open("VogOrderRep", base), S_OK);
    CComPtr<IViewSort> sort = ViewOf(base);
    ASSERT_TRUE(sort);
    // Side descending comes first and orderId ascending would settle ties. The three sides differ
    // in their case, so no tie arises with these rows.
    DBORDINAL columns[] = {2, 1};
    DBSORT orders[] = {DBSORT_DESCENDING, DBSORT_ASCENDING};
    ASSERT_EQ(sort->SetSortOrder(2, columns, orders), S_OK);
    DBORDINAL count = 0;
    DBORDINAL* gotColumns = nullptr;
    DBSORT* gotOrders = nullptr;
    ASSERT_EQ(sort->GetSortOrder(&count, &gotColumns, &gotOrders), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(gotOrders[0], DBSORT_DESCENDING);
    CoTaskMemFree(gotColumns);
    CoTaskMemFree(gotOrders);
    // The table has five columns, so ordinal 9 is refused. The earlier sort survives the refusal:
    // the rowset opened next still comes in that order.
    DBORDINAL bad = 9;
    EXPECT_EQ(sort->SetSortOrder(1, &bad, orders), DB_E_BADORDINAL);

    CComPtr<IRowset> sorted = OpenView(sort);
    TextAccessor a = MakeTextAccessor(sorted, {1, 2, 3});
    using Rows = std::vector<std::string>;
    // Text sorts by character code, with case: 'b' is 98, 'S' 83 and 'B' 66, so descending gives
    // buy, Sell, Buy.
    EXPECT_EQ(All(sorted, a), (Rows{"20|buy|null", "30|Sell|101.5", "10|Buy|99.25"}));

    struct Case {
        const char* what;
        std::vector<Criteria> rows;
        // Holds two operators for each criteria row. In the ANDed case, "B" as a prefix keeps only
        // order 10, because order 20 starts with a small b, and 99.25 is below 99.5. In the ORed
        // case, the first row picks order 30 by "Sell"; the second takes 99.25 and the null price,
        // both at or below 99.25, so all three orders come back.
        std::vector<DBCOMPAREOP> ops;
        Rows expected;
    } cases[] = {
        {"one condition", {{"Buy", 0, 0, 0}}, {DBCOMPAREOPS_EQ, DBCOMPAREOPS_IGNORE}, {"10|Buy|99.25"}},
        {"case-insensitive text",
         {{"buy", 0, 0, 0}},
         {DBCOMPAREOPS_EQ | DBCOMPAREOPS_CASEINSENSITIVE, DBCOMPAREOPS_IGNORE},
         {"20|buy|null", "10|Buy|99.25"}},
        {"conditions of a row are ANDed",
         {{"B", 0, 99.5, 0}},
         {DBCOMPAREOPS_BEGINSWITH, DBCOMPAREOPS_LT},
         {"10|Buy|99.25"}},
        {"rows are ORed, and a null comes before every value",
         {{"Sell", 0, 0, 0}, {"", 0, 99.25, 0}},
         {DBCOMPAREOPS_EQ, DBCOMPAREOPS_IGNORE, DBCOMPAREOPS_IGNORE, DBCOMPAREOPS_LE},
         {"20|buy|null", "30|Sell|101.5", "10|Buy|99.25"}},
        {"a null is not greater than a value",
         {{"", 0, 100, 0}},
         {DBCOMPAREOPS_IGNORE, DBCOMPAREOPS_GT},
         {"30|Sell|101.5"}},
        {"a null criterion selects nulls",
         {{"", 0, 0, DBSTATUS_S_ISNULL}},
         {DBCOMPAREOPS_IGNORE, DBCOMPAREOPS_EQ},
         {"20|buy|null"}},
        {"negated text operators",
         {{"ell", 0, 0, 0}},
         {DBCOMPAREOPS_NOTCONTAINS, DBCOMPAREOPS_IGNORE},
         {"20|buy|null", "10|Buy|99.25"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh view for each case keeps the filter of one case out of the next.
        CComPtr<IViewSort> view = ViewOf(base);
        // The same sort as above fixes the order of the expected rows.
        view->SetSortOrder(2, columns, orders);
        CComQIPtr<IViewFilter> filter(view);
        HACCESSOR handle = FilterAccessor(view);
        ASSERT_EQ(filter->SetFilter(handle, c.rows.size(), c.ops.data(), c.rows.data()), S_OK);
        CComPtr<IRowset> filtered = OpenView(view);
        TextAccessor fa = MakeTextAccessor(filtered, {1, 2, 3});
        EXPECT_EQ(All(filtered, fa), c.expected);
        Release(filtered, fa.handle);
        Release(view, handle);
    }

    // An accessor the view did not make is refused, and so is a bad operator,
    // which clears the filter.
    CComQIPtr<IViewFilter> filter(sort);
    Criteria c{"Buy", 0, 0, 0};
    DBCOMPAREOP ops[] = {DBCOMPAREOPS_EQ, DBCOMPAREOPS_IGNORE};
    // Adding 100 to a handle made on another rowset gives a number that this view did not hand
    // out.
    EXPECT_EQ(filter->SetFilter(a.handle + 100, 1, ops, &c), DB_E_BADACCESSORHANDLE);
    HACCESSOR handle = FilterAccessor(sort);
    // A good filter is set first, so that there is something for the bad operator to clear.
    ASSERT_EQ(filter->SetFilter(handle, 1, ops, &c), S_OK);
    DBCOMPAREOP wrong[] = {99, DBCOMPAREOPS_IGNORE};
    EXPECT_EQ(filter->SetFilter(handle, 1, wrong, &c), DB_E_BADCOMPAREOP);
    CComPtr<IRowset> cleared = OpenView(sort);
    TextAccessor ca = MakeTextAccessor(cleared, {1});
    // All three rows are back; the "Buy" filter, had it stayed, would have left order 10 alone.
    EXPECT_EQ(All(cleared, ca).size(), 3u);
    DBCOUNTITEM n = 0;
    DBBINDING* none = nullptr;
    // The provider does not offer the filter's bindings for reading back.
    EXPECT_EQ(filter->GetFilterBindings(&n, &none), E_NOTIMPL);
    Release(cleared, ca.handle);
    Release(sort, handle);
    Release(sorted, a.handle);
}

// Records what a rowset tells; may act during a call.
class CSink : public CComObjectRootEx<CComSingleThreadModel>, public IRowsetNotify {
public:
    BEGIN_COM_MAP(CSink)
    COM_INTERFACE_ENTRY(IRowsetNotify)
    END_COM_MAP()

    HRESULT OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE, BOOL) override
    {
        // Tells the provider that this sink does not want field changes; the tests watch changes
        // through the row and rowset calls.
        return DB_S_UNWANTEDREASON;
    }
    // Builds "reason/phase", adds "!" when the call covers other than one row or could still be
    // denied, and then the row's text if a reader is set. No expected event contains "!", so a
    // comparison also checks that driven changes come one row at a time and cannot be vetoed.
    HRESULT OnRowChange(IRowset* rowset, DBCOUNTITEM cRows, const HROW rghRows[], DBREASON eReason, DBEVENTPHASE ePhase,
                        BOOL fCantDeny) override
    {
        std::string event = std::to_string(eReason) + "/" + std::to_string(ePhase);
        if (cRows != 1 || !fCantDeny)
            event += "!";
        // The row is read while the call runs, which shows what a consumer would see in that
        // phase.
        if (read)
            event += ":" + read(rowset, rghRows[0]);
        // Recorded before onCall runs, so the event is kept even when the callback unadvises the
        // sink.
        events.push_back(event);
        if (onCall)
            onCall();
        return S_OK;
    }
    HRESULT OnRowsetChange(IRowset*, DBREASON eReason, DBEVENTPHASE ePhase, BOOL) override
    {
        events.push_back("rowset " + std::to_string(eReason) + "/" + std::to_string(ePhase));
        return S_OK;
    }

    std::vector<std::string> events;
    std::function<std::string(IRowset*, HROW)> read;
    std::function<void()> onCall;
};

// CreateInstance leaves the reference count at zero, and the returned pointer takes the first
// reference. The raw pointer in sink is there for reaching the recorded events and is valid only
// while something holds the object.
CComPtr<IUnknown> NewSink(CComObject<CSink>*& sink)
{
    CComObject<CSink>::CreateInstance(&sink);
    return CComPtr<IUnknown>(sink->GetUnknown());
}

TEST_F(OleDbViews, ChangesAreToldInTheirPhasesToEveryOpenRowset)
{
    CComPtr<IRowset> base;
    ASSERT_EQ(Open("VogOrderRep", base), S_OK);
    TextAccessor a = MakeTextAccessor(base, {1, 2});
    CComObject<CSink>* sink = nullptr;
    CComPtr<IUnknown> keep = NewSink(sink);
    // The reader uses the accessor made on base, so the sink has to be unadvised before that
    // handle is released.
    sink->read = [&](IRowset* r, HROW h) { return RowText(r, a, h); };
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(base, keep, IID_IRowsetNotify, &cookie), S_OK);

    // A view rowset with only the buys hears only of them.
    CComPtr<IViewSort> view = ViewOf(base);
    CComQIPtr<IViewFilter> filter(view);
    HACCESSOR fh = FilterAccessor(view);
    Criteria buys{"Buy", 0, 0, 0};
    DBCOMPAREOP ops[] = {DBCOMPAREOPS_EQ | DBCOMPAREOPS_CASEINSENSITIVE, DBCOMPAREOPS_IGNORE};
    ASSERT_EQ(filter->SetFilter(fh, 1, ops, &buys), S_OK);
    CComPtr<IRowset> onlyBuys = OpenView(view);
    CComObject<CSink>* viewSink = nullptr;
    CComPtr<IUnknown> keepView = NewSink(viewSink);
    DWORD viewCookie = 0;
    ASSERT_EQ(AtlAdvise(onlyBuys, keepView, IID_IRowsetNotify, &viewCookie), S_OK);

    Store& store = Store::Instance();
    LONG bm40 = AddOrder(40, "Sell", 100, 0);
    ASSERT_NE(bm40, 0);
    // The whole row is passed, in column order, although side is the value under test.
    ASSERT_TRUE(store.Update(
        "VogOrderRep", bm40,
        {CComVariant(40), CComVariant("Buy"), CComVariant(100.0), CComVariant(0), CComVariant(46000.0, VT_DATE)}));
    ASSERT_TRUE(store.Delete("VogOrderRep", bm10_));
    // The row is already gone; this second delete fails and adds no event to the lists below.
    EXPECT_FALSE(store.Delete("VogOrderRep", bm10_));
    using Events = std::vector<std::string>;
    // Reasons 8, 13 and 6 are insert, update and delete; phase 1 is about to do and phase 4 is
    // done. The update already reads as "Buy" in phase 1, and the deleted row can still be read in
    // phase 4.
    EXPECT_EQ(sink->events,
              (Events{"8/1:40|Sell", "8/4:40|Sell", "13/1:40|Buy", "13/4:40|Buy", "6/1:10|Buy", "6/4:10|Buy"}));
    // The view's rowset saw the sell arrive as a buy, then the buy leave.
    EXPECT_EQ(viewSink->events, (Events{"8/1", "8/4", "6/1", "6/4"}));
    TextAccessor va = MakeTextAccessor(onlyBuys, {1});
    // Order 20 passes through the case-insensitive compare, 40 came in by the update, and 10 was
    // deleted.
    EXPECT_EQ(All(onlyBuys, va), (std::vector<std::string>{"20", "40"}));

    ASSERT_TRUE(store.Reset(
        "VogOrderRep",
        {{CComVariant(50), CComVariant("Buy"), CComVariant(1.0), CComVariant(1), CComVariant(46000.0, VT_DATE)}}));
    // Replacing the whole table is told as one rowset change, reason 14 in phase 4, after which
    // the open base rowset reads the new row without being reopened.
    EXPECT_EQ(sink->events.back(), "rowset 14/4");
    EXPECT_EQ(All(base, a), (std::vector<std::string>{"50|Buy"}));

    EXPECT_EQ(AtlUnadvise(base, IID_IRowsetNotify, cookie), S_OK);
    EXPECT_EQ(AtlUnadvise(onlyBuys, IID_IRowsetNotify, viewCookie), S_OK);
    Release(onlyBuys, va.handle);
    Release(view, fh);
    Release(base, a.handle);
}

// Checks that the provider's round of calls survives a sink that changes the set of listeners
// while the round is running.
TEST_F(OleDbViews, ASinkMayUnadviseOrReleaseDuringACall)
{
    CComPtr<IRowset> first, second;
    ASSERT_EQ(Open("VogOrderRep", first), S_OK);
    ASSERT_EQ(Open("VogOrderRep", second), S_OK);
    CComObject<CSink>* quitter = nullptr;
    CComPtr<IUnknown> keepQuitter = NewSink(quitter);
    CComObject<CSink>* other = nullptr;
    CComPtr<IUnknown> keepOther = NewSink(other);
    DWORD quitterCookie = 0, otherCookie = 0;
    ASSERT_EQ(AtlAdvise(first, keepQuitter, IID_IRowsetNotify, &quitterCookie), S_OK);
    ASSERT_EQ(AtlAdvise(second, keepOther, IID_IRowsetNotify, &otherCookie), S_OK);
    // The first sink leaves at its first call and drops the second rowset,
    // whose sink still hears the whole change.
    quitter->onCall = [&] {
        AtlUnadvise(first, IID_IRowsetNotify, quitterCookie);
        // Drops the test's reference to the second rowset. Its sink is still to be called, so the
        // provider has to keep that rowset alive until the round ends.
        second.Release();
    };
    AddOrder(60, "Buy", 5, 0);
    // Phase 4 no longer reaches the quitter, because it unadvised in phase 1.
    EXPECT_EQ(quitter->events, (std::vector<std::string>{"8/1"}));
    EXPECT_EQ(other->events, (std::vector<std::string>{"8/1", "8/4"}));
    // With the round over, the second rowset is really gone and the first alone stays open.
    EXPECT_EQ(Store::Instance().OpenRowsets(), 1u);
}

TEST_F(OleDbViews, CapabilitySwitchesLetConsumersFallBack)
{
    vogtesting::provider::Capabilities& options = Store::Instance().Options();
    // Switched off before the open, so that the rowset comes without bookmarks and views from the
    // start.
    options.bookmarks = false;
    options.views = false;
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    CComQIPtr<IRowsetLocate> locate(rowset);
    CComQIPtr<IRowsetView> views(rowset);
    EXPECT_FALSE(locate);
    EXPECT_FALSE(views);
    CComQIPtr<IColumnsInfo> info(rowset);
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    ASSERT_EQ(info->GetColumnInfo(&count, &columns, &strings), S_OK);
    // Without bookmarks there is no column 0: the list has the five table columns and begins at
    // ordinal 1.
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(columns[0].iOrdinal, 1u);
    CoTaskMemFree(columns);
    // The column names live in this separate buffer, so the caller frees it besides the array.
    CoTaskMemFree(strings);

    // A required property the rowset cannot have fails the open; an optional one does not.
    for (DBPROPOPTIONS option : {DBPROPOPTIONS_REQUIRED, DBPROPOPTIONS_OPTIONAL}) {
        DBPROP prop{};
        oledb::SetBoolProperty(prop, DBPROP_BOOKMARKS, true, option);
        DBPROPSET set{&prop, 1, DBPROPSET_ROWSET};
        CComPtr<IRowset> withBookmarks;
        // A required property gives the failing DB_E code, while an optional one gives the
        // succeeding DB_S code.
        EXPECT_EQ(Open("VogOrderRep", withBookmarks, 1, &set),
                  option == DBPROPOPTIONS_REQUIRED ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED);
        // In both cases the property's own status tells which request was not met.
        EXPECT_NE(prop.dwStatus, DBPROPSTATUS_OK);
    }

    // The data source no longer says it has views.
    CComQIPtr<IDBProperties> properties(source_);
    DBPROPID ids[] = {DBPROP_IViewRowset, DBPROP_IViewFilter};
    DBPROPIDSET want{ids, 2, DBPROPSET_VIEW};
    ULONG nSets = 0;
    DBPROPSET* sets = nullptr;
    // Neither property is supported, so the call fails as a whole, yet it still hands back
    // property sets that have to be freed.
    EXPECT_EQ(properties->GetProperties(1, &want, &nSets, &sets), DB_E_ERRORSOCCURRED);
    oledb::FreePropertySets(nSets, sets);
}

// Scrolling switched off step by step: each rowset interface goes with its
// switch and the rowset property says so; an estimate carries its skew.
TEST_F(OleDbViews, ScrollSwitchesTakeAwayTheirInterfaces)
{
    struct Case {
        bool scroll, exact;
        long skew;
        // Exact scrolling depends on scrolling: with scroll off and exact on, both interfaces are
        // missing.
        bool hasScroll, hasExact;
        // The estimate is the three rows plus the skew, not below zero: 3 + 2 gives 5, and 3 - 7
        // gives 0. In the last case there is no scroll interface to ask, so its 0 is not compared.
        DBCOUNTITEM estimate;
    };
    const Case cases[] = {
        {true, true, 0, true, true, 3},
        {true, false, 2, true, false, 5},
        {true, false, -7, true, false, 0},
        {false, true, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scroll << c.exact << c.skew);
        vogtesting::provider::Capabilities& options = Store::Instance().Options();
        options.scroll = c.scroll;
        options.exactScroll = c.exact;
        options.approximateSkew = c.skew;
        CComPtr<IRowset> rowset;
        ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
        // Bookmarks have their own switch, so locating stays available in all four cases.
        EXPECT_TRUE(CComQIPtr<IRowsetLocate>(rowset));
        CComQIPtr<IRowsetScroll> scroll(rowset);
        EXPECT_EQ(static_cast<bool>(scroll), c.hasScroll);
        EXPECT_EQ(static_cast<bool>(CComQIPtr<IRowsetExactScroll>(rowset)), c.hasExact);
        if (scroll) {
            BYTE first = DBBMK_FIRST;
            // Starting at 99, which no case expects, exposes a call that leaves the count
            // unwritten.
            DBCOUNTITEM position = 0, rows = 99;
            EXPECT_EQ(scroll->GetApproximatePosition(DB_NULL_HCHAPTER, 1, &first, &position, &rows), S_OK);
            EXPECT_EQ(rows, c.estimate);
        }
        CComQIPtr<IRowsetInfo> info(rowset);
        DBPROPID ids[] = {DBPROP_IRowsetScroll, DBPROP_IRowsetExactScroll};
        DBPROPIDSET want{ids, 2, DBPROPSET_ROWSET};
        ULONG nSets = 0;
        DBPROPSET* sets = nullptr;
        ASSERT_EQ(info->GetProperties(1, &want, &nSets, &sets), S_OK);
        // The properties come back in the order of ids, scroll first and exact scroll second.
        EXPECT_EQ(sets[0].rgProperties[0].vValue.boolVal == VARIANT_TRUE, c.hasScroll);
        EXPECT_EQ(sets[0].rgProperties[1].vValue.boolVal == VARIANT_TRUE, c.hasExact);
        oledb::FreePropertySets(nSets, sets);
    }
}

TEST_F(OleDbViews, DataSourceSaysItHasViews)
{
    // No rowset is opened in this test, so the session is opened explicitly before source_ is
    // asked.
    OpenSession();
    CComQIPtr<IDBProperties> properties(source_);
    DBPROPID ids[] = {DBPROP_IViewRowset, DBPROP_IViewFilter};
    DBPROPIDSET want{ids, 2, DBPROPSET_VIEW};
    ULONG nSets = 0;
    DBPROPSET* sets = nullptr;
    ASSERT_EQ(properties->GetProperties(1, &want, &nSets, &sets), S_OK);
    ASSERT_EQ(nSets, 1u);
    for (ULONG i = 0; i < sets[0].cProperties; ++i)
        EXPECT_EQ(sets[0].rgProperties[i].vValue.boolVal, VARIANT_TRUE);
    oledb::FreePropertySets(nSets, sets);
}

TEST_F(OleDbViews, RefusedSortFilterAndInitialisationCarryErrorRecords)
{
    vogtesting::provider::Capabilities& options = Store::Instance().Options();
    options.refuseSort = true;
    options.refuseFilter = true;
    CComPtr<IRowset> base;
    ASSERT_EQ(Open("VogOrderRep", base), S_OK);
    CComPtr<IViewSort> view = ViewOf(base);
    DBORDINAL column = 1;
    DBSORT order = DBSORT_ASCENDING;
    EXPECT_EQ(view->SetSortOrder(1, &column, &order), DB_E_CANTORDER);
    // The description is read straight after the refused call, before a later call can replace the
    // thread's error information.
    EXPECT_EQ(oledb::DescribeError(DB_E_CANTORDER).description, "This table cannot be sorted.");
    CComQIPtr<IViewFilter> filter(view);
    // The accessor is still granted; the refusal comes when the filter is set.
    HACCESSOR fh = FilterAccessor(view);
    Criteria c{"Buy", 0, 0, 0};
    DBCOMPAREOP ops[] = {DBCOMPAREOPS_EQ, DBCOMPAREOPS_IGNORE};
    EXPECT_EQ(filter->SetFilter(fh, 1, ops, &c), DB_E_CANTFILTER);
    Release(view, fh);

    options.initializeFailure = DB_SEC_E_AUTH_FAILED;
    options.initializeFailureText = "Log-on refused by the host.";
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(oledb::CreateDataInitialize(&init), S_OK);
    CComPtr<IDBInitialize> source;
    CComBSTR text(kOpenString);
    // Getting the data source succeeds even with the failure switched on, because the log-on
    // happens in Initialize.
    ASSERT_EQ(init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text, IID_IDBInitialize,
                                  reinterpret_cast<IUnknown**>(&source)),
              S_OK);
    EXPECT_EQ(source->Initialize(), DB_SEC_E_AUTH_FAILED);
    oledb::ErrorText why = oledb::DescribeError(DB_SEC_E_AUTH_FAILED);
    EXPECT_EQ(why.description, "Log-on refused by the host.");
}

// Records row position changes; may veto.
class CPositionSink : public CComObjectRootEx<CComSingleThreadModel>, public IRowPositionChange {
public:
    BEGIN_COM_MAP(CPositionSink)
    COM_INTERFACE_ENTRY(IRowPositionChange)
    END_COM_MAP()

    HRESULT OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) override
    {
        // A "?" marks a call that the sink may still deny.
        events.push_back(std::to_string(eReason) + "/" + std::to_string(ePhase) + (fCantDeny ? "" : "?"));
        // S_FALSE in the chosen phase is the veto; in other phases the sink agrees.
        return ePhase == vetoPhase ? S_FALSE : S_OK;
    }
    std::vector<std::string> events;
    // 99 is not a phase, so by default nothing is vetoed.
    DBEVENTPHASE vetoPhase = 99;
};

TEST_F(OleDbViews, RowPositionTellsItsChangesAndHoldsItsRow)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    CComPtr<IRowPosition> position;
    ASSERT_EQ(CoCreateInstance(CLSID_OLEDB_ROWPOSITIONLIBRARY, nullptr, CLSCTX_INPROC_SERVER, IID_IRowPosition,
                               reinterpret_cast<void**>(&position)),
              S_OK);
    HROW row = 0;
    // Before Initialize ties it to a rowset, the position has no row to give.
    EXPECT_EQ(position->GetRowPosition(nullptr, &row, nullptr), E_UNEXPECTED);
    ASSERT_EQ(position->Initialize(rowset), S_OK);
    EXPECT_EQ(position->Initialize(rowset), DB_E_ALREADYINITIALIZED);
    CComObject<CPositionSink>* sink = nullptr;
    CComObject<CPositionSink>::CreateInstance(&sink);
    CComPtr<IUnknown> keep(sink->GetUnknown());
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(position, keep, IID_IRowPositionChange, &cookie), S_OK);

    DBCOUNTITEM obtained = 0;
    HROW* rows = nullptr;
    ASSERT_EQ(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 2, &obtained, &rows), S_OK);
    ASSERT_EQ(position->SetRowPosition(DB_NULL_HCHAPTER, rows[0], DBPOSITION_OK), S_OK);
    using Events = std::vector<std::string>;
    // Phases 0 and 1 can be denied, while 2 and 4 report a step that can no longer be stopped.
    EXPECT_EQ(sink->events, (Events{"15/0?", "15/1?", "15/2", "15/4"}));

    sink->events.clear();
    sink->vetoPhase = DBEVENTPHASE_OKTODO;
    EXPECT_EQ(position->SetRowPosition(DB_NULL_HCHAPTER, rows[1], DBPOSITION_OK), DB_E_CANCELED);
    // The veto in phase 0 skips the middle phases and is followed by phase 3, failed to do. The
    // position stays on the first row, as the read of order 10 below shows.
    EXPECT_EQ(sink->events, (Events{"15/0?", "15/3"}));
    sink->vetoPhase = 99;

    // The position holds its own reference on its row.
    rowset->ReleaseRows(obtained, rows, nullptr, nullptr, nullptr);
    CoTaskMemFree(rows);
    // The fetch's references on both rows are back, so the one row still held is held by the
    // position.
    EXPECT_EQ(Store::Instance().HeldRows(), 1u);
    TextAccessor a = MakeTextAccessor(rowset, {1});
    DBPOSITIONFLAGS flags = 99;
    ASSERT_EQ(position->GetRowPosition(nullptr, &row, &flags), S_OK);
    EXPECT_EQ(flags, DBPOSITION_OK);
    EXPECT_EQ(RowText(rowset, a, row), "10");
    // GetRowPosition added a reference for the caller, which is given back here apart from the
    // position's own.
    rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);

    sink->events.clear();
    ASSERT_EQ(position->ClearRowPosition(), S_OK);
    // Clearing runs through the same phases as a move, with reason 17 in place of 15.
    EXPECT_EQ(sink->events, (Events{"17/0?", "17/1?", "17/2", "17/4"}));
    ASSERT_EQ(position->GetRowPosition(nullptr, &row, &flags), S_OK);
    // A cleared position still answers with success, but with a null row and the no-row flag,
    // unlike one that was not initialized.
    EXPECT_EQ(row, DB_NULL_HROW);
    EXPECT_EQ(flags, DBPOSITION_NOROW);
    EXPECT_EQ(AtlUnadvise(position, IID_IRowPositionChange, cookie), S_OK);
    Release(rowset, a.handle);
}

} // namespace
