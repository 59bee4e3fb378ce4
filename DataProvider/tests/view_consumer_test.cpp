// Views as the grids build them (sort keys, a criteria accessor made on the
// view, one criteria row per alternative, then the view's own rowset), view
// chapters of a rowset, and the row notifications a rowset sends while the
// host changes rows, with sinks that call back into the rowset.
#include "rowsets_fixture.h"

#include <functional>

namespace vogprovider::test {
namespace {

using Names = std::vector<std::string>;

// Fixtures and tests for the views, chapters and change notifications of one accounts rowset.
// ViewTest opens that rowset, and its helpers chain: CreateView makes a view, Filter adds criteria
// to it and OpenView turns it into a rowset whose rows are compared in order. NotifyTest adds
// recording sinks; its tests change accounts on the host, pump until the expected events have
// arrived and only then compare. LastRowsetTest reruns that with a table nothing else keeps alive.
// Expected rows build on five starting accounts: ACC1, ACC3 and ACC5 in FIRMA, ACC2 and ACC4 in
// FIRMB.
class ViewTest : public ConsumerFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base only leaves the base function, so without this wrapper the
        // set-up would go on and open a rowset on a broken session.
        ASSERT_NO_FATAL_FAILURE(ConsumerFixture::SetUp());
        rowset = Open("VogTrdAccRep");
        ASSERT_TRUE(rowset);
        id = Ordinal(rowset, "trdAccId");
        firm = Ordinal(rowset, "firmId");
    }
    void TearDown() override
    {
        // Our reference goes first, so that it does not outlast the base fixture's teardown.
        rowset.Release();
        ConsumerFixture::TearDown();
    }
    CComPtr<IViewRowset> CreateView()
    {
        CComPtr<IViewRowset> view;
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has
        // a result. On failure the caller gets whatever the pointer holds, normally null.
        EXPECT_EQ(
            CComQIPtr<IRowsetView>(rowset)->CreateView(nullptr, IID_IViewRowset, reinterpret_cast<IUnknown**>(&view)),
            S_OK);
        return view;
    }
    // One criteria row of texts per alternative, as the grid's filter
    // sends them: by reference, an empty text as a null criterion.
    HRESULT Filter(IViewRowset* view, const std::vector<DBORDINAL>& ordinals,
                   const std::vector<std::vector<std::pair<DBCOMPAREOP, const char*>>>& rows)
    {
        // One criterion in the consumer's buffer. A criteria row is one Cell per ordinal, side by
        // side, and offsetof takes care of the padding between the status and the pointer.
        struct Cell {
            DBSTATUS status;
            char* text;
        };
        std::vector<DBBINDING> bindings;
        for (size_t i = 0; i < ordinals.size(); ++i) {
            DBBINDING b{};
            b.iOrdinal = ordinals[i];
            // Binding i describes cell i of a row. With 8-byte pointers a Cell takes 16 bytes, so
            // the second column has its status at 16 and its text pointer at 24.
            b.obStatus = i * sizeof(Cell) + offsetof(Cell, status);
            b.obValue = i * sizeof(Cell) + offsetof(Cell, text);
            b.dwPart = DBPART_VALUE | DBPART_STATUS;
            b.wType = DBTYPE_STR | DBTYPE_BYREF;
            bindings.push_back(b);
        }
        CComQIPtr<IAccessor> accessor(view);
        HACCESSOR handle = 0;
        // The row size matters here: SetFilter steps by it from one criteria row to the next when
        // there are several alternatives.
        HRESULT hr = accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(),
                                              bindings.size() * sizeof(Cell), &handle, nullptr);
        if (FAILED(hr))
            return hr;
        std::vector<Cell> cells;
        std::vector<DBCOMPAREOP> ops;
        std::vector<std::string> texts;
        // The cells point into these strings, and a short string keeps its characters inside the
        // object, so a reallocation would leave the pointers dangling. Two rows over two ordinals
        // reserve four strings, which holds as long as each row has one entry per ordinal.
        texts.reserve(rows.size() * ordinals.size());
        for (const auto& row : rows)
            for (const auto& [op, text] : row) {
                texts.emplace_back(text);
                cells.push_back(Cell{*text ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL, texts.back().data()});
                ops.push_back(op);
            }
        // Operators and cells are flat, row after row: two alternatives on (firm, id) give firm,
        // id, firm, id. Criteria within a row must all hold; one matching row is enough.
        hr = CComQIPtr<IViewFilter>(view)->SetFilter(handle, rows.size(), ops.data(), cells.data());
        // The accessor goes before the view is opened, so the view has to filter without it. The
        // result of SetFilter is already kept in hr and is what the caller sees.
        accessor->ReleaseAccessor(handle, nullptr);
        return hr;
    }
    CComPtr<IRowset> OpenView(IViewRowset* view)
    {
        CComPtr<IRowset> opened;
        EXPECT_EQ(view->OpenViewRowset(nullptr, IID_IRowset, reinterpret_cast<IUnknown**>(&opened)), S_OK);
        return opened;
    }

    CComPtr<IRowset> rowset;
    DBORDINAL id = 0, firm = 0;
};

