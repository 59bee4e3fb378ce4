// A grid in a window following the host: the test host's trading accounts
// through the real provider, shown filtered to the test's firm and sorted
// by group and id. Host inserts, updates (in place, moving by a sort key,
// leaving and entering the filter), deletes and a table reset reach the
// grid as rows inserted, removed and redrawn, and only those rows are
// repainted; changed rows flash for the flash time on the test clock and
// stop, with one timer armed for the earliest expiry; new rows at the end
// scroll into view only for a view that shows the end; every row let in
// raises the alert; a source grid tells its targets only when the current
// row changes; the title's row count; hidden cells stay blank.
#include "host_grid.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <gridkit/model/gxdefs.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <matrel/alert.h>
#include <matrel/flashrow.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <matrel/sharedgrid.h>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <optional>
#include <sstream>
#include <string>
#include <testhost/demo.h>
#include <testhost/protocol_values.h>
#include <vector>
#include <vogmsg/VOG.h>
#include <vogtesting/gui.h>
#include <win32/message.h>
#include <win32/time.h>

namespace {

using vogtesting::gui::ProcessUntil;

// The grid's window with a document whose title shows the row count; it
// keeps every repaint request whole, the timers it got, and the rows it
// told its link targets.
class LiveGridWnd : public matrel_test::HostGridWnd {
public:
    LiveGridWnd() : HostGridWnd(&document) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER)
            timers.push_back(wParam);
        return HostGridWnd::WindowProc(message, wParam, lParam);
    }
    void NotifyTargets() override
    {
        ROWCOL row = 0, col = 0;
        GetCurrentCell(row, col);
        notified.push_back(row);
    }
    void OnRedrawRequested(UINT flags) override
    {
        redraws.push_back(GetDirtyRegion());
        HostGridWnd::OnRedrawRequested(flags);
    }

    // A balance column of the test's own, negative in every row.
    void GetUnboundStyle(short field, ROWCOL row, CGXStyle& style) override
    {
        if (field != balanceField)
            return HostGridWnd::GetUnboundStyle(field, row, style);
        style.SetValue("-1250.5").SetValueType(GX_VT_NUMERIC);
    }

    const CGXStyle& FlashStyle() const { return m_flashStyle; }
    void SetFollowNewRows(BOOL follow) { m_bFollowNewRows = follow; }
    void ShowRowCount() { m_bShowRowCount = TRUE; }
    void ForgetRowCount() { m_dwLastRowCountShown = 0; }

    CDocument document;
    std::vector<CGXDirtyRegion> redraws;
    std::vector<WPARAM> timers;
    std::vector<ROWCOL> notified;
    int balanceField = -1;
};

// The firm's accounts: groups G5, ids L01 to L24; one account of another
// firm that an update can bring in.
std::string Accounts()
{
    std::string rows;
    for (int i = 1; i <= 24; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "L%02d", i);
        rows += std::string("VogTrdAccRep trdAccId=") + id +
            " firmId=LIVE trdAccStatus=active closeOutStatus=2 trdAccGrpId=G5 type=0\n";
    }
    rows += "VogTrdAccRep trdAccId=X01 firmId=OTHER trdAccStatus=active closeOutStatus=2 trdAccGrpId=G5 type=0\n";
    return rows;
}

class LiveRows : public matrel_test::HostGridIn<LiveGridWnd> {
protected:
    void SetUp() override
    {
        // The shared colours give the flash style.
        GXInit();
        CSharedGrid::Init();
        grid_.document.SetTitle("Accounts Book");
        OpenGrid("VogTrdAccRep", Accounts());
        ASSERT_FALSE(HasFatalFailure());
        param_ = grid_.GetOLEDBParam();
        CFilterArray filter;
        CFilterEntry firm(grid_.FindFieldByName("firmId"), DBCOMPAREOPS_EQ, "LIVE", 0);
        filter.And(firm);
        CSortArray sort;
        CSortEntry byGroup(grid_.FindFieldByName("trdAccGrpId"), 0), byId(grid_.FindFieldByName("trdAccId"), 0);
        sort.Add(byGroup);
        sort.Add(byId);
        ASSERT_TRUE(grid_.ApplyFilter(filter, sort));
        ASSERT_EQ(Ids().size(), 24u);
        // From here the ticks move only as the test moves them.
        clock_.emplace(GetTickCount64());
        CFlashRowList::m_dwTimeout = 1000;
        ASSERT_TRUE(Settled());
    }
    void TearDown() override
    {
        clock_.reset();
        HostGridIn::TearDown();
        CSharedGrid::Exit();
    }

