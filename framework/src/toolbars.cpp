// The main frame's toolbar manager and the toolbars' state record.
#include <mxe/toolbarmanager.h>

#include <mfc/app.h>

IMPLEMENT_DYNAMIC(MXEToolBarManager, SECToolBarManager)
IMPLEMENT_DYNAMIC(MXECustomToolBarInfoEx, SECCustomToolBarInfoEx)

MXEToolBarManager::MXEToolBarManager(CFrameWnd* frame) : SECToolBarManager(frame) {}

MXEToolBarManager::~MXEToolBarManager() = default;

// Records the toolbar twice: the base class gets the definition with its buttons and visibility,
// and m_copies gets the placement and the extra value. The copy's buttons stay empty until
// OpenDockState fills them from the definition.
void MXEToolBarManager::AddToolbarCopy(UINT barId, LPCSTR title, const std::vector<UINT>& buttons, DWORD alignment,
                                       UINT dockBar, UINT dockNextTo, BOOL docked, BOOL visible, int extra)
{
    DefineDefaultToolBar(barId, title, static_cast<UINT>(buttons.size()), buttons.data(), alignment, dockBar,
                         dockNextTo, docked, visible);
    ToolBarCopy copy;
    copy.barId = barId;
    copy.title = title ? title : "";
    copy.alignment = alignment;
    copy.dockBar = dockBar;
    copy.dockNextTo = dockNextTo;
    copy.docked = docked;
    copy.extra = extra;
    // Appended in the order of definition, on which AddToolbar relies: it takes the last copy's id
    // as the neighbour of the next toolbar.
    m_copies.push_back(std::move(copy));
}

// Custom and user toolbars get the record class of this file; other kinds, and a null info, are
// left to the base class.
SECControlBarInfoEx* MXEToolBarManager::CreateControlBarInfoEx(SECControlBarInfo* info)
{
    if (info && (info->m_dwBarKind == SEC_BARKIND_CUSTOMTOOLBAR || info->m_dwBarKind == SEC_BARKIND_USERTOOLBAR))
        return new MXECustomToolBarInfoEx(*info);
    return SECToolBarManager::CreateControlBarInfoEx(info);
}

MXECustomToolBarInfoEx::MXECustomToolBarInfoEx(const SECControlBarInfo& info) : SECCustomToolBarInfoEx(info) {}

MXECustomToolBarInfoEx::~MXECustomToolBarInfoEx() = default;

// Fails only when there is no application object to read the profile from.
BOOL MXECustomToolBarInfoEx::LoadProfile(LPCSTR section)
{
    // The bar's id and kind are the ones the record was made for.
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    ReadRecordProfile(*app, section);
    return TRUE;
}