TEST_F(ViewTest, SortedAndFilteredRowsetsOfAView)
{
    struct Case {
        std::vector<std::pair<DBORDINAL, DBSORT>> sort;
        std::vector<std::vector<std::pair<DBCOMPAREOP, const char*>>> criteria; // on (firm, id)
        Names rows;
    };
    // The fourth case, traced: firm equal to FIRMA leaves ACC1, ACC3 and ACC5, and id not equal to
    // ACC3 in the same row then drops ACC3. The fifth has two rows, so ACC2 passes by the first
    // and ACC5 by the second.
    const Case cases[] = {
        {{}, {}, {"ACC1", "ACC2", "ACC3", "ACC4", "ACC5"}},
        {{{2, DBSORT_DESCENDING}}, {}, {"ACC5", "ACC4", "ACC3", "ACC2", "ACC1"}},
        {{{1, DBSORT_ASCENDING}}, {}, {"ACC1", "ACC3", "ACC5", "ACC2", "ACC4"}},
        {{}, {{{DBCOMPAREOPS_EQ, "FIRMA"}, {DBCOMPAREOPS_NE, "ACC3"}}}, {"ACC1", "ACC5"}},
        {{},
         {{{DBCOMPAREOPS_IGNORE, ""}, {DBCOMPAREOPS_EQ, "ACC2"}},
          {{DBCOMPAREOPS_IGNORE, ""}, {DBCOMPAREOPS_GE, "ACC5"}}},
         {"ACC2", "ACC5"}},
        {{{2, DBSORT_DESCENDING}},
         {{{DBCOMPAREOPS_BEGINSWITH | DBCOMPAREOPS_CASEINSENSITIVE, "firmb"}, {DBCOMPAREOPS_IGNORE, ""}}},
         {"ACC4", "ACC2"}},
        {{}, {{{DBCOMPAREOPS_CONTAINS, "MB"}, {DBCOMPAREOPS_NOTCONTAINS, "4"}}}, {"ACC2"}},
        // A row of nothing but IGNORE lets every row through.
        {{},
         {{{DBCOMPAREOPS_IGNORE, ""}, {DBCOMPAREOPS_IGNORE, ""}},
          {{DBCOMPAREOPS_EQ, "FIRMB"}, {DBCOMPAREOPS_IGNORE, ""}}},
         {"ACC1", "ACC2", "ACC3", "ACC4", "ACC5"}},
        // A null criterion selects the rows whose column is null: none here.
        {{}, {{{DBCOMPAREOPS_EQ, ""}, {DBCOMPAREOPS_IGNORE, ""}}}, {}},
    };
    for (const Case& c : cases) {
        // Each case needs a new view, because filters set on one view add up.
        CComPtr<IViewRowset> view = CreateView();
        std::vector<DBORDINAL> columns;
        std::vector<DBSORT> orders;
        for (auto [column, order] : c.sort) {
            columns.push_back(column == 1 ? firm : id);
            orders.push_back(order);
        }
        // Ties in the sort keep the table's key order.
        if (!c.sort.empty() && c.sort[0].first == 1) {
            // The second key settles the order within a firm: ACC1, ACC3, ACC5 for FIRMA, then
            // ACC2, ACC4 for FIRMB.
            columns.push_back(id);
            orders.push_back(DBSORT_ASCENDING);
        }
        // Cases without a sort still make this call, with a count of zero, which must succeed.
        ASSERT_EQ(CComQIPtr<IViewSort>(view)->SetSortOrder(columns.size(), columns.data(), orders.data()), S_OK);
        if (!c.criteria.empty()) {
            ASSERT_EQ(Filter(view, {firm, id}, c.criteria), S_OK);
        }
        CComPtr<IRowset> opened = OpenView(view);
        EXPECT_EQ(Rows(opened, {id}), c.rows);
    }
}

