/*
 * Builds and tears down the main frame that the docking tests share, and paints pictures of it
 * with its floating bars. SetUp installs the scripted services and then makes the frame, whose
 * OnCreate creates and docks the three bars; TearDown undoes this in reverse. A test may also call
 * DestroyFrame and MakeFrame itself to start again with a new frame under the same services.
 */
#include "dock_test_frame.h"

#include <mfc/resource.h>

#include <QCoreApplication>
#include <QPainter>

namespace dock_test {

namespace {

constexpr DWORD kSideBar = WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;

const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDR_DOCKFRAME, "Docking"}});
    return true;
}();

} // namespace

IMPLEMENT_DYNCREATE(CDockMainFrame, SECMDIFrameWnd)
BEGIN_MESSAGE_MAP(CDockMainFrame, SECMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CDockMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (SECMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    // Each bar takes a free id counted from 100, so the order of creation gives 100, 101 and 102;
    // tests that name Bar100 or Bar101 depend on it.
    if (!m_navigate.Create(this, "Navigate", kSideBar, 0x0F50, SECFreeControlBarID(this, 100)))
        return -1;
    m_navigate.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_navigate, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 150);
    if (!m_output.Create(this, "Output", kSideBar, 0x0F50, SECFreeControlBarID(this, 100)))
        return -1;
    m_output.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_output, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 150);
    if (!m_ticker.Create(this, "Ticker", WS_CHILD | CBRS_BOTTOM | CBRS_SIZE_DYNAMIC, 0xF10,
                         SECFreeControlBarID(this, 100)))
        return -1;
    m_ticker.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    DockControlBarEx(&m_ticker, AFX_IDW_DOCKBAR_TOP, 0, 2, 1.0f, 150);
    return 0;
}

QPixmap ShownWithFloatingBars(QMainWindow& window, std::initializer_list<CControlBar*> floating)
{
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    for (CControlBar* bar : floating) {
        QDockWidget* dock = Dock(*bar);
        if (dock == nullptr || !dock->isFloating() || dock->isHidden())
            continue;
        // A floating bar's position is on the screen, so the window's own is subtracted: a bar at
        // (300, 200) over a window at (100, 50) is drawn at (200, 150), its caption starting at
        // 128.
        const QRect body(dock->pos() - window.pos(), dock->size());
        const QRect caption(body.left(), body.top() - 22, body.width(), 22);
        painter.fillRect(caption, QColor(0x2f, 0x6f, 0xb7));
        painter.setPen(Qt::white);
        painter.drawText(caption.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, dock->windowTitle());
        painter.drawPixmap(body.topLeft(), dock->grab());
        painter.setPen(QColor(0x2f, 0x6f, 0xb7));
        painter.drawRect(body.adjusted(0, -22, -1, -1));
    }
    return shot;
}

void DockingFrame::SetUp()
{
    scope = std::make_unique<CScopedServices>(script);
    MakeFrame();
}

void DockingFrame::TearDown()
{
    DestroyFrame();
    scope.reset();
}

void DockingFrame::MakeFrame()
{
    // Not deleted anywhere here: an MFC frame frees itself when its window is destroyed.
    frame = new CDockMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_DOCKFRAME));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 900, 600);
    frame->ShowWindow(SW_SHOW);
    window = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(window, nullptr);
    Settle();
}

void DockingFrame::DestroyFrame()
{
    // Not as the main window, whose end would post WM_QUIT and so end the
    // next nested loop (a real pop-up menu's).
    CWnd* main = app.m_pMainWnd;
    app.m_pMainWnd = nullptr;
    if (main)
        main->DestroyWindow();
    frame = nullptr;
    window = nullptr;
    AfxPumpMessages();
}

void DockingFrame::Settle()
{
    // The second pass handles events that the first one posted, such as a layout following a
    // resize.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace dock_test
