// Rows dragged from a grid of the real provider onto another, through the
// grids' hooks with the data as Qt carries it (the offscreen platform has no
// drag loop): the drag data holds one record row per selected row in order,
// hidden columns included; a drop is taken only when the first row names a
// key column of the target other than the speed index; a copy drop adds an
// alternative per row, a plain drop narrows every alternative to a dropped
// row's key, several dropped rows giving one alternative per pair of
// alternative and row; data another program damaged is refused.
#include "linked_grids.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gridkit/view/dnd.h>
#include <gtest/gtest.h>
#include <matrel/clipboard.h>
#include <matrel/oledbparam.h>
#include <memory>
#include <optional>
#include <mfc/app.h>
#include <mfc/sharedfile.h>

namespace {

using matrel_test::ShownValues;
using Names = std::vector<std::string>;

// Nine firms in all, so that rows 3 to 5 and 8 are BROKER2, CAPITAL3,
// DEALER4 and ISSUER1; a user of a firm that no drop names; an order.
constexpr const char* kExtraRows = "VogFirmRep firmId=ALPHA statics.firmName=\"Alpha Partners\"\n"
                                   "VogFirmRep firmId=CAPITAL3 statics.firmName=\"Capital Three\"\n"
                                   "VogFirmRep firmId=DEALER4 statics.firmName=\"Dealer Four\"\n"
                                   "VogFirmRep firmId=EQUITY5 statics.firmName=\"Equity Five\"\n"
                                   "VogFirmRep firmId=FUND6 statics.firmName=\"Fund Six\"\n"
                                   "VogFirmRep firmId=ZETA statics.firmName=\"Zeta Capital\"\n"
                                   "VogUserRep userId=ZUSER statics.userName=\"Zed\" statics.firmId=ZETA "
                                   "dynamics.status=active dynamics.defaultRole=TRADER\n"
                                   "VogOrderRep orderId.orderNo=O1 orderId.speedIndex=7\n";

CLIPFORMAT RecordFormat() { return static_cast<CLIPFORMAT>(COLEMatrel::m_clipformat); }

// The record the data carries.
void ReadRecord(const QMimeData& mime, CClipBoardOb& record)
{
    COleDataObject data;
    data.Attach(&mime);
    std::unique_ptr<CFile> file(data.GetFileData(RecordFormat()));
    ASSERT_TRUE(file);
    CArchive ar(file.get(), CArchive::load);
    record.Serialize(ar);
}

// The bytes offered under the record's format, as another program offers
// them.
std::unique_ptr<QMimeData> Offer(const std::vector<BYTE>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(GlobalLock(block)));
    GlobalUnlock(block);
    COleDataSource source;
    source.CacheGlobalData(RecordFormat(), block);
    return source.ToMimeData();
}