    bool Until(const std::function<bool()>& done) { return matrel_test::UntilPolled(*clock_, done); }
    // Nothing left to paint, and the record of repaints starts afresh.
    bool Settled()
    {
        const bool settled = ProcessUntil([&] { return grid_.GetDirtyRegion().IsEmpty(); });
        grid_.redraws.clear();
        return settled;
    }

    static int Choice() { return Vog::VogQueryRep::_desc.choicebyname("trdAccRep"); }
    void Put(const std::string& id, const std::string& firm, const std::string& group)
    {
        std::istringstream in("VogTrdAccRep trdAccId=" + id + " firmId=" + firm +
                              " trdAccStatus=active closeOutStatus=2 trdAccGrpId=" + group + " type=0\n");
        testhost::LoadExchangeText(protocol_, in, "change");
    }
    void Remove(const std::string& id)
    {
        std::unique_ptr<AsnType> key = protocol_.NewRow(Choice());
        testhost::proto::SetText(*key, "trdAccId", id);
        ASSERT_TRUE(protocol_.Remove(Choice(), *key));
    }

    // The account ids the grid shows, in order.
    std::vector<std::string> Ids()
    {
        std::vector<std::string> ids;
        const ROWCOL idCol = static_cast<ROWCOL>(grid_.FindColumnByName("trdAccId", -1));
        for (ROWCOL row = 1; row <= grid_.GetRowCount(); ++row)
            ids.emplace_back(grid_.GetValue(row, idCol).GetString());
        return ids;
    }
    ROWCOL RowOf(const std::string& id)
    {
        const std::vector<std::string> ids = Ids();
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return static_cast<ROWCOL>(i + 1);
        return GX_INVALID;
    }
    bool Shows(const std::vector<std::string>& ids)
    {
        return Until([&] { return Ids() == ids; });
    }
    CFlashRow* Flashing(ROWCOL row)
    {
        ATL::CBookmark<0> bookmark;
        param_->GetBookmarkFromRecord(grid_.GetRecordFromRow(row), bookmark);
        return grid_.FlashRows().Find(bookmark);
    }
    bool LooksFlashing(ROWCOL row)
    {
        const ROWCOL col = static_cast<ROWCOL>(grid_.FindColumnByName("firmId", -1));
        return grid_.LookupStyleRowCol(row, col).GetInterior() == grid_.FlashStyle().GetInterior();
    }
    // The rows every repaint since Settled() asked for: the first row of an
    // open end, GX_INVALID for the whole grid.
    ROWCOL FirstRedrawn()
    {
        ROWCOL first = GX_MAXROWCOL;
        for (const CGXDirtyRegion& r : grid_.redraws) {
            if (r.IsAll())
                return GX_INVALID;
            if (!r.GetRows().empty())
                first = std::min(first, r.GetRows().begin()->first);
            if (r.GetRowsFrom() != GX_INVALID)
                first = std::min(first, r.GetRowsFrom());
        }
        return first;
    }
    std::vector<std::string> Without(std::vector<std::string> ids, const std::string& id)
    {
        ids.erase(std::find(ids.begin(), ids.end(), id));
        return ids;
    }

    COLEDBParam* param_ = nullptr;
    std::optional<win32::TestTickClock> clock_;
};

std::vector<std::string> alerts;