TEST_F(ViewTest, ViewSortAndFilterRules)
{
    CComPtr<IViewRowset> view = CreateView();
    CComQIPtr<IViewSort> sort(view);
    // Ordinal 0 is the bookmark column in OLE DB; the view refuses it both as a sort key and as a
    // criterion.
    const DBORDINAL bad[] = {0};
    const DBSORT order[] = {DBSORT_ASCENDING};
    const DBORDINAL byFirm[] = {firm};
    ASSERT_EQ(sort->SetSortOrder(1, byFirm, order), S_OK);
    EXPECT_EQ(sort->SetSortOrder(1, bad, order), DB_E_BADORDINAL);
    DBORDINAL count = 0;
    DBORDINAL* columns = nullptr;
    DBSORT* orders = nullptr;
    // Reading the order back shows that the refused call left the earlier sort by firm in place.
    ASSERT_EQ(sort->GetSortOrder(&count, &columns, &orders), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(columns[0], firm);
    // The provider allocates both arrays with the task allocator and the caller frees them.
    CoTaskMemFree(columns);
    CoTaskMemFree(orders);

    // Filters accumulate across calls; a failing call leaves none at all.
    ASSERT_EQ(Filter(view, {id}, {{{DBCOMPAREOPS_EQ, "ACC1"}}}), S_OK);
    // The second call widens the first: ACC1 or ACC4, not both at once, which no row could
    // satisfy.
    ASSERT_EQ(Filter(view, {id}, {{{DBCOMPAREOPS_EQ, "ACC4"}}}), S_OK);
    CComPtr<IRowset> two = OpenView(view);
    EXPECT_EQ(Rows(two, {id}), (Names{"ACC1", "ACC4"}));
    EXPECT_EQ(Filter(view, {0}, {{{DBCOMPAREOPS_EQ, "1"}}}), DB_E_BADORDINAL);
    // No accessor has been made with this handle, and the null operators and data must not matter:
    // the handle is what gets refused.
    EXPECT_EQ(CComQIPtr<IViewFilter>(view)->SetFilter(123, 1, nullptr, nullptr), DB_E_BADACCESSORHANDLE);
    HACCESSOR rowsetAccessor = TextAccessor(rowset, {id});
    DBCOMPAREOP eq = DBCOMPAREOPS_EQ;
    TextCell cell{};
    // A handle belongs to the object that created it, so one made on the rowset is no good on its
    // view.
    EXPECT_EQ(CComQIPtr<IViewFilter>(view)->SetFilter(rowsetAccessor, 1, &eq, &cell), DB_E_BADACCESSORHANDLE);
    EXPECT_EQ(CComQIPtr<IViewFilter>(view)->GetFilter(0, nullptr, nullptr, nullptr), E_NOTIMPL);

    // What was opened keeps the sort and filter it was opened with.
    const DBSORT descending[] = {DBSORT_DESCENDING};
    const DBORDINAL byId[] = {id};
    ASSERT_EQ(sort->SetSortOrder(1, byId, descending), S_OK);
    EXPECT_EQ(Rows(two, {id}), (Names{"ACC1", "ACC4"}));
    // All five rows come back, in the new order: the criteria for ACC1 and ACC4 went with the
    // failed calls above.
    EXPECT_EQ(Rows(OpenView(view), {id}), (Names{"ACC5", "ACC4", "ACC3", "ACC2", "ACC1"}));

    // A view the session opened has no rowset to make chapters of.
    CComBSTR name("VogTrdAccRep");
    DBID table = oledb::NameId(name.m_str);
    CComPtr<IViewRowset> sessionView;
    ASSERT_EQ(session->OpenRowset(nullptr, &table, nullptr, IID_IViewRowset, 0, nullptr,
                                  reinterpret_cast<IUnknown**>(&sessionView)),
              S_OK);
    HCHAPTER chapter = 99;
    // Only chapters are refused; the same view still opens as a rowset of its own with all five
    // rows.
    EXPECT_EQ(CComQIPtr<IViewChapter>(sessionView)->OpenViewChapter(DB_NULL_HCHAPTER, &chapter), E_UNEXPECTED);
    EXPECT_EQ(Rows(OpenView(sessionView), {id}).size(), 5u);
}

TEST_F(ViewTest, ViewChaptersOfTheRowset)
{
    CComPtr<IViewRowset> plain = CreateView();
    // The starting value differs from the null chapter, so the check below fails unless the call
    // really writes its result.
    HCHAPTER same = 99;
    // A view with neither sort nor filter needs no chapter of its own and yields the null chapter,
    // which stands for the whole rowset.
    ASSERT_EQ(CComQIPtr<IViewChapter>(plain)->OpenViewChapter(DB_NULL_HCHAPTER, &same), S_OK);
    EXPECT_EQ(same, DB_NULL_HCHAPTER);

    CComPtr<IViewRowset> view = CreateView();
    ASSERT_EQ(Filter(view, {firm}, {{{DBCOMPAREOPS_EQ, "FIRMA"}}}), S_OK);
    HCHAPTER chapter = 0;
    ASSERT_EQ(CComQIPtr<IViewChapter>(view)->OpenViewChapter(DB_NULL_HCHAPTER, &chapter), S_OK);
    ASSERT_NE(chapter, DB_NULL_HCHAPTER);
    EXPECT_EQ(Rows(rowset, {id}, chapter), (Names{"ACC1", "ACC3", "ACC5"}));
    CComQIPtr<IRowsetChapterMember> member(rowset);
    HROW rows[5];
    // A non-null pointer makes GetNextRows fill our array instead of allocating one.
    HROW* p = rows;
    DBCOUNTITEM got = 0;
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 2, &got, &p);
    // The first two rows of the whole table are ACC1 in FIRMA, which is a member, and ACC2 in
    // FIRMB, which is not.
    EXPECT_EQ(member->IsRowInChapter(chapter, rows[0]), S_OK);
    EXPECT_EQ(member->IsRowInChapter(chapter, rows[1]), S_FALSE);
    // A row outside the chapter is still the table's and readable.
    EXPECT_EQ(RowText(rowset, TextAccessor(rowset, {id}), rows[1], 1), "ACC2");

    // A view of the chapter starts with its filter; a chapter of it is
    // layered on the first one.
    CComPtr<IViewRowset> nested;
    HCHAPTER under = 99;
    // The chapter's own filter comes along in the view, while the chapter handed back beside it is
    // null.
    ASSERT_EQ(CComQIPtr<IRowsetView>(rowset)->GetView(chapter, IID_IViewRowset, &under,
                                                      reinterpret_cast<IUnknown**>(&nested)),
              S_OK);
    EXPECT_EQ(under, DB_NULL_HCHAPTER);
    const DBORDINAL byId[] = {id};
    const DBSORT descending[] = {DBSORT_DESCENDING};
    ASSERT_EQ(CComQIPtr<IViewSort>(nested)->SetSortOrder(1, byId, descending), S_OK);
    EXPECT_EQ(Rows(OpenView(nested), {id}), (Names{"ACC5", "ACC3", "ACC1"}));
    HCHAPTER inner = 0;
    // The source chapter is passed here, so the new chapter takes its rows from the FIRMA ones and
    // adds the descending order.
    ASSERT_EQ(CComQIPtr<IViewChapter>(nested)->OpenViewChapter(chapter, &inner), S_OK);
    EXPECT_EQ(Rows(rowset, {id}, inner), (Names{"ACC5", "ACC3", "ACC1"}));
    // It follows the table's changes through the chapter under it.
    PutAccount("ACC7", "FIRMA");
    // The new account passes the FIRMA filter of the lower chapter, taking the inner one from
    // three rows to four; in descending order it comes first.
    EXPECT_TRUE(PumpUntil([&] { return Rows(rowset, {id}, inner).size() == 4; }));
    EXPECT_EQ(Rows(rowset, {id}, inner).front(), "ACC7");

    CComQIPtr<IChapteredRowset> chapters(rowset);
    DBREFCOUNT refs = 0;
    EXPECT_EQ(chapters->AddRefChapter(chapter, &refs), S_OK);
    // One reference from opening the chapter and one from this call. The inner chapter layered on
    // it does not show in the count.
    EXPECT_EQ(refs, 2u);
    EXPECT_EQ(chapters->ReleaseChapter(chapter, &refs), S_OK);
    EXPECT_EQ(chapters->ReleaseChapter(inner, &refs), S_OK);
    EXPECT_EQ(refs, 0u);
    // At zero references the handle is dead, and a further release is an error.
    EXPECT_EQ(chapters->ReleaseChapter(inner, &refs), DB_E_BADCHAPTER);
    // The null chapter is not counted down: releasing it succeeds and reports 1.
    EXPECT_EQ(chapters->ReleaseChapter(DB_NULL_HCHAPTER, &refs), S_OK);
    EXPECT_EQ(refs, 1u);
}

