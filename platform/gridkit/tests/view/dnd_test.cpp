// A drag from one grid window to another, through Qt's MIME data: the
// cells' text and a registered format's bytes arrive unchanged, the hooks
// get the proxy, and a block of the wrong size is refused.
#include <vogtesting/gui.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cstring>
#include <gridkit/view/dnd.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <vector>

namespace dnd_test {

// Six bytes with a zero among them, so a copy that treated the block as a string would stop short
// and fail the comparison.
const std::vector<BYTE> kRecord = {1, 2, 3, 0, 255, 7};

// Registering the same name again gives the same format number, so the source, the target and the
// tests can each ask for it without sharing a variable.
CLIPFORMAT RecordFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormat("CF_OLEMATREL")); }

// Copies the bytes into a movable block of their exact size. A movable block has an address only
// while it is locked. The callers hand the result to CacheGlobalData and do not free it.
HGLOBAL Block(const std::vector<BYTE>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Keeps what the caching hook was given and worked out, and adds the record as a second format
// beside those of the base class.
class CSourceGrid : public CGXGridWnd {
public:
    CGXRangeList selectedSeen;
    ROWCOL rowExt = 0, colExt = 0;
    BOOL OnDndCacheGlobalData(CGXNoOleDataSourceProxy* source, const CGXRangeList& selected, ROWCOL& dragRowExt,
                              ROWCOL& dragColExt) override
    {
        // The base class has to run first, because it fills in the two extents that are copied
        // below. When it refuses, nothing is noted and no record is offered.
        if (!CGXGridWnd::OnDndCacheGlobalData(source, selected, dragRowExt, dragColExt))
            return FALSE;
        selectedSeen = selected;
        rowExt = dragRowExt;
        colExt = dragColExt;
        source->CacheGlobalData(RecordFormat(), Block(kRecord));
        return TRUE;
    }
};

// Counts the hook calls that brought a proxy and reads the record before it lets the base class
// drop the text.
class CTargetGrid : public CGXGridWnd {
public:
    int proxiesSeen = 0;
    BOOL recordRead = FALSE;
    std::vector<BYTE> record;
    BOOL OnDndQueryAcceptData(CGXNoOleDataObjectProxy* data) override
    {
        // The comparison adds 1 only when both the proxy and its data object are there.
        proxiesSeen += data != nullptr && data->GetDataObject() != nullptr;
        // The record alone is enough to be accepted, even where the base class finds no format it
        // knows.
        return CGXGridWnd::OnDndQueryAcceptData(data) || data->IsDataAvailable(RecordFormat());
    }
    ROWCOL rowExtSeen = 0;
    BOOL OnGridDrop(CGXNoOleDataObjectProxy* data, DWORD effect, CPoint point) override
    {
        ++proxiesSeen;
        if (data->IsDataAvailable(RecordFormat())) {
            // The same number is given as least and greatest size, so only a block of exactly 6
            // bytes is read.
            recordRead = data->ReadBlock(RecordFormat(), record, kRecord.size(), kRecord.size());
            // Leaving before the base class runs keeps the text out of the cells too, so a bad
            // record refuses the whole drop.
            if (!recordRead)
                return FALSE;
        }
        return CGXGridWnd::OnGridDrop(data, effect, point);
    }
};

// Two grids side by side in one parent window, with a scripted drag service in place of a real
// drag. The scope is declared after the service it refers to, so it goes away first.
struct DragAndDrop : testing::Test {
    CWnd parent;
    CSourceGrid source;
    CTargetGrid target;
    CScriptedDragService drags;
    CScopedDragService scope{drags};

    void SetUp() override
    {
        GXInit();
        ASSERT_TRUE(
            parent.CreateEx(0, AFX_WND_CLASS, "grids", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 900, 400, nullptr, nullptr));
        ASSERT_TRUE(source.Create(WS_VISIBLE, CRect(0, 0, 440, 380), &parent, 501));
        ASSERT_TRUE(target.Create(WS_VISIBLE, CRect(450, 0, 890, 380), &parent, 502));
        for (CGXGridWnd* grid : {static_cast<CGXGridWnd*>(&source), static_cast<CGXGridWnd*>(&target)}) {
            grid->Initialize();
            grid->SetRowCount(10);
            grid->SetColCount(4);
        }
        for (ROWCOL r = 1; r <= 10; ++r)
            for (ROWCOL c = 1; c <= 4; ++c) {
                // Each source cell names its own place, such as r2c3, so a text that lands in the
                // wrong target cell shows where it came from.
                CString value;
                value.Format("r%uc%u", r, c);
                source.SetValueRange(CGXRange(r, c), value, gxOverride, 0);
            }
        // Handles the pending show and layout events before the tests work out mouse positions
        // from cell rectangles.
        QApplication::processEvents();
        ASSERT_TRUE(source.EnableOleDataSource());
        ASSERT_TRUE(target.EnableOleDropTarget());
    }
    // Destroying the parent window destroys the two grids, its children, with it.
    void TearDown() override { parent.DestroyWindow(); }

    static QPoint Center(CGXGridCore& grid, ROWCOL row, ROWCOL col)
    {
        CRect rect = grid.CalcRectFromRowCol(row, col);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
};

TEST_F(DragAndDrop, ASelectionDraggedToAnotherGridCarriesItsTextAndRecordUnchanged)
{
    source.SelectRange(CGXRange(2, 2, 3, 3));
    QPoint drop = Center(target, 5, 1);
    // The drop has to be queued before the mouse moves, because the drag runs to its end inside
    // the handling of that move.
    drags.drops.push_back({target.m_hWnd, CPoint(drop.x(), drop.y())});
    auto* viewport = qobject_cast<QAbstractScrollArea*>(source.GetWidget())->viewport();
    QPoint from = Center(source, 2, 2);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // The move goes 20 right and 10 down from the press, far enough to count as a drag and not as
    // a click.
    QPoint to = from + QPoint(20, 10);
    // A move is caused by no button, but it has to report the left one as held.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);

    ASSERT_EQ(drags.results.size(), 1u) << "moving the mouse on the selection started a drag";
    EXPECT_NE(drags.results.front(), DROPEFFECT_NONE);
    // The block keeps its shape with its top left cell at the drop: 2,2 goes to 5,1 and 3,3 goes
    // to 6,2.
    EXPECT_EQ(target.GetValueRowCol(5, 1), "r2c2");
    EXPECT_EQ(target.GetValueRowCol(5, 2), "r2c3");
    EXPECT_EQ(target.GetValueRowCol(6, 1), "r3c2");
    EXPECT_EQ(target.GetValueRowCol(6, 2), "r3c3");
    EXPECT_TRUE(target.recordRead);
    EXPECT_EQ(target.record, kRecord) << "the registered format's bytes, unchanged";
    EXPECT_GE(target.proxiesSeen, 2) << "the query and the drop hooks got the proxy";
    EXPECT_TRUE(source.IsCellSelected(2, 2)) << "the press on the selection did not drop it";
    ASSERT_EQ(source.selectedSeen.GetCount(), 1);
    EXPECT_EQ(source.selectedSeen.GetAt(0), CGXRange(2, 2, 3, 3)) << "the hook got the selected ranges";
    // Rows 2 to 3 make 3 - 2 + 1 = 2, and the columns likewise.
    EXPECT_EQ(source.rowExt, 2u);
    EXPECT_EQ(source.colExt, 2u);
    EXPECT_EQ(source.GetDndRowExt(), 0u) << "the extents hold only while the drag goes on";
}

// Calls the hook directly, without a drag. The extents are those of the box around all ranges,
// gaps included: rows 1-2 and 5-6 span 6 rows, columns 1 and 3-4 span 4. Whole rows or columns
// count only as far as the grid's 10 rows and 4 columns.
TEST_F(DragAndDrop, TheExtentsSpanEverySelectedRangeCutToTheGrid)
{
    struct Case {
        const char* name;
        std::vector<CGXRange> ranges;
        ROWCOL rows, cols;
    } cases[] = {
        {"one cell", {CGXRange(4, 2)}, 1, 1},
        {"two ranges apart", {CGXRange(1, 1, 2, 1), CGXRange(5, 3, 6, 4)}, 6, 4},
        {"whole rows", {CGXRange().SetRows(3, 4)}, 2, 4},
        {"a whole column", {CGXRange().SetCols(2)}, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXRangeList list;
        for (const CGXRange& range : c.ranges)
            list.AddTail(range);
        // Each case gets its own data source, declared before the proxy that points to it so that
        // it outlives the proxy.
        COleDataSource data;
        CGXNoOleDataSourceProxy proxy(&data);
        ROWCOL rows = 0, cols = 0;
        ASSERT_TRUE(source.OnDndCacheGlobalData(&proxy, list, rows, cols));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(cols, c.cols);
    }
}

// The data comes from a bare data source and not from a grid, so blocks can be offered that the
// source grid would never make. The record has to be 6 bytes: 3 and 7 are refused. The last text
// has no closing zero, so reading has to end with the block.
TEST_F(DragAndDrop, BlocksOfTheWrongSizeAreRefusedAndTextIsReadWithinItsBlock)
{
    struct Case {
        const char* name;
        std::vector<BYTE> record;
        std::vector<BYTE> text;
        BOOL dropped;
        const char* cell;
    } cases[] = {
        {"a short record", {1, 2, 3}, {'x', 0}, FALSE, ""},
        {"an oversized record", std::vector<BYTE>(kRecord.size() + 1, 9), {'x', 0}, FALSE, ""},
        {"text without its terminator", kRecord, {'a', 'b', 'c'}, TRUE, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the cell, so text found there afterwards can only come from this case's drop.
        target.SetValueRange(CGXRange(2, 2), "", gxOverride, 0);
        COleDataSource data;
        data.CacheGlobalData(CF_TEXT, Block(c.text));
        data.CacheGlobalData(RecordFormat(), Block(c.record));
        QPoint drop = Center(target, 2, 2);
        drags.drops.push_back({target.m_hWnd, CPoint(drop.x(), drop.y())});
        // The counter runs on over the cases, so each one compares with its own start.
        int seen = target.proxiesSeen;
        // Starts as the opposite of what is expected, so the check below passes only if the drop
        // hook really set it.
        target.recordRead = !c.dropped;
        data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
        EXPECT_EQ(target.proxiesSeen, seen + 2) << "the query and the drop ran";
        EXPECT_EQ(target.recordRead, c.dropped);
        EXPECT_EQ(target.GetValueRowCol(2, 2), c.cell);
    }
}

} // namespace dnd_test
