// The help commands of frames, over the help file the application names.
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/shell.h>

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    ::WinHelpA(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, m_pszHelpFilePath, command, data);
}

namespace {

void Help(DWORD_PTR data, UINT command)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(data, command);
}

// The help of the active frame's resource, else the help file's contents.
void FrameHelp(CFrameWnd& frame)
{
    CFrameWnd* active = frame.GetActiveFrame();
    // The active frame's help id wins when it is not zero, otherwise the given frame's is used. An
    // id of 128 asks for context HID_BASE_RESOURCE + 128.
    const UINT id = active && active->m_nIDHelp ? active->m_nIDHelp : frame.m_nIDHelp;
    if (id != 0)
        Help(HID_BASE_RESOURCE + id, HELP_CONTEXT);
    else
        Help(0, HELP_FINDER);
}

} // namespace

void CFrameWnd::OnHelpFinder() { Help(0, HELP_FINDER); }

void CFrameWnd::OnHelpIndex() { Help(0, HELP_INDEX); }

void CFrameWnd::OnHelp()
{
    // Asks the focused window first, then each parent up to but not including this frame. The
    // first nonzero answer means the help was given, and the frame's own help is skipped.
    for (CWnd* window = CWnd::GetFocus(); window && window != this; window = window->GetParent())
        if (window->SendMessage(WM_COMMANDHELP, 0, 0))
            return;
    FrameHelp(*this);
}

void CFrameWnd::OnContextHelp()
{
    // The same walk as OnHelp, but here the answer is itself the help context to open, and zero
    // passes the question to the parent.
    for (CWnd* window = CWnd::GetFocus(); window && window != this; window = window->GetParent())
        if (const LRESULT id = window->SendMessage(WM_HELPHITTEST, 0, 0); id != 0) {
            Help(static_cast<DWORD_PTR>(id), HELP_CONTEXT);
            return;
        }
    FrameHelp(*this);
}