LRESULT CALLBACK AlertWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GRID_ALERT) {
        alerts.push_back(std::to_string(wParam) + ":" + reinterpret_cast<const char*>(lParam));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(LiveRows, AnUpdateInPlaceRedrawsThatRowAloneAndFlashesItForTheFlashTime)
{
    const ROWCOL row = RowOf("L03");
    ASSERT_TRUE(grid_.IsRowVisible(row));
    const std::vector<std::string> before = Ids();
    Put("L03", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return Flashing(row) != nullptr; }));
    EXPECT_EQ(Ids(), before);
    ASSERT_EQ(grid_.redraws.size(), 1u);
    const CGXDirtyRegion& redrawn = grid_.redraws.front();
    EXPECT_FALSE(redrawn.IsAll());
    EXPECT_EQ(redrawn.GetRowsFrom(), GX_INVALID);
    ASSERT_EQ(redrawn.GetRowCount(), 1u);
    EXPECT_EQ(redrawn.GetRows().begin()->first, row);
    EXPECT_TRUE(LooksFlashing(row));
    EXPECT_FALSE(LooksFlashing(row + 1));
    ASSERT_TRUE(ProcessUntil([&] { return grid_.GetDirtyRegion().IsEmpty(); }));
    vogtesting::gui::WriteScreenshot(*frame_, "matrel_live_rows_flashing");

    // Flashing ends with the flash time, and the row is drawn plain again.
    grid_.redraws.clear();
    const ULONGLONG expiry = Flashing(row)->m_ullExpiry;
    EXPECT_LE(expiry, clock_->Now() + CFlashRowList::m_dwTimeout);
    EXPECT_GT(expiry + 100, clock_->Now() + CFlashRowList::m_dwTimeout) << "the flash began with the update";
    clock_->Set(expiry - 60);
    ProcessUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_NE(Flashing(row), nullptr);
    EXPECT_TRUE(grid_.redraws.empty());
    clock_->Set(expiry);
    ASSERT_TRUE(ProcessUntil([&] { return Flashing(row) == nullptr; }));
    EXPECT_FALSE(LooksFlashing(row));
    ASSERT_FALSE(grid_.redraws.empty());
    EXPECT_EQ(FirstRedrawn(), row);

    // A row out of view is not redrawn by its update, yet flashes.
    grid_.SetTopRow(10, GX_UPDATENOW);
    ASSERT_TRUE(Settled());
    Put("L02", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return Flashing(RowOf("L02")) != nullptr; }));
    EXPECT_TRUE(grid_.redraws.empty());
}

TEST_F(LiveRows, OneTimerForTheEarliestExpiryUntilNoRowFlashes)
{
    Put("L04", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return Flashing(RowOf("L04")) != nullptr; }));
    const ULONGLONG first = clock_->Now();
    clock_->Advance(300);
    Put("L06", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return Flashing(RowOf("L06")) != nullptr; }));
    const ULONGLONG second = clock_->Now();
    ASSERT_GE(second, first + 300);
    grid_.timers.clear();

    // Step by step to well past both expiries: the timer fires once for
    // each, and not again once nothing flashes.
    for (ULONGLONG t = clock_->Now(); t < second + 3 * CFlashRowList::m_dwTimeout; t += 10) {
        clock_->Set(t);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Flashing(RowOf("L04")), nullptr);
    EXPECT_EQ(Flashing(RowOf("L06")), nullptr);
    EXPECT_EQ(std::count(grid_.timers.begin(), grid_.timers.end(), 100u), 2);
}

TEST_F(LiveRows, AnUpdateMovesTheRowByItsSortKeyAndInOrOutOfTheFilter)
{
    std::vector<std::string> ids = Ids();
    // A sort key: L05 goes to the end of the table.
    Put("L05", "LIVE", "G9");
    std::vector<std::string> moved = Without(ids, "L05");
    moved.push_back("L05");
    ASSERT_TRUE(Shows(moved));
    EXPECT_EQ(FirstRedrawn(), 5u) << "the rows above the old place stay";
    EXPECT_NE(Flashing(RowOf("L05")), nullptr) << "the moved row flashes in its new place";

    // Out of the filter: L07 goes.
    ASSERT_TRUE(Settled());
    const ROWCOL leaving = RowOf("L07");
    Put("L07", "OTHER", "G5");
    const std::vector<std::string> out = Without(moved, "L07");
    ASSERT_TRUE(Shows(out));
    EXPECT_EQ(FirstRedrawn(), leaving);

    // Into the filter: X01 comes, sorted after L24 and before L05.
    ASSERT_TRUE(Settled());
    Put("X01", "LIVE", "G5");
    std::vector<std::string> in = out;
    in.insert(in.end() - 1, "X01");
    ASSERT_TRUE(Shows(in));
    EXPECT_GE(FirstRedrawn(), static_cast<ROWCOL>(in.size() - 1)) << "nothing above its place";
    EXPECT_NE(Flashing(RowOf("X01")), nullptr);
}