class NotifyTest : public ViewTest {
protected:
    // Connects a new recording sink to the target. The raw pointer returned stays usable after an
    // unadvise, because the fixture holds its own reference.
    CComObject<RecordingSink>* Advise(IRowset* target, DWORD& cookie)
    {
        CComObject<RecordingSink>* sink = nullptr;
        CComObject<RecordingSink>::CreateInstance(&sink);
        // CreateInstance leaves the object with no references, so this entry takes the first one
        // before the connection point sees the sink.
        sinks.push_back(sink->GetUnknown());
        EXPECT_EQ(AtlAdvise(target, sink->GetUnknown(), IID_IRowsetNotify, &cookie), S_OK);
        return sink;
    }
    std::vector<CComPtr<IUnknown>> sinks;
};

TEST_F(NotifyTest, HostChangesReachTheSinksInBothPhases)
{
    DWORD cookie = 0, viewCookie = 0;
    CComObject<RecordingSink>* sink = Advise(rowset, cookie);
    CComPtr<IViewRowset> view = CreateView();
    ASSERT_EQ(Filter(view, {firm}, {{{DBCOMPAREOPS_EQ, "FIRMA"}}}), S_OK);
    CComPtr<IRowset> filtered = OpenView(view);
    CComObject<RecordingSink>* viewSink = Advise(filtered, viewCookie);

    // The grid's reading of the changed row happens inside the notification.
    std::vector<std::string> seen;
    HACCESSOR read = TextAccessor(rowset, {id, firm});
    // The lambda holds references to locals of this test, so the sink has to be unadvised before
    // the test returns.
    sink->onRow = [&](IRowset* r, HROW row, DBREASON, DBEVENTPHASE phase) {
        if (phase == DBEVENTPHASE_DIDEVENT)
            seen.push_back(RowText(r, read, row, 2));
    };

    PutAccount("ACC6", "FIRMA");
    // Each change is told twice, before and after, so two more events mean it is complete. Waiting
    // here keeps the next change from mixing in.
    ASSERT_TRUE(PumpUntil([&] { return sink->events.size() >= 2; }));
    PutAccount("ACC2", "FIRMA");
    ASSERT_TRUE(PumpUntil([&] { return sink->events.size() >= 4; }));
    RemoveAccount("ACC1");
    ASSERT_TRUE(PumpUntil([&] { return sink->events.size() >= 6; }));
    // Events read reason/phase in the numbers of the OLE DB enumerations: 8 is an insert, 13 an
    // update and 6 a delete; phase 1 is about-to-do and 4 is did-event.
    EXPECT_EQ(sink->events, (Names{"8/1", "8/4", "13/1", "13/4", "6/1", "6/4"}));
    // Once a delete is done its row can no longer be read, hence the last entry.
    EXPECT_EQ(seen, (Names{"ACC6|FIRMA", "ACC2|FIRMA", "<bad row>"}));
    // The filtered rowset sees ACC2 enter its filter as an insert.
    EXPECT_EQ(viewSink->events, (Names{"8/1", "8/4", "8/1", "8/4", "6/1", "6/4"}));
    EXPECT_EQ(Rows(filtered, {id}), (Names{"ACC2", "ACC3", "ACC5", "ACC6"}));

    protocol_.Reset(AccountChoice());
    PutAccount("ACC9", "FIRMB");
    // A reset arrives as a change of the whole rowset, reason 14, so the wait looks for that entry
    // instead of counting events.
    ASSERT_TRUE(PumpUntil(
        [&] { return std::find(sink->events.begin(), sink->events.end(), "rowset 14/4") != sink->events.end(); }));
    EXPECT_EQ(AtlUnadvise(rowset, IID_IRowsetNotify, cookie), S_OK);
    EXPECT_EQ(AtlUnadvise(filtered, IID_IRowsetNotify, viewCookie), S_OK);
}

