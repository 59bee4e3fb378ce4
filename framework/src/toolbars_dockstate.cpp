// Defining the main frame's toolbars, and the dock state at log-in and at
// log-out.
#include <mxe/mainframe.h>
#include <mxe/toolbarmanager.h>

#include <mfc/resource.h>
#include <matrel/resource.h>
#include <toolkit/custom_toolbar.h>

namespace {

// The framework's toolbars, in the order they are defined.
constexpr UINT IDR_MXE_FILE_TOOLBAR = 267;
constexpr UINT IDR_MXE_WINDOW_TOOLBAR = 273;
constexpr UINT IDR_MXE_WORKSPACE_TOOLBAR = 269;
constexpr UINT kFirstToolBarId = AFX_IDW_TOOLBAR;
constexpr UINT kNextToolBarIds = AFX_IDW_TOOLBAR + 4;

} // namespace

// The order counts: each toolbar is set to dock next to the one defined before it, and the first
// one takes the platform's own toolbar id.
void CMXEMainFrame::AddToolbars()
{
    AddToolbar(IDR_MXE_FILE_TOOLBAR, TRUE, TRUE);
    AddToolbar(IDR_GRID_TOOLBAR, FALSE, TRUE);
    AddToolbar(IDR_MXE_WINDOW_TOOLBAR, FALSE, FALSE);
    AddToolbar(IDR_MXE_WORKSPACE_TOOLBAR, FALSE, FALSE);
}

void CMXEMainFrame::AddToolbar(UINT id, BOOL visible, int extra)
{
    auto* manager = dynamic_cast<MXEToolBarManager*>(m_pControlBarManager);
    if (manager == nullptr)
        return;
    // A resource without a strip still gives its buttons; one that does not
    // exist gives a toolbar without buttons.
    manager->LoadToolBarResource(id);
    const std::vector<UINT>* resource = AfxFindToolBar(id);
    const std::vector<UINT> buttons = resource ? *resource : std::vector<UINT>();
    // The number of toolbars defined so far, taken before this one is added. It decides both the
    // id and the neighbour below.
    const auto defined = static_cast<UINT>(manager->GetCopies().size());
    // The first toolbar gets AFX_IDW_TOOLBAR, the second AFX_IDW_TOOLBAR + 5 and the third
    // AFX_IDW_TOOLBAR + 6. The ids follow from the order of the calls, so a toolbar put in between
    // moves the ids of those after it.
    const UINT barId = defined == 0 ? kFirstToolBarId : kNextToolBarIds + defined;
    const UINT nextTo = defined == 0 ? 0 : manager->GetCopies().back().barId;
    CString title;
    if (!title.LoadString(id))
        title.Empty();
    manager->AddToolbarCopy(barId, title, buttons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, nextTo, TRUE, visible, extra);
}

void CMXEMainFrame::OpenDockState()
{
    if (auto* manager = dynamic_cast<MXEToolBarManager*>(m_pControlBarManager))
        manager->OpenDockState();
}

void CMXEMainFrame::DefaultDockState()
{
    if (auto* manager = dynamic_cast<MXEToolBarManager*>(m_pControlBarManager))
        manager->DefaultDockState();
}

void MXEToolBarManager::DestroyUserToolBars()
{
    CFrameWnd* frame = GetFrameWnd();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return;
    // Collected first and destroyed afterwards, because destroying a window during the walk would
    // break the step to its next sibling.
    std::vector<CWnd*> doomed;
    for (CWnd* child = frame->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        const auto id = static_cast<UINT>(child->GetDlgCtrlID());
        if (dynamic_cast<CControlBar*>(child) && id >= SEC_IDW_FIRST_USERTOOLBAR && id != SEC_IDW_MENUBAR)
            doomed.push_back(child);
    }
    for (CWnd* bar : doomed)
        bar->DestroyWindow();
}

void MXEToolBarManager::DockMenuBar()
{
    auto* features = dynamic_cast<SECFrameFeatures*>(GetFrameWnd());
    SECMenuBar* bar = features ? features->GetMenuBar() : nullptr;
    if (bar == nullptr || bar->m_hWnd == nullptr)
        return;
    // Docking has to be enabled on the bar before the frame is asked to dock it.
    bar->EnableDocking(CBRS_ALIGN_ANY);
    GetFrameWnd()->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
}

// Works on the copies in two passes: the first refills each button list from its definition, the
// second leaves out what the user may not use. Because of the refill, a second log-in starts from
// the full list and not from what the previous user was allowed.
void MXEToolBarManager::OpenDockState()
{
    DestroyUserToolBars();
    DockMenuBar();
    for (ToolBarCopy& copy : m_copies) {
        const SECDefaultToolBar* definition = FindDefaultToolBar(copy.barId);
        copy.buttons = definition ? definition->m_buttons : std::vector<UINT>();
    }
    auto* frame = dynamic_cast<CMXEMainFrame*>(GetFrameWnd());
    for (auto copy = m_copies.rbegin(); copy != m_copies.rend(); ++copy) {
        std::vector<UINT> allowed;
        // Separators are asked about too: the frame answers for them.
        for (UINT id : copy->buttons)
            if (frame == nullptr || frame->GetCommandAccessLevel(static_cast<int>(id)) != 0)
                allowed.push_back(id);
        // A toolbar with no permitted button keeps a single entry of id 0, so its list is never
        // empty.
        if (allowed.empty())
            allowed.push_back(0);
        copy->buttons = std::move(allowed);
    }
}

// Puts the toolbars back to their definitions, in buttons and visibility. It needs the frame's
// window, and a definition whose toolbar does not exist is passed over.
void MXEToolBarManager::DefaultDockState()
{
    CFrameWnd* frame = GetFrameWnd();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return;
    DestroyUserToolBars();
    DockMenuBar();
    for (int i = 0; i < GetDefaultToolBarCount(); ++i) {
        const SECDefaultToolBar& definition = *GetDefaultToolBar(i);
        SECCustomToolBar* bar = FindToolBar(definition.m_nID);
        if (bar == nullptr)
            continue;
        bar->SetButtons(definition.m_buttons.data(), static_cast<int>(definition.m_buttons.size()));
        // The last argument delays the layout, so that the frame is laid out once after the loop
        // and not for each toolbar.
        frame->ShowControlBar(bar, definition.m_bVisible, TRUE);
        // A toolbar the user floated stays floating: only a definition that
        // says so floats it, and none docks it back.
        if (!definition.m_bDocked && !bar->IsFloating()) {
            // A window rectangle is in screen coordinates, which a floating position needs; the
            // toolbar appears at the frame's top left corner.
            CRect place;
            frame->GetWindowRect(&place);
            frame->FloatControlBar(bar, place.TopLeft());
        }
    }
    frame->RecalcLayout();
}