std::unique_ptr<QMimeData> Offer(CClipBoardOb& record)
{
    CSharedFile file;
    CArchive ar(&file, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    COleDataSource source;
    source.CacheGlobalData(RecordFormat(), file.Detach());
    return source.ToMimeData();
}

class GridDragAndDrop : public matrel_test::LinkedGrids {
protected:
    void SetUp() override
    {
        StartGrids(kExtraRows);
        ASSERT_FALSE(HasFatalFailure());
        app_.emplace("drag and drop");
        app_->SetRegistryKey("Marrowfield");
        ASSERT_TRUE(app_->WriteProfileInt("Options", "EnableDragDrop", 1));
        ASSERT_EQ(app_->GetProfileInt("Options", "EnableDragDrop", 0), 1u);
        firms_ = &OpenLinked("VogFirmRep", CRect(0, 0, 440, 280));
        users_ = &OpenLinked("VogUserRep", CRect(440, 0, 880, 280));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ShownValues(*firms_, "firmId"),
                  (Names{"ALPHA", "BANK1", "BROKER2", "CAPITAL3", "DEALER4", "EQUITY5", "FUND6", "ISSUER1", "ZETA"}));
    }
    void TearDown() override
    {
        LinkedGrids::TearDown();
        app_.reset();
    }

    // What a drag of the grid's selected rows offers.
    static std::unique_ptr<QMimeData> Drag(COLEMatrel& grid, const std::vector<std::pair<ROWCOL, ROWCOL>>& rows)
    {
        grid.SelectRange(CGXRange().SetTable(), FALSE);
        for (const auto& [first, last] : rows)
            grid.SelectRange(CGXRange().SetRows(first, last));
        COleDataSource source;
        CGXNoOleDataSourceProxy proxy(&source);
        ROWCOL rowExt = 0, colExt = 0;
        EXPECT_TRUE(grid.OnDndCacheGlobalData(&proxy, grid.GetSelectedRanges(), rowExt, colExt));
        return source.ToMimeData();
    }
    static BOOL Accepts(COLEMatrel& grid, const QMimeData& mime)
    {
        COleDataObject data;
        data.Attach(&mime);
        CGXNoOleDataObjectProxy proxy(&data);
        return grid.OnDndQueryAcceptData(&proxy);
    }
    // The drop on the grid's first data cell.
    static BOOL Drop(COLEMatrel& grid, const QMimeData& mime, DWORD effect)
    {
        COleDataObject data;
        data.Attach(&mime);
        CGXNoOleDataObjectProxy proxy(&data);
        return grid.OnGridDrop(&proxy, effect, grid.CalcRectFromRowCol(1, 1).CenterPoint());
    }
    // The users' own filter: on the default role, or none.
    void FilterOnRole(const char* role)
    {
        CFilterArray filter;
        CFilterEntry condition(users_->FindFieldByName("dynamics.defaultRole"), 2, role ? role : "", 0);
        if (role)
            filter.And(condition);
        users_->ApplyFilter(filter);
    }

    std::optional<CWinApp> app_;
    matrel_test::HostGridWnd* firms_ = nullptr;
    matrel_test::HostGridWnd* users_ = nullptr;
};

TEST_F(GridDragAndDrop, TheDragDataHoldsTheSelectedRowsInOrderWithEveryColumn)
{
    const ROWCOL nameCol = static_cast<ROWCOL>(firms_->FindColumnByName("statics.firmName", -1));
    firms_->HideCols(nameCol, nameCol);
    ASSERT_TRUE(firms_->IsColHidden(nameCol));
    std::unique_ptr<QMimeData> mime = Drag(*firms_, {{3, 5}, {8, 8}});
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasText()) << "the kit's own format is offered beside the record";

    CClipBoardOb record;
    ReadRecord(*mime, record);
    ASSERT_EQ(record.GetSize(), 4);
    const ROWCOL rows[] = {3, 4, 5, 8};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(record.GetEntrySize(r), static_cast<int>(firms_->GetColCount()));
        for (ROWCOL c = 1; c <= firms_->GetColCount(); ++c) {
            const CClipBoardEntry& entry = record.GetAt(r, static_cast<int>(c - 1));
            EXPECT_EQ(entry.m_strName, firms_->GetColumnName(c));
            EXPECT_EQ(entry.m_strValue, firms_->GetValue(rows[r], c));
            EXPECT_EQ(entry.m_bKey != 0, entry.m_strName == "firmId") << entry.m_strName.GetString();
        }
    }
    EXPECT_EQ(record.GetAt(0, 0).m_strValue, "BROKER2");
    EXPECT_EQ(record.GetAt(3, 0).m_strValue, "ISSUER1");
    EXPECT_EQ(record.GetAt(2, static_cast<int>(nameCol - 1)).m_strValue, "Dealer Four");
}