TEST_F(NotifyTest, SinksMayUnadviseAndRestartInsideANotification)
{
    DWORD first = 0, second = 0;
    CComObject<RecordingSink>* leaving = Advise(rowset, first);
    CComObject<RecordingSink>* staying = Advise(rowset, second);
    // This sink disconnects itself while the rowset is still going through its sinks, and moves
    // the rowset's position as well. Neither may disturb what the other sink is told.
    leaving->onRow = [&](IRowset* r, HROW, DBREASON, DBEVENTPHASE) {
        EXPECT_EQ(AtlUnadvise(r, IID_IRowsetNotify, first), S_OK);
        r->RestartPosition(DB_NULL_HCHAPTER);
    };
    PutAccount("ACC0", "FIRMA");
    ASSERT_TRUE(PumpUntil([&] { return staying->events.size() >= 2; }));
    // It left during the first phase and so never hears the second, which the other sink does.
    EXPECT_EQ(leaving->events, Names{"8/1"});
    EXPECT_EQ(staying->events, (Names{"8/1", "8/4"}));
    EXPECT_EQ(Rows(rowset, {id}).front(), "ACC0");
}

TEST_F(NotifyTest, TheWholeTableCompletesChangesOutsideItsViewChapters)
{
    CComPtr<IViewRowset> view = CreateView();
    ASSERT_EQ(Filter(view, {firm}, {{{DBCOMPAREOPS_EQ, "FIRMA"}}}), S_OK);
    HCHAPTER chapter = 0;
    ASSERT_EQ(CComQIPtr<IViewChapter>(view)->OpenViewChapter(DB_NULL_HCHAPTER, &chapter), S_OK);
    DWORD cookie = 0;
    CComObject<RecordingSink>* sink = Advise(rowset, cookie);

    // An insert, an update and a delete of rows the chapter never holds.
    PutAccount("ACC8", "FIRMB");
    ASSERT_TRUE(PumpUntil([&] { return sink->events.size() >= 2; }));
    // ACC2 goes from FIRMB to FIRMC, outside the chapter both before and after, yet the whole
    // table's sink must still get both phases.
    PutAccount("ACC2", "FIRMC");
    ASSERT_TRUE(PumpUntil([&] { return sink->events.size() >= 4; }));
    RemoveAccount("ACC4");
    ASSERT_TRUE(PumpUntil([&] { return sink->events.size() >= 6; }));
    EXPECT_EQ(sink->events, (Names{"8/1", "8/4", "13/1", "13/4", "6/1", "6/4"}));
    EXPECT_EQ(Rows(rowset, {id}, chapter), (Names{"ACC1", "ACC3", "ACC5"}));
    EXPECT_EQ(AtlUnadvise(rowset, IID_IRowsetNotify, cookie), S_OK);
    // The reference count may be left out by passing null.
    EXPECT_EQ(CComQIPtr<IChapteredRowset>(rowset)->ReleaseChapter(chapter, nullptr), S_OK);
}

