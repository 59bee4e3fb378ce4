/*
 * Finds and runs message-map handlers for command targets. OnCmdMsg unpacks the message and code,
 * FindMessageEntry searches the maps from the object's own class towards its bases, and the entry
 * found is either reported or called. CCmdTarget's own map is empty and ends the chain. The wait
 * cursor calls work on Qt's stack of override cursors, so each begin needs its end.
 */
#include <mfc/cmdtarget.h>
#include <mfc/notify.h>

#include <QApplication>
#include <QCursor>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The null handler ends the entry scan in FindMessageEntry, and the null base getter below
    // ends the walk over maps.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id)
{
    // These messages are matched by code and id range as well; others match on the message number
    // alone.
    bool command = message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
        message == WM_REFLECT_BASE + WM_NOTIFY;
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            // The entry points to a number set at run time, so it is read at each search. The test
            // against 0 keeps an unset number from matching.
            if (entry->pRegistered != nullptr) {
                if (!command && *entry->pRegistered == message && message != 0)
                    return entry;
                continue;
            }
            if (entry->nMessage != message)
                continue;
            if (!command)
                return entry;
            // Codes are 16 bits in WM_COMMAND and in the packed OnCmdMsg code.
            if (static_cast<WORD>(entry->nCode) == static_cast<WORD>(code) && id >= entry->nID && id <= entry->nLastID)
                return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    WORD packed = HIWORD(static_cast<DWORD>(nCode));
    // A notification carries its message in the high word and its code in the low word.
    // CN_UPDATE_COMMAND_UI is ruled out first so that it is never taken apart.
    if (nCode != CN_UPDATE_COMMAND_UI &&
        (packed == WM_NOTIFY || packed == WM_REFLECT_BASE + WM_COMMAND || packed == WM_REFLECT_BASE + WM_NOTIFY)) {
        message = packed;
        code = LOWORD(static_cast<DWORD>(nCode));
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, code, nID);
    if (entry == nullptr)
        return FALSE;
    // With pHandlerInfo the handler is looked up but not run; CCmdUI::DoUpdate uses this to learn
    // whether a command has one.
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = entry->pfn;
        return TRUE;
    }
    AFX_MSGCALL call{message, 0, 0, nID, pExtra};
    if (message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY) {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        call.lParam = reinterpret_cast<LPARAM>(notify->pNMHDR);
        // An extended handler's return value says whether it took the notification, and pResult
        // stays untouched. A plain handler counts as having taken it, and its value goes to
        // pResult.
        if (entry->bCommandEx)
            return static_cast<BOOL>(entry->pfn(this, call));
        LRESULT result = entry->pfn(this, call);
        if (notify->pResult)
            *notify->pResult = result;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* cmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call so that a handler can set it again, which makes this return
        // FALSE.
        cmdUI->m_bContinueRouting = FALSE;
        entry->pfn(this, call);
        return !cmdUI->m_bContinueRouting;
    }
    LRESULT result = entry->pfn(this, call);
    return entry->bCommandEx ? static_cast<BOOL>(result) : TRUE;
}

void CCmdTarget::BeginWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void CCmdTarget::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

// Swaps the cursor on top of the stack without pushing one, so it needs no extra EndWaitCursor.
void CCmdTarget::RestoreWaitCursor() { QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor)); }
