// A document's view docked at a side, moved to another, floated at a
// placement and returned to an MDI child: always the same view, made and
// initialised once; the template's frame state follows it.
#include "dock_test_frame.h"
#include "test_menus.h"

#include <toolkit/doc_docking.h>

#include <QDockWidget>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace dock_test;

namespace {

class CTradesDoc : public CDocument {
    DECLARE_DYNCREATE(CTradesDoc)
};
// The template makes document, frame and view from their runtime classes, so each class needs
// dynamic creation.
IMPLEMENT_DYNCREATE(CTradesDoc, CDocument)

class CTradesView : public CView {
    DECLARE_DYNCREATE(CTradesView)
public:
    // Static because the template creates the view itself and a test has no earlier hold on it.
    // SetUp sets it back to 0, as it would otherwise carry over from test to test.
    static int initialUpdates;
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CTradesView, CView)
int CTradesView::initialUpdates = 0;

struct DocDocking : DockingFrame {
    SECMultiDocTemplate* trades = nullptr;

    void SetUp() override
    {
        CTradesView::initialUpdates = 0;
        // The template is added before the base SetUp makes the main frame, so it is already
        // registered when the frame is created.
        trades = new SECMultiDocTemplate(IDR_ORDERS, RUNTIME_CLASS(CTradesDoc), RUNTIME_CLASS(SECMDIChildWnd),
                                         RUNTIME_CLASS(CTradesView));
        app.AddDocTemplate(trades);
        DockingFrame::SetUp();
    }
    CView* OpenTrades()
    {
        // A null path makes a new, empty document. Failure comes back as a null view, which each
        // caller checks with an ASSERT.
        CDocument* doc = trades->OpenDocumentFile(nullptr);
        if (doc == nullptr)
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        Settle();
        return doc->GetNextView(pos);
    }
    // Answers null for a frame that is not dockable, such as an MDI child, and for one without a
    // bar.
    static QDockWidget* DockOf(CFrameWnd* frame)
    {
        auto* docked = dynamic_cast<SECDockableFrame*>(frame);
        return docked && docked->GetDockingBar() ? Dock(*docked->GetDockingBar()) : nullptr;
    }
};

} // namespace

TEST_F(DocDocking, AViewDocksFloatsAndReturnsAsTheSameObject)
{
    CView* view = OpenTrades();
    ASSERT_NE(view, nullptr);
    // Handle and widget are noted before the first move; comparing them after docking and again
    // after the return shows that the view was moved and not made anew.
    const HWND hwnd = view->m_hWnd;
    QWidget* widget = view->GetWidget();
    CDocument* doc = view->GetDocument();
    auto* child = dynamic_cast<SECMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(trades->GetFrameState(child), SEC_FRAMESTATE_MDICHILD);

    CFrameWnd* docked = child->DockView(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(docked, nullptr);
    Settle();
    EXPECT_EQ(view->m_hWnd, hwnd);
    EXPECT_EQ(view->GetWidget(), widget);
    EXPECT_EQ(view->GetParentFrame(), docked);
    EXPECT_EQ(docked->GetActiveView(), view);
    // The view was the only one open, so once it is docked no MDI child may remain.
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(trades->GetFrameState(docked), SEC_FRAMESTATE_DOCKED_LEFT);
    QDockWidget* dock = DockOf(docked);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(dock->isAncestorOf(widget));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(dock->windowTitle().toStdString(), doc->GetTitle().GetString());

    // Another side keeps the frame and its bar.
    EXPECT_EQ(trades->DockView(view, AFX_IDW_DOCKBAR_BOTTOM), docked);
    EXPECT_EQ(trades->GetFrameState(docked), SEC_FRAMESTATE_DOCKED_BOTTOM);
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);

    // The rectangle gives edges, not a size: 100 to 500 and 120 to 420 make the bar 400 wide and
    // 300 high at (100, 120).
    EXPECT_EQ(trades->FloatView(view, CRect(100, 120, 500, 420)), docked);
    Settle();
    EXPECT_EQ(trades->GetFrameState(docked), SEC_FRAMESTATE_FLOATING);
    EXPECT_TRUE(dock->isFloating());
    EXPECT_EQ(dock->pos(), QPoint(100, 120));
    EXPECT_EQ(dock->size(), QSize(400, 300));

    // The id is read while the docked frame still exists. After MDIChildView and the message pump
    // the frame and its bar are gone, and only the id can be used to look for them.
    const int barId = dynamic_cast<SECDockableFrame*>(docked)->GetDockingBar()->GetDlgCtrlID();
    CFrameWnd* back = trades->MDIChildView(view);
    ASSERT_NE(back, nullptr);
    AfxPumpMessages();
    Settle();
    EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(SECMDIChildWnd)));
    EXPECT_EQ(frame->MDIGetActive(), back);
    EXPECT_EQ(view->m_hWnd, hwnd);
    EXPECT_EQ(view->GetWidget(), widget);
    EXPECT_EQ(view->GetParentFrame(), back);
    EXPECT_EQ(back->GetActiveView(), view);
    EXPECT_EQ(trades->GetFrameState(back), SEC_FRAMESTATE_MDICHILD);
    EXPECT_EQ(frame->GetDlgItem(barId), nullptr);
    EXPECT_TRUE(widget->isVisible());
    // Made once, initialised once, one view of its document all along.
    EXPECT_EQ(CTradesView::initialUpdates, 1);
    // GetNextView moves pos on and sets it to null after the last view, so the null below proves
    // that the document has no second view.
    POSITION pos = doc->GetFirstViewPosition();
    EXPECT_EQ(doc->GetNextView(pos), view);
    EXPECT_EQ(pos, nullptr);
}