TEST_F(LiveRows, ADeletedRowGoesAndStopsFlashingAtOnce)
{
    Put("L09", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return Flashing(RowOf("L09")) != nullptr; }));
    ATL::CBookmark<0> bookmark;
    param_->GetBookmarkFromRecord(grid_.GetRecordFromRow(RowOf("L09")), bookmark);
    ASSERT_TRUE(Settled());
    const std::vector<std::string> before = Ids();
    Remove("L09");
    ASSERT_TRUE(Shows(Without(before, "L09")));
    EXPECT_EQ(grid_.FlashRows().Find(bookmark), nullptr);
    EXPECT_EQ(FirstRedrawn(), 9u);
    EXPECT_EQ(grid_.OnGetRecordCount(), 23);
}

TEST_F(LiveRows, NewRowsAtTheEndScrollIntoViewOnlyForAViewThatShowsTheEnd)
{
    struct Case {
        const char* what;
        BOOL follow;
        bool atEnd;
        bool scrolls;
    };
    const Case cases[] = {
        {"the last row in view", TRUE, true, true},
        {"scrolled to the top", TRUE, false, false},
        {"following turned off", FALSE, true, false},
    };
    int next = 50;
    for (const Case& c : cases) {
        grid_.SetFollowNewRows(c.follow);
        if (c.atEnd)
            grid_.ScrollCellInView(grid_.GetRowCount(), 1, GX_UPDATENOW);
        else
            grid_.SetTopRow(1, GX_UPDATENOW);
        ASSERT_EQ(grid_.IsRowVisible(grid_.GetRowCount()), c.atEnd) << c.what;
        const ROWCOL top = grid_.GetTopRow();
        for (int i = 0; i < 3; ++i) {
            const std::string id = "L" + std::to_string(next++);
            Put(id, "LIVE", "G5");
            ASSERT_TRUE(Until([&] { return RowOf(id) == grid_.GetRowCount(); })) << c.what;
            EXPECT_EQ(grid_.IsRowVisible(grid_.GetRowCount()), c.scrolls) << c.what << " " << id;
        }
        if (c.scrolls)
            EXPECT_GT(grid_.GetTopRow(), top) << c.what;
        else
            EXPECT_EQ(grid_.GetTopRow(), top) << c.what;
    }
}

TEST_F(LiveRows, AResetOfTheTableEmptiesTheFlashingRowsAndTheSelectionAndRedrawsAll)
{
    Put("L02", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return Flashing(RowOf("L02")) != nullptr; }));
    grid_.SelectRange(CGXRange().SetRows(2, 4));
    ASSERT_TRUE(Settled());
    protocol_.Reset(Choice());
    ASSERT_TRUE(Shows({}));
    EXPECT_TRUE(grid_.FlashRows().IsEmpty());
    EXPECT_TRUE(grid_.GetSelectedRanges().IsEmpty());
    EXPECT_EQ(FirstRedrawn(), GX_INVALID);
    Put("L01", "LIVE", "G5");
    ASSERT_TRUE(Shows({"L01"}));
}