TEST_F(NotifyTest, ASinkMayLetItsRowsetGoInsideANotification)
{
    CComPtr<IRowset> doomed = Open("VogTrdAccRep");
    ASSERT_TRUE(doomed);
    DWORD cookie = 0, otherCookie = 0;
    CComObject<RecordingSink>* sink = Advise(doomed, cookie);
    CComObject<RecordingSink>* other = Advise(rowset, otherCookie);
    // This drops the test's only reference between the two phases, so the provider itself must
    // hold the rowset until the second phase has been told.
    sink->onRow = [&](IRowset*, HROW, DBREASON, DBEVENTPHASE phase) {
        if (phase == DBEVENTPHASE_ABOUTTODO)
            doomed.Release();
    };
    PutAccount("ACC0", "FIRMA");
    // The wait watches the other rowset's sink, because that rowset outlives the notification.
    ASSERT_TRUE(PumpUntil([&] { return other->events.size() >= 2; }));
    EXPECT_FALSE(doomed);
    // The rowset lived until the change was told in full.
    EXPECT_EQ(sink->events, (Names{"8/1", "8/4"}));
    EXPECT_EQ(other->events, (Names{"8/1", "8/4"}));
    EXPECT_EQ(Rows(rowset, {id}).front(), "ACC0");
    EXPECT_EQ(AtlUnadvise(rowset, IID_IRowsetNotify, otherCookie), S_OK);
}