TEST_F(GridDragAndDrop, ADropIsTakenOnlyWhenTheFirstRowNamesAKeyColumnOfTheGrid)
{
    COLEMatrel& orders = OpenLinked("VogOrderRep", CRect(0, 280, 880, 560));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(orders.FindColumnByName("orderId.speedIndex", -1), 0);
    // Rows as another program writes them: (name, value, key) per entry.
    using Row = std::vector<std::tuple<const char*, const char*, BOOL>>;
    const struct {
        const char* name;
        std::vector<Row> rows;
        COLEMatrel* target;
        BOOL accepted;
    } cases[] = {
        {"only the speed index as key", {{{"order.speedIndex", "7", 1}, {"orderId.orderNo", "O1", 0}}}, &orders, FALSE},
        {"the order number as key", {{{"order.speedIndex", "7", 1}, {"orderId.orderNo", "O1", 1}}}, &orders, TRUE},
        {"a key only in the second row", {{{"firmName", "x", 0}}, {{"statics.firmId", "BANK1", 1}}}, users_, FALSE},
        {"a qualified key meets a column of its short name", {{{"dynamics.firmId", "BANK1", 1}}}, users_, TRUE},
        {"no row", {}, users_, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CClipBoardOb record;
        for (const Row& row : c.rows) {
            record.CreateNewRow();
            for (const auto& [name, value, key] : row)
                record.AddEntry(name, value, key);
        }
        EXPECT_EQ(Accepts(*c.target, *Offer(record)), c.accepted);
    }
    EXPECT_TRUE(Accepts(*users_, *Drag(*firms_, {{2, 2}}))) << "a firm's row names the users' statics.firmId";
    EXPECT_FALSE(Accepts(*firms_, *Drag(*users_, {{1, 1}}))) << "a user's key names no column of the firms";
    users_->GetParam()->SetRefuseDrops(TRUE);
    EXPECT_FALSE(Accepts(*users_, *Drag(*firms_, {{2, 2}}))) << "the grid's parameters refuse drops";
}

// Copy drops add an alternative per dropped row; plain drops narrow every
// alternative, several rows one alternative per pair of alternative and row.
TEST_F(GridDragAndDrop, DropsNarrowTheGridToTheDroppedKeys)
{
    const std::string trader = "dynamics.defaultRole 2 TRADER & ";
    const struct {
        const char* name;
        const char* role; // the user's own filter on the default role, or none
        std::vector<std::pair<ROWCOL, ROWCOL>> rows; // of the firms: 2 BANK1, 3 BROKER2, 9 ZETA
        DWORD effect;
        Names users;
        Names conditions;
    } cases[] = {
        {"copy of two rows",
         nullptr,
         {{2, 3}},
         DROPEFFECT_COPY,
         {"ADMIN1", "NEWBIE", "TRADER1", "TRADER2"},
         {"statics.firmId 2 BANK1", "statics.firmId 2 BROKER2"}},
        {"plain of one row on a filtered grid",
         "TRADER",
         {{2, 2}},
         DROPEFFECT_MOVE,
         {"TRADER1"},
         {trader + "statics.firmId 2 BANK1"}},
        {"plain of two rows on a filtered grid",
         "TRADER",
         {{2, 3}},
         DROPEFFECT_MOVE,
         {"NEWBIE", "TRADER1", "TRADER2"},
         {trader + "statics.firmId 2 BANK1", trader + "statics.firmId 2 BROKER2"}},
        {"plain of two rows on an unfiltered grid",
         nullptr,
         {{2, 3}},
         DROPEFFECT_MOVE,
         {"ADMIN1", "NEWBIE", "TRADER1", "TRADER2"},
         {"statics.firmId 2 BANK1", "statics.firmId 2 BROKER2"}},
        {"copy of a row on a filtered grid",
         "ADMIN",
         {{9, 9}},
         DROPEFFECT_COPY,
         {"ADMIN1", "ZUSER"},
         {"dynamics.defaultRole 2 ADMIN", "statics.firmId 2 ZETA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterOnRole(c.role);
        std::unique_ptr<QMimeData> mime = Drag(*firms_, c.rows);
        ASSERT_TRUE(Accepts(*users_, *mime));
        EXPECT_TRUE(Drop(*users_, *mime, c.effect));
        EXPECT_EQ(ShownValues(*users_, "userId"), c.users);
        EXPECT_EQ(matrel_test::Conditions(*users_), c.conditions);
    }
    vogtesting::gui::WriteScreenshot(*frame_, "matrel_dropped_rows");
}

// The whole road, as a user drags with the mouse: the drag service drops
// the data on the other grid's window, whose drop target asks the hooks.
TEST_F(GridDragAndDrop, RowsDraggedWithTheMouseNarrowTheOtherGrid)
{
    CScriptedDragService drags;
    CScopedDragService scope(drags);
    const struct {
        const char* name;
        DWORD keys;
        const char* role;
        Names users;
        const char* firstName; // of the first user shown, where the drop fell
    } cases[] = {
        {"with Ctrl, a copy",
         MK_LBUTTON | MK_CONTROL,
         nullptr,
         {"ADMIN1", "NEWBIE", "TRADER1", "TRADER2"},
         "Exchange Operator"},
        {"without, a plain drop", MK_LBUTTON, "TRADER", {"NEWBIE", "TRADER1", "TRADER2"}, "New Trader"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterOnRole(c.role);
        firms_->SelectRange(CGXRange().SetTable(), FALSE);
        firms_->SelectRange(CGXRange().SetRows(2, 3));
        const CPoint drop = users_->CalcRectFromRowCol(1, 2).CenterPoint();
        drags.drops.push_back({users_->m_hWnd, drop, c.keys});
        auto* viewport = qobject_cast<QAbstractScrollArea*>(firms_->GetWidget())->viewport();
        const CPoint press = firms_->CalcRectFromRowCol(2, 2).CenterPoint();
        const QPoint from(press.x, press.y), to = from + QPoint(20, 10);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        ASSERT_FALSE(drags.results.empty()) << "the drag started";
        EXPECT_NE(drags.results.back(), DROPEFFECT_NONE);
        EXPECT_EQ(ShownValues(*users_, "userId"), c.users);
        EXPECT_EQ(ShownValues(*users_, "statics.userName").front(), c.firstName) << "the dragged text went nowhere";
    }
}

TEST_F(GridDragAndDrop, DataAnotherProgramDamagedIsRefusedAndChangesNothing)
{
    FilterOnRole("TRADER");
    const Names before = ShownValues(*users_, "userId");
    const std::vector<BYTE> damaged[] = {
        {},
        {0xFF, 0xFF, 0xFF, 0xFF},
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
        {1, 0, 0, 0, 1, 0, 0, 0, 14, 's', 't', 'a', 't', 'i', 'c', 's'},
        {1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0},
    };
    for (const std::vector<BYTE>& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        std::unique_ptr<QMimeData> mime = Offer(bytes);
        EXPECT_FALSE(Accepts(*users_, *mime));
        EXPECT_TRUE(Drop(*users_, *mime, DROPEFFECT_MOVE));
        EXPECT_EQ(ShownValues(*users_, "userId"), before);
        EXPECT_EQ(users_->GetOLEDBParam()->GetFilter().GetRowCount(), 1);
    }
}

TEST_F(GridDragAndDrop, WithoutTheSwitchAGridNeitherDragsNorTakesDrops)
{
    app_->WriteProfileInt("Options", "EnableDragDrop", 0);
    COLEMatrel& accounts = OpenLinked("VogTrdAccRep", CRect(0, 280, 880, 560));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(accounts.GetDndSourceFlags(), 0u);
    EXPECT_EQ(firms_->GetDndSourceFlags(), 12u);
    std::unique_ptr<QMimeData> mime = Drag(*firms_, {{2, 2}});
    EXPECT_FALSE(Accepts(accounts, *mime));
}

} // namespace