TEST_F(LiveRows, ASourceGridTellsItsTargetsOnlyWhenTheCurrentRowChanges)
{
    grid_.AddLinkTarget("Detail");
    ASSERT_TRUE(grid_.SetCurrentCell(5, 2));
    ASSERT_EQ(grid_.notified, (std::vector<ROWCOL>{5}));
    ASSERT_TRUE(grid_.SetCurrentCell(5, 4));
    EXPECT_EQ(grid_.notified.size(), 1u) << "within the row";
    ASSERT_TRUE(grid_.SetCurrentCell(6, 4));
    EXPECT_EQ(grid_.notified, (std::vector<ROWCOL>{5, 6}));
    // Focus that went and came back tells them again, in the same row.
    grid_.OnGridKillFocus(nullptr);
    ASSERT_TRUE(grid_.SetCurrentCell(6, 2));
    EXPECT_EQ(grid_.notified, (std::vector<ROWCOL>{5, 6, 6}));
    // A row beyond the table is row 0 of that column, which tells nobody;
    // a column beyond it is column 0 of that row.
    ASSERT_TRUE(grid_.SetCurrentCell(grid_.GetRowCount() + 5, 2));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid_.GetCurrentCell(row, col));
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(col, 2u);
    EXPECT_EQ(grid_.notified.size(), 3u);
    ASSERT_TRUE(grid_.SetCurrentCell(4, grid_.GetColCount() + 1));
    ASSERT_TRUE(grid_.GetCurrentCell(row, col));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(col, 0u);
}

TEST_F(LiveRows, TheTitleLeadsWithTheCountOfRowsShown)
{
    grid_.ShowRowCount();
    struct Case {
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        {"Accounts Book", "(24) Accounts Book"},
        {"(12) Accounts", "(24) Accounts"},
        {"Accounts", "(24) Accounts"},
        {"(12)", "(24)"},
        {"(12a) Accounts", "(24) (12a) Accounts"},
    };
    for (const Case& c : cases) {
        grid_.document.SetTitle(c.title);
        grid_.ForgetRowCount();
        CFilterArray filter(param_->GetFilter());
        ASSERT_TRUE(grid_.ApplyFilter(filter));
        EXPECT_EQ(grid_.document.GetTitle(), c.shown) << c.title;
        // The same count again leaves the title alone.
        grid_.document.SetTitle(c.title);
        grid_.UpdateRowDisplay();
        EXPECT_EQ(grid_.document.GetTitle(), c.title) << c.title;
    }
    Put("L30", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return RowOf("L30") != GX_INVALID; }));
    grid_.document.SetTitle("(24) Accounts");
    grid_.UpdateRowDisplay();
    EXPECT_EQ(grid_.document.GetTitle(), "(25) Accounts");
}

TEST_F(LiveRows, HiddenCellsAreBlankWithoutAskingTheRow)
{
    const ROWCOL idCol = static_cast<ROWCOL>(grid_.FindColumnByName("trdAccId", -1));
    const ROWCOL row = RowOf("L03");
    ASSERT_EQ(grid_.LookupStyleRowCol(row, idCol).GetValue(), "L03");
    ASSERT_TRUE(grid_.HideCols(idCol, idCol));
    EXPECT_NE(grid_.LookupStyleRowCol(row, idCol).GetValue(), "L03");
    ASSERT_TRUE(grid_.HideCols(idCol, idCol, FALSE));
    ASSERT_TRUE(grid_.HideRows(row, row));
    EXPECT_NE(grid_.LookupStyleRowCol(row, idCol).GetValue(), "L03");
}

// Every row the filter lets into the grid raises the alert, by the time its
// insertion is shown; rows it keeps out and updates raise none.
TEST_F(LiveRows, EveryRowInsertedIntoTheGridRaisesItsAlert)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = AlertWindowProc;
    wc.lpszClassName = "LiveRowsAlertWindow";
    RegisterClassA(&wc);
    HWND alertWindow =
        CreateWindowExA(0, "LiveRowsAlertWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(alertWindow, nullptr);
    CWinApp app("live rows");
    app.m_pMainWnd = frame_;
    SetWindowLongPtrA(frame_->GetSafeHwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(alertWindow));
    auto* rule = new CAlert;
    rule->m_strText = "New account %% of %%";
    rule->m_arrColumns.Add(grid_.GetColumnDescription(static_cast<ROWCOL>(grid_.FindColumnByName("trdAccId", -1))));
    rule->m_arrColumns.Add(grid_.GetColumnDescription(static_cast<ROWCOL>(grid_.FindColumnByName("firmId", -1))));
    rule->m_nDisplayType = 2;
    grid_.Alert() = rule;
    alerts.clear();

    Put("M01", "OTHER", "G5");
    Put("L03", "LIVE", "G5");
    Put("L41", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return RowOf("L41") != GX_INVALID; }));
    EXPECT_EQ(alerts, (std::vector<std::string>{"2:New account L41 of LIVE"}));

    SetWindowLongPtrA(frame_->GetSafeHwnd(), GWLP_USERDATA, 0);
    app.m_pMainWnd = nullptr;
    DestroyWindow(alertWindow);
}

