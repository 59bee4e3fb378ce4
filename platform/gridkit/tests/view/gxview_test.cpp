// A grid view in a child frame of an MDI application, as the library's
// views are opened: the keys move its current cell, clicks resolve by hit
// code, a header boundary drag resizes a column and a header drag moves
// one, zoom keeps clicks true, and its frozen column stays while it scrolls.
#include <vogtesting/gui.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gridkit/view/gxinit.h>
#include <gridkit/view/gxview.h>
#include <gtest/gtest.h>
#include <memory>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/resource.h>
#include <mfc/services.h>

namespace gxview_test {

// Each number serves twice: the strings and the menu are registered under the same one, and the
// main frame and the document template look both up by it.
enum : UINT { IDR_DESK = 21300, IDR_BOOK = 21301 };

// The lambda runs while namespace-scope objects are initialised, before a test starts, so the
// strings and menus exist when InitInstance loads the frame. SetUp asserts the flag.
const bool resources = [] {
    GXInit();
    // A template string is cut at its line breaks into window title, document name, name for New,
    // filter name, filter extension, registry id and registry name. Here the title and both filter
    // parts are empty.
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDR_DESK, "Desk"}, {IDR_BOOK, "\nBook\nBook\n\n\nBook.Doc\nBook"}});
    std::vector<AFX_MENUITEM> file = {{ID_FILE_NEW, "&New", 0, {}}};
    AfxRegisterMenu(IDR_DESK, {{0, "&File", 0, file}});
    AfxRegisterMenu(IDR_BOOK, {{0, "&File", 0, file}});
    return true;
}();

class CBookDoc : public CDocument {
    DECLARE_DYNCREATE(CBookDoc)
};
IMPLEMENT_DYNCREATE(CBookDoc, CDocument)

struct Hit {
    ROWCOL row, col;
    int code;
};

// The view joins the kit's view with a grid core, as the library's do.
class CBookView : public CGXView, public CGXGridCore {
    DECLARE_DYNCREATE(CBookView)
public:
    // Presses in the order they came; the test reads the last one after each click.
    std::vector<Hit> hits;
    void OnInitialUpdate() override
    {
        CGXView::OnInitialUpdate();
        SetRowCount(200);
        SetColCount(12);
        for (ROWCOL r = 1; r <= 200; ++r)
            for (ROWCOL c = 1; c <= 12; ++c) {
                CString value;
                // The text names the cell's first place, so a moved column can still be told: row
                // 1 of column 2 holds "1.2" wherever it goes.
                value.Format("%u.%u", r, c);
                SetValueRange(CGXRange(r, c), value, gxOverride, 0);
            }
        SetFrozenCols(1);
    }
    BOOL OnLButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point, UINT flags,
                            WORD hitState) override
    {
        // Only a call with the start flag is noted, so later calls for the same click add no
        // entry. The grid core gets each call either way, as the current cell must still move.
        if (hitState & GX_HITSTART)
            hits.push_back({hitRow, hitCol, HitTest(point)});
        return CGXGridCore::OnLButtonHitRowCol(hitRow, hitCol, dragRow, dragCol, point, flags, hitState);
    }
};
IMPLEMENT_DYNCREATE(CBookView, CGXView)

class CBookFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CBookFrame)
};
IMPLEMENT_DYNCREATE(CBookFrame, CMDIChildWnd)

class CDeskFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CDeskFrame)
};
IMPLEMENT_DYNCREATE(CDeskFrame, CMDIFrameWnd)

class CDeskApp : public CWinApp {
public:
    CDeskApp() : CWinApp("GridDesk") {}
    BOOL InitInstance() override
    {
        CWinApp::InitInstance();
        AddDocTemplate(new CMultiDocTemplate(IDR_BOOK, RUNTIME_CLASS(CBookDoc), RUNTIME_CLASS(CBookFrame),
                                             RUNTIME_CLASS(CBookView)));
        auto* frame = new CDeskFrame;
        // On failure m_pMainWnd is not set, which is why TearDown tests it before closing.
        if (!frame->LoadFrame(IDR_DESK))
            return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->GetWidget()->resize(900, 640);
        return TRUE;
    }
};

