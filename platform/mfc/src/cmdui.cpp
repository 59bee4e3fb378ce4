/*
 * Lets command handlers set the state of a control. DoUpdate sends CN_UPDATE_COMMAND_UI with this
 * object to the target, whose handler may call Enable, SetCheck or SetText on it. Without a
 * control in m_pOther, Enable still records that it was called.
 */
#include <mfc/wnd.h>

void CCmdUI::Enable(BOOL on)
{
    if (m_pOther != nullptr) {
        // A control losing the focus to disabling hands it to the next one.
        if (!on && CWnd::GetFocus() == m_pOther)
            if (CWnd* parent = m_pOther->GetParent())
                if (CWnd* next = parent->GetNextDlgTabItem(m_pOther))
                    next->SetFocus();
        m_pOther->EnableWindow(on);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pOther != nullptr)
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CCmdUI::SetText(LPCSTR text)
{
    if (m_pOther != nullptr)
        m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (m_nID == 0 || target == nullptr)
        return TRUE;
    // Reset before routing, so that the test below sees only an Enable made during this update.
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // Only a command nobody would run is disabled.
        if (!target->OnCmdMsg(m_nID, CN_COMMAND, this, &info))
            Enable(FALSE);
    }
    return handled;
}