// The fixture's rowset is the only holder of its table: letting it go frees
// the table while the host's change is still being applied.
class LastRowsetTest : public NotifyTest {
protected:
    // Set in the constructor, which runs before SetUp opens the first rowset.
    LastRowsetTest() { accountsPermanent = false; }
};

TEST_F(LastRowsetTest, ASinkMayLetTheTablesLastRowsetGoInsideANotification)
{
    struct Case {
        const char* change;
        std::function<void()> make;
        // The cases build on each other: ACC0 stays after the first, ACC2 remains in FIRMC after
        // the second, and only the reset clears the accounts.
        Names rows;
    };
    const Case cases[] = {
        {"insert",
         [&] { PutAccount("ACC0", "FIRMA"); },
         {"ACC0|FIRMA", "ACC1|FIRMA", "ACC2|FIRMB", "ACC3|FIRMA", "ACC4|FIRMB", "ACC5|FIRMA"}},
        {"update",
         [&] { PutAccount("ACC2", "FIRMC"); },
         {"ACC0|FIRMA", "ACC1|FIRMA", "ACC2|FIRMC", "ACC3|FIRMA", "ACC4|FIRMB", "ACC5|FIRMA"}},
        {"delete",
         [&] { RemoveAccount("ACC1"); },
         {"ACC0|FIRMA", "ACC2|FIRMC", "ACC3|FIRMA", "ACC4|FIRMB", "ACC5|FIRMA"}},
        {"reset",
         [&] {
             protocol_.Reset(AccountChoice());
             PutAccount("ACC9", "FIRMB");
         },
         {"ACC9|FIRMB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The first pass uses the rowset from SetUp; later ones open their own, because each pass
        // ends with it released.
        if (!rowset)
            rowset = Open("VogTrdAccRep");
        ASSERT_TRUE(rowset);
        DWORD cookie = 0;
        CComObject<RecordingSink>* sink = Advise(rowset, cookie);
        sink->onRow = [&](IRowset*, HROW, DBREASON, DBEVENTPHASE phase) {
            if (phase == DBEVENTPHASE_DIDEVENT)
                rowset.Release();
        };
        // Row changes arrive through onRow but the reset through onRowset, so both need to let the
        // rowset go.
        sink->onRowset = [&](DBREASON, DBEVENTPHASE phase) {
            if (phase == DBEVENTPHASE_DIDEVENT)
                rowset.Release();
        };
        c.make();
        // The callback empties the pointer, which is the sign that the notification ran to its
        // second phase.
        ASSERT_TRUE(PumpUntil([&] { return !rowset; }));
        // A table opened afresh holds what the host holds.
        rowset = Open("VogTrdAccRep");
        ASSERT_TRUE(rowset);
        EXPECT_EQ(Rows(rowset, {id, firm}), c.rows);
        // Released so that the next pass again starts with a rowset that is the table's only
        // holder.
        rowset.Release();
    }
}

} // namespace
} // namespace vogprovider::test
