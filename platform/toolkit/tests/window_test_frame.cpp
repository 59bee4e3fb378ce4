/*
 * Makes the main frame that window tests run in and takes it down after each one. The strings are
 * registered during static initialisation, before SetUp loads the frame. Loading runs
 * CWindowsFrame::OnCreate, which makes the output bar, docks it and then makes the status bar; the
 * output bar makes its tab window in its own OnCreate. A step that fails returns -1, which ends
 * the creation and reaches the test as a failed LoadFrame. The scripted services are in place
 * before the frame is made and go after it.
 */
#include "window_test_frame.h"

#include <mfc/resource.h>

#include <QCoreApplication>
#include <QLayout>
#include <QStatusBar>

namespace window_test {

namespace {

const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDR_WINDOWFRAME, "Windows"},
                        {ID_INDICATOR_SESSION, "           "},
                        {ID_INDICATOR_USER, "            "},
                        {ID_INDICATOR_CLOCK, "               "}});
    return true;
}();

const UINT kIndicators[] = {ID_SEPARATOR,     ID_INDICATOR_SESSION, ID_INDICATOR_USER, ID_INDICATOR_CAPS,
                            ID_INDICATOR_NUM, ID_INDICATOR_OVR,     ID_INDICATOR_CLOCK};

} // namespace

BEGIN_MESSAGE_MAP(COutputBar, SECControlBar)
ON_WM_CREATE()
END_MESSAGE_MAP()

int COutputBar::OnCreate(LPCREATESTRUCT cs)
{
    if (SECControlBar::OnCreate(cs) == -1)
        return -1;
    return m_tabs.Create(this, kOutputTabStyle, AFX_IDW_PANE_FIRST) ? 0 : -1;
}

void COutputBar::PlaceChildWidget(HWND, QWidget* widget, const CREATESTRUCT&)
{
    // The layout of the bar's container gives the tab window its size, so the handle and the
    // creation rectangle are left unused.
    GetContainerWidget()->layout()->addWidget(widget);
}

IMPLEMENT_DYNCREATE(CWindowsFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CWindowsFrame, CFrameWnd)
ON_WM_CREATE()
ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateOvrIndicator)
END_MESSAGE_MAP()

int CWindowsFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_output.Create(this, "Output", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_SIZE_DYNAMIC, CBRS_EX_GRIPPER, 101))
        return -1;
    m_output.EnableDocking(CBRS_ALIGN_ANY);
    CRect across(0, 0, 0, 220);
    DockControlBar(&m_output, AFX_IDW_DOCKBAR_BOTTOM, &across);
    if (!m_status.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_status.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    return 0;
}

void CWindowsFrame::FormatStatusBar(UINT paneId, const CString& text)
{
    const int index = m_status.CommandToIndex(paneId);
    CClientDC screen(nullptr);
    // The handle is null when the bar has no font set; the text is then measured with the system
    // font.
    auto* font = CFont::FromHandle(reinterpret_cast<HFONT>(m_status.SendMessage(WM_GETFONT)));
    CFont* previous =
        screen.SelectObject(font ? font : static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(SYSTEM_FONT))));
    const CSize size = screen.GetTextExtent(text);
    screen.SelectObject(previous);
    UINT id = 0, style = 0;
    int width = 0;
    // Reads the pane's id and style first, because SetPaneInfo writes them together with the width
    // and only the width is to change.
    m_status.GetPaneInfo(index, id, style, width);
    m_status.SetPaneInfo(index, id, style, size.cx);
    m_status.SetPaneText(index, text);
}

void WindowFrame::SetUp()
{
    scope = std::make_unique<CScopedServices>(script);
    frame = new CWindowsFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_WINDOWFRAME));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 900, 600);
    frame->ShowWindow(SW_SHOW);
    Settle();
    // Tests start after an idle pass, which blanks the disabled overwrite
    // indicator; making windows is no work that asks the loop for one.
    app.OnIdle(0);
    ASSERT_TRUE(Pane(frame->m_status.CommandToIndex(ID_INDICATOR_OVR))->text().isEmpty());
}

void WindowFrame::TearDown()
{
    // Not as the main window, whose end would quit the message loop for the
    // tests that follow in this process.
    app.m_pMainWnd = nullptr;
    if (frame)
        frame->DestroyWindow();
    frame = nullptr;
    // Lets messages left by the frame's end run while the scripted services still exist.
    AfxPumpMessages();
    scope.reset();
}

QLabel* WindowFrame::Pane(int index) const
{
    auto* status = qobject_cast<QStatusBar*>(frame->m_status.GetWidget());
    if (status == nullptr)
        return nullptr;
    QList<QLabel*> labels = status->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // An index out of range, such as the -1 of an id that has no pane, gives null.
    return index >= 0 && index < labels.size() ? labels[index] : nullptr;
}

void WindowFrame::Settle()
{
    // The second pass takes events that were posted while the first was being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace window_test
