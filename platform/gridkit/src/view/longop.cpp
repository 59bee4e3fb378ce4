/*
 * Shows a wait cursor and a status bar text once an operation has run longer than a set delay, and
 * takes both back when it ends. The outermost living operation is the current one, and the texts
 * of operations nested in it go to it. Nothing runs on a timer: the delay is checked when a text
 * is set, DoMessages is called or the delay changes.
 */
#include <gridkit/view/longop.h>

#include <gridkit/model/gridcore.h>

#include <mfc/app.h>
#include <mfc/bars.h>
#include <mfc/frame.h>
#include <win32/time.h>

#include <QApplication>
#include <QCursor>

namespace {

CGXLongOperation* g_current = nullptr;

CFrameWnd* MainFrame()
{
    CWnd* main = AfxGetMainWnd();
    auto* frame = main ? dynamic_cast<CFrameWnd*>(main) : nullptr;
    return frame && ::IsWindow(frame->m_hWnd) ? frame : nullptr;
}

CStatusBar* MessageBar(CFrameWnd* frame)
{
    CControlBar* bar = frame ? frame->GetControlBar(AFX_IDW_STATUS_BAR) : nullptr;
    return bar ? dynamic_cast<CStatusBar*>(bar) : nullptr;
}

} // namespace

CGXLongOperation::CGXLongOperation() : m_start(GetTickCount64())
{
    if (g_current == nullptr)
        g_current = this;
}

CGXLongOperation::~CGXLongOperation()
{
    // An inner operation ends without touching the cursor or the pane, which belong to the outer
    // one.
    if (g_current != this)
        return;
    g_current = nullptr;
    if (!m_bShown)
        return;
    // Override cursors form a stack, so this has to match the one push made in Show.
    QApplication::restoreOverrideCursor();
    // The pane gets back what it said before the operation showed itself.
    if (CStatusBar* bar = MessageBar(MainFrame()); bar && m_bTextShown)
        bar->SetPaneText(0, m_before);
}

CGXLongOperation* CGXLongOperation::GetCurrent() { return g_current; }

void CGXLongOperation::SetStatusText(LPCSTR text)
{
    // An inner operation's text names what the outer one is doing now.
    CGXLongOperation* shown = g_current ? g_current : this;
    shown->m_text = text ? text : "";
    m_text = shown->m_text;
    if (shown->m_bShown) {
        shown->ShowText();
    } else {
        shown->DoMessages();
    }
}

void CGXLongOperation::DoMessages()
{
    CGXLongOperation* op = g_current ? g_current : this;
    // With a delay of 500 and a start at 10000, a call at 10300 does nothing and one at 10500
    // shows the operation.
    if (op != g_current || op->m_bShown || GetTickCount64() - op->m_start < GetTicksFirstTime())
        return;
    op->Show();
}

void CGXLongOperation::Show()
{
    m_bShown = TRUE;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ShowText();
}

void CGXLongOperation::ShowText()
{
    CStatusBar* bar = MessageBar(MainFrame());
    if (bar == nullptr || m_text.IsEmpty())
        return;
    // Saved on the first text only; later the pane holds the operation's own text.
    if (!m_bTextShown)
        m_before = bar->GetPaneText(0);
    m_bTextShown = TRUE;
    bar->SetPaneText(0, m_text);
}

void CGXLongOperation::SetTicksFirstTime(DWORD milliseconds)
{
    CGXGridCore::SetWaitCursorDelay(milliseconds);
    if (g_current)
        g_current->DoMessages();
}

DWORD CGXLongOperation::GetTicksFirstTime() { return CGXGridCore::GetWaitCursorDelay(); }