struct GridView : testing::Test {
    CDeskApp app;
    CScriptedServices script;
    // Made in SetUp from the script above. Members go in reverse order, so this scope ends before
    // the script it was given, and the application goes last.
    std::unique_ptr<CScopedServices> scope;
    CBookView* view = nullptr;
    QAbstractScrollArea* area = nullptr;
    QWidget* viewport = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(resources);
        // The scripted services have to be in place before the application opens its windows.
        scope = std::make_unique<CScopedServices>(script);
        ASSERT_TRUE(app.InitInstance());
        CDocument* doc = app.OpenDocumentFile(nullptr);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = dynamic_cast<CBookView*>(doc->GetNextView(pos));
        ASSERT_NE(view, nullptr);
        auto* main = static_cast<CMDIFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(main->MDIGetActive(), nullptr);
        main->MDIGetActive()->MDIMaximize();
        // The maximised layout has to take effect before the viewport is measured and clicked.
        QApplication::processEvents();
        area = qobject_cast<QAbstractScrollArea*>(view->GetWidget());
        ASSERT_NE(area, nullptr);
        viewport = area->viewport();
        ASSERT_GT(viewport->width(), 300);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, so there may be no main window
        // yet.
        if (app.m_pMainWnd)
            app.m_pMainWnd->SendMessage(WM_CLOSE);
        // Messages left by the close are handled while the application member still exists.
        AfxPumpMessages();
    }
    // The rectangle is asked for at each call, so the point follows resized columns, scrolling and
    // zoom. A rectangle from 40 to 120 gives 80.
    QPoint Center(ROWCOL row, ROWCOL col)
    {
        CRect rect = view->CalcRectFromRowCol(row, col);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // Multiplying before dividing puts the last move exactly on the target: a drag of 24 pixels
    // goes through 6, 12, 18 and 24.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            QPoint at = from + (to - from) * step / 4;
            // A move changes no button, hence NoButton, but the left one must be reported as held
            // for the view to see a drag.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    }
    std::pair<ROWCOL, ROWCOL> Current()
    {
        ROWCOL row = 0, col = 0;
        view->GetCurrentCell(row, col);
        return {row, col};
    }
};

// The steps build on each other: the keys start from the clicked cell, the column move is still in
// force when the view scrolls, and the zoomed click uses the scrolled columns.
TEST_F(GridView, KeysClicksHeaderDragsZoomAndAFrozenColumnInAChildFrame)
{
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(3, 2));
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{3}, ROWCOL{2}));
    ASSERT_FALSE(view->hits.empty());
    EXPECT_EQ(view->hits.back().code, GX_CELLHIT);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(0, 4));
    EXPECT_EQ(view->hits.back().code, GX_HEADERHIT) << "a click on a column header";

    struct Key {
        Qt::Key key;
        // Row 0 stands for a row not known beforehand, since a page down depends on the viewport's
        // height; the loop then asks only for a row beyond 10. The keys run on from cell (3, 2),
        // so their order matters.
        ROWCOL row, col;
    } keys[] = {{Qt::Key_Down, 4, 2}, {Qt::Key_Right, 4, 3}, {Qt::Key_PageDown, 0, 3}, {Qt::Key_Home, 0, 1}};
    for (const Key& k : keys) {
        SCOPED_TRACE(static_cast<int>(k.key));
        QTest::keyClick(area, k.key);
        auto [row, col] = Current();
        if (k.row)
            EXPECT_EQ(row, k.row);
        else
            EXPECT_GT(row, 10u) << "a page down";
        EXPECT_EQ(col, k.col);
    }

    int width = view->GetColWidth(2);
    CRect header = view->CalcRectFromRowCol(0, 2);
    // One pixel inside the right edge, where a press takes hold of the boundary instead of the
    // column.
    QPoint edge(header.right - 1, (header.top + header.bottom) / 2);
    Drag(edge, edge + QPoint(24, 0));
    EXPECT_EQ(view->GetColWidth(2), width + 24);
    // Columns 1, 2, 3, 4 become 1, 3, 4, 2, so the text written as "1.2" is then found in column
    // 4.
    Drag(Center(0, 2), Center(0, 4));
    EXPECT_EQ(view->GetValueRowCol(1, 4), "1.2") << "column 2 moved where it was dropped";

    // The page down has scrolled the rows; both pictures are taken from the top.
    view->SetTopRow(1);
    QApplication::processEvents();
    CRect frozen = view->CalcRectFromRowCol(5, 1);
    QImage before = viewport->grab().toImage();
    area->horizontalScrollBar()->setValue(3);
    QApplication::processEvents();
    QImage after = viewport->grab().toImage();
    // With column 1 frozen, scrolling starts at column 2, and three columns on is 5.
    EXPECT_EQ(view->GetLeftCol(), 5u);
    // The strip takes in the row headers and the frozen column over the whole height, measured
    // before the scroll.
    QRect frozenArea(0, 0, frozen.right, viewport->height());
    EXPECT_EQ(before.copy(frozenArea), after.copy(frozenArea)) << "the frozen column stayed";
    vogtesting::gui::WriteScreenshot(*app.m_pMainWnd, "gxview_mdi_scrolled");

    view->SetZoom(150);
    QApplication::processEvents();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, Center(6, 6));
    EXPECT_EQ(Current(), std::make_pair(ROWCOL{6}, ROWCOL{6})) << "clicks stay true at 150 percent";
}

} // namespace gxview_test