// A row the program flashes looks as a changed row does; a field style of
// its entry stands over the row's flash style in that field's column, and
// the row header's row style is the flash style.
TEST_F(LiveRows, AFlashingRowDrawsItsFieldStylesOverItsRowStyle)
{
    const ROWCOL row = RowOf("L08");
    grid_.FlashRow(row);
    CFlashRow* flash = Flashing(row);
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(LooksFlashing(row));
    ASSERT_EQ(FirstRedrawn(), row);

    const ROWCOL groupCol = static_cast<ROWCOL>(grid_.FindColumnByName("trdAccGrpId", -1));
    CGXStyle own;
    own.SetInterior(RGB(1, 2, 3));
    const short field = grid_.GetFieldFromCol(groupCol);
    flash->m_FieldStyles.SetAtGrow(field, &own);
    EXPECT_EQ(grid_.LookupStyleRowCol(row, groupCol).GetInterior(), RGB(1, 2, 3));
    EXPECT_TRUE(LooksFlashing(row)) << "the other columns keep the row's flash style";
    CGXStyle header;
    grid_.GetStyleRowCol(row, 0, header, gxCopy, -1);
    EXPECT_EQ(header.GetInterior(), grid_.FlashStyle().GetInterior());
    flash->m_FieldStyles.RemoveAll();
}

namespace {

// A negative number in a row that just changed shows in the flash's text
// colour, as the rest of the row does, and in the negative colour again
// once the row stops flashing.
TEST_F(LiveRows, ANegativeNumberTakesTheFlashColourWhileItsRowFlashes)
{
    grid_.balanceField = grid_.InsertUnboundField(1, "Balance");
    const ROWCOL col = grid_.GetColFromField(static_cast<short>(grid_.balanceField));
    const ROWCOL row = RowOf("L03");
    ASSERT_TRUE(Settled());
    const COLORREF negative = CSharedGrid::GetColor(IDS_COLOR_NEGATIVE);
    const COLORREF flashText = grid_.FlashStyle().GetTextColor();
    ASSERT_NE(negative, flashText);
    const auto pixels = [&](COLORREF color) {
        const QImage shown = qobject_cast<QAbstractScrollArea*>(grid_.GetWidget())->viewport()->grab().toImage();
        return vogtesting::gui::PixelsNear(shown, grid_.CalcRectFromRowCol(row, col), color);
    };
    ASSERT_GT(pixels(negative), 0) << "a plain row shows its negative number in the negative colour";

    Put("L03", "LIVE", "G5");
    ASSERT_TRUE(Until([&] { return Flashing(row) != nullptr; }));
    ASSERT_TRUE(ProcessUntil([&] { return grid_.GetDirtyRegion().IsEmpty(); }));
    vogtesting::gui::WriteScreenshot(*frame_, "matrel_live_rows_negative_flashing");
    EXPECT_EQ(pixels(negative), 0) << "the flash wins while it lasts";
    EXPECT_GT(pixels(flashText), 0);

    clock_->Set(Flashing(row)->m_ullExpiry);
    ASSERT_TRUE(ProcessUntil([&] { return Flashing(row) == nullptr && grid_.GetDirtyRegion().IsEmpty(); }));
    EXPECT_GT(pixels(negative), 0) << "the negative colour comes back";
}

} // namespace