TEST_F(DocDocking, AViewFloatsStraightFromItsChildAndItsBarGoesWithTheDocument)
{
    CView* view = OpenTrades();
    ASSERT_NE(view, nullptr);
    CFrameWnd* floating = trades->FloatView(view, CRect(50, 60, 350, 260));
    ASSERT_NE(floating, nullptr);
    Settle();
    EXPECT_EQ(trades->GetFrameState(floating), SEC_FRAMESTATE_FLOATING);
    auto* bar = dynamic_cast<SECDockableFrame*>(floating)->GetDockingBar();
    ASSERT_NE(bar, nullptr);
    const int barId = bar->GetDlgCtrlID();
    // Shows that the bar can be found by its id while it lives; without this the null expected
    // after closing would prove nothing.
    EXPECT_NE(frame->GetDlgItem(barId), nullptr);

    // Closing the document closes its docked frame, and the bar goes too.
    view->GetDocument()->OnCloseDocument();
    // Lets messages posted while closing be handled before the bar is looked for.
    AfxPumpMessages();
    EXPECT_EQ(frame->GetDlgItem(barId), nullptr);
    EXPECT_EQ(trades->GetFirstDocPosition(), nullptr);
}

TEST_F(DocDocking, TheCloseButtonOfADockedDocumentsBarClosesItsWindow)
{
    // Docked or floating, the bar's close button closes the document's
    // window as its document window's would, never the bar alone.
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating);
        CView* view = OpenTrades();
        ASSERT_NE(view, nullptr);
        CFrameWnd* docked =
            floating ? trades->FloatView(view, CRect(50, 60, 350, 260)) : trades->DockView(view, AFX_IDW_DOCKBAR_RIGHT);
        ASSERT_NE(docked, nullptr);
        Settle();
        QDockWidget* dock = DockOf(docked);
        ASSERT_NE(dock, nullptr);
        // A floating dock widget is a window of its own and a docked one is not, so this makes
        // sure that the round tests the state it is meant to.
        ASSERT_EQ(dock->isWindow(), floating);
        const int barId = dynamic_cast<SECDockableFrame*>(docked)->GetDockingBar()->GetDlgCtrlID();
        dock->close();
        AfxPumpMessages();
        Settle();
        EXPECT_EQ(frame->GetDlgItem(barId), nullptr);
        // No document may be left, which also lets the second round start from an empty template.
        EXPECT_EQ(trades->GetFirstDocPosition(), nullptr);
    }
}
