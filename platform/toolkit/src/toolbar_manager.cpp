// The tool bar manager's tool bars: the defined ones and the user's, their
// look, and their records in the dock state and the profile.
#include <toolkit/control_bar_manager.h>

#include "dock_place.h"

#include <QDockWidget>
#include <cstdio>
#include <memory>
#include <mfc/app.h>
#include <mfc/resource.h>
#include <toolkit/custom_toolbar.h>
#include <toolkit/docking_frame.h>

namespace {

// SaveState formats this with the bar's control id, so bar 200 is saved in the child "ToolBar200".
// LoadState spells the same pattern out again in its sscanf, so the two have to change together.
constexpr const char* kToolBarNode = "ToolBar%u";
constexpr int kFloatOffset = 80;

// The ex style of every tool bar: the look's, and the user may move it.
DWORD BarExStyle(BOOL cool, DWORD coolExStyle) { return (cool ? coolExStyle : SEC_COOLLOOK_EXSTYLE) | CBRS_EX_MOVABLE; }

// Both halves of the saved state meet on this name: the id in it must equal the id inside the
// record, or LoadState drops the record.
CString ToolBarNodeName(UINT id)
{
    CString name;
    name.Format(kToolBarNode, id);
    return name;
}

} // namespace

BOOL SECToolBarManager::LoadToolBarResource(UINT toolBarId, UINT bitmapId)
{
    return m_bmpMgr->LoadToolBarResource(toolBarId, bitmapId);
}

// Only records the definition; the window is made by SetupControlBars. The buttons are copied, so
// the caller's array may go afterwards, and a null array gives a bar without buttons whatever
// count says.
void SECToolBarManager::DefineDefaultToolBar(UINT id, LPCSTR title, UINT count, const UINT* buttons, DWORD alignment,
                                             UINT dockBarId, UINT dockNextToId, BOOL docked, BOOL visible)
{
    SECDefaultToolBar definition;
    definition.m_nID = id;
    definition.m_strTitle = title ? title : "";
    if (buttons)
        definition.m_buttons.assign(buttons, buttons + count);
    definition.m_dwAlignment = alignment;
    definition.m_nDockBarID = dockBarId;
    definition.m_nDockNextToID = dockNextToId;
    definition.m_bDocked = docked;
    definition.m_bVisible = visible;
    for (SECDefaultToolBar& old : m_defaults)
        if (old.m_nID == id) {
            // An id defined twice is replaced where it stands. Its place in m_defaults matters,
            // because SetupControlBars docks in that order.
            old = std::move(definition);
            return;
        }
    m_defaults.push_back(std::move(definition));
}

// The pointer goes into the vector of definitions, so it must not be kept across a
// DefineDefaultToolBar, which may move them.
const SECDefaultToolBar* SECToolBarManager::GetDefaultToolBar(int index) const
{
    return index >= 0 && index < GetDefaultToolBarCount() ? &m_defaults[static_cast<size_t>(index)] : nullptr;
}

const SECDefaultToolBar* SECToolBarManager::FindDefaultToolBar(UINT id) const
{
    for (const SECDefaultToolBar& definition : m_defaults)
        if (definition.m_nID == id)
            return &definition;
    return nullptr;
}

// Gives null without a frame window or when the window can't be created; the unique_ptr then frees
// the bar. The bar gets the manager's present look and customizing state here, so one made later
// matches those that ApplyLook and SetCustomizing have already reached.
SECCustomToolBar* SECToolBarManager::MakeToolBar(UINT id, LPCSTR title, DWORD alignment, DWORD kind)
{
    CFrameWnd* frame = GetFrameWnd();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return nullptr;
    auto bar = std::make_unique<SECCustomToolBar>();
    if (!bar->CreateToolBar(frame, title, id, alignment, BarExStyle(m_bCoolLook, m_dwCoolExStyle), this))
        return nullptr;
    // The kind is what InfoOf later puts into the record, and CreateControlBarInfoEx picks the
    // record's class by it.
    bar->SetBarKind(kind);
    bar->SetLook(m_bCoolLook, m_bLargeBtns, m_bToolTips);
    bar->SetCustomizing(m_bCustomizing);
    // The bar is its window's now: it goes when the window does.
    return bar.release();
}

// Makes the bars that are defined but not there yet. Calling it again is harmless to existing
// bars, as they are skipped. A bar docks beside its neighbour only if the neighbour already
// exists, so the neighbour has to be defined earlier.
void SECToolBarManager::SetupControlBars()
{
    CFrameWnd* frame = GetFrameWnd();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return;
    // Every bar is docked shown, so that the next finds it in its line, and
    // hidden afterwards as its definition says.
    std::vector<std::pair<SECCustomToolBar*, BOOL>> made;
    for (const SECDefaultToolBar& definition : m_defaults) {
        if (FindToolBar(definition.m_nID))
            continue;
        SECCustomToolBar* bar =
            MakeToolBar(definition.m_nID, definition.m_strTitle, definition.m_dwAlignment, SEC_BARKIND_CUSTOMTOOLBAR);
        if (bar == nullptr)
            continue;
        frame->ShowControlBar(bar, TRUE, FALSE);
        made.emplace_back(bar, definition.m_bVisible);
        bar->SetButtons(definition.m_buttons.data(), static_cast<int>(definition.m_buttons.size()));
        if (definition.m_bDocked) {
            // Next to the bar named, on the same line of the side.
            int col = 0, row = 0;
            // The neighbour's column and row are kept as properties of its dock widget. A
            // neighbour in column 1 of row 2 puts this bar in column 2 of row 2. Without a
            // neighbour, or with id 0, the bar goes to column 0 of row 0.
            if (SECCustomToolBar* before = FindToolBar(definition.m_nDockNextToID))
                if (QWidget* dock = before->GetWidget()) {
                    col = dock->property(toolkit::kDockCol).toInt() + 1;
                    row = dock->property(toolkit::kDockRow).toInt();
                }
            SECDockControlBarAt(frame, bar, definition.m_nDockBarID, col, row, 1.0f, 0);
        } else {
            CRect place;
            frame->GetWindowRect(&place);
            frame->FloatControlBar(bar, CPoint(place.left + kFloatOffset, place.top + kFloatOffset));
        }
    }
    // Hiding waits until all bars are placed; hidden earlier, a bar could not serve the next one
    // as a neighbour in its line.
    for (const auto& [bar, visible] : made)
        frame->ShowControlBar(bar, visible, FALSE);
}

// Hands the manager's look to the bars that exist. MakeToolBar sets the same values on new ones,
// so a setting added here has to be added there too.
void SECToolBarManager::ApplyLook()
{
    for (SECCustomToolBar* bar : GetToolBars()) {
        bar->SetExBarStyle(BarExStyle(m_bCoolLook, m_dwCoolExStyle));
        bar->SetLook(m_bCoolLook, m_bLargeBtns, m_bToolTips);
    }
}

// The ex style is stored whatever enable says. The setters all store first and then call
// ApplyLook, which reads the stored fields.
void SECToolBarManager::EnableCoolLook(BOOL enable, DWORD exStyle)
{
    m_bCoolLook = enable;
    m_dwCoolExStyle = exStyle;
    ApplyLook();
}

void SECToolBarManager::EnableLargeBtns(BOOL enable)
{
    m_bLargeBtns = enable;
    ApplyLook();
}

// The flag is kept as well as passed on, so that a bar created while customizing is on takes part
// in it from the start.
void SECToolBarManager::SetCustomizing(BOOL customizing)
{
    m_bCustomizing = customizing;
    for (SECCustomToolBar* bar : GetToolBars())
        bar->SetCustomizing(customizing);
}

void SECToolBarManager::EnableToolTips(BOOL enable)
{
    m_bToolTips = enable;
    ApplyLook();
}

// Collected afresh at each call from the frame's child windows, so no list has to be kept up when
// bars come or go. The order is that of the windows, not of the definitions, and hidden bars are
// not left out. The pointers are borrowed: the windows own the bars.
std::vector<SECCustomToolBar*> SECToolBarManager::GetToolBars() const
{
    std::vector<SECCustomToolBar*> bars;
    CFrameWnd* frame = GetFrameWnd();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return bars;
    for (CWnd* child = frame->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<SECCustomToolBar*>(child))
            bars.push_back(bar);
    return bars;
}

SECCustomToolBar* SECToolBarManager::FindToolBar(UINT id) const
{
    // Zero means no bar, such as a definition without a neighbour, and must not match a child
    // whose control id happens to be 0.
    if (id == 0)
        return nullptr;
    for (SECCustomToolBar* bar : GetToolBars())
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

BOOL SECToolBarManager::IsUserToolBarID(UINT id)
{
    return id >= SEC_IDW_FIRST_USERTOOLBAR && id <= SEC_IDW_LAST_USERTOOLBAR;
}

// With id 0 the lowest free id of the user range is taken; ApplyRecord passes the saved id
// instead, so that a restored bar keeps its identity. The new bar floats, is shown and has no
// buttons yet.
SECCustomToolBar* SECToolBarManager::CreateUserToolBar(LPCSTR title, UINT id)
{
    CFrameWnd* frame = GetFrameWnd();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return nullptr;
    if (id == 0) {
        // The loop ends at the first free id because id is then no longer 0. When none is free id
        // stays 0 and goes on to the check below.
        for (UINT free = SEC_IDW_FIRST_USERTOOLBAR; free <= SEC_IDW_LAST_USERTOOLBAR && id == 0; ++free)
            if (frame->GetDlgItem(static_cast<int>(free)) == nullptr)
                id = free;
    }
    // GetDlgItem looks at all children of the frame, so an id used by a window that is no tool bar
    // is refused as well.
    if (!IsUserToolBarID(id) || frame->GetDlgItem(static_cast<int>(id)) != nullptr)
        return nullptr;
    SECCustomToolBar* bar = MakeToolBar(id, title, CBRS_ALIGN_ANY, SEC_BARKIND_USERTOOLBAR);
    if (bar == nullptr)
        return nullptr;
    CRect place;
    frame->GetWindowRect(&place);
    frame->FloatControlBar(bar, CPoint(place.left + kFloatOffset, place.top + kFloatOffset));
    frame->ShowControlBar(bar, TRUE, FALSE);
    return bar;
}

// Only the buttons go back to the definition; title, place and visibility stay. A user's bar has
// no definition and gives FALSE.
BOOL SECToolBarManager::ResetToolBar(UINT id)
{
    const SECDefaultToolBar* definition = FindDefaultToolBar(id);
    SECCustomToolBar* bar = FindToolBar(id);
    if (definition == nullptr || bar == nullptr)
        return FALSE;
    return bar->SetButtons(definition->m_buttons.data(), static_cast<int>(definition->m_buttons.size()));
}

// The caller owns the record. Tool bars of both kinds get the class that carries title and
// buttons, anything else the plain one; a null info counts as a default one.
SECControlBarInfoEx* SECToolBarManager::CreateControlBarInfoEx(SECControlBarInfo* info)
{
    const SECControlBarInfo plain = info ? *info : SECControlBarInfo();
    if (plain.m_dwBarKind == SEC_BARKIND_CUSTOMTOOLBAR || plain.m_dwBarKind == SEC_BARKIND_USERTOOLBAR)
        return new SECCustomToolBarInfoEx(plain);
    return new SECControlBarInfoEx(plain);
}

SECControlBarInfo SECToolBarManager::InfoOf(const SECCustomToolBar& bar) const
{
    SECControlBarInfo info;
    info.m_nBarID = static_cast<UINT>(bar.GetDlgCtrlID());
    info.m_dwBarKind = bar.GetBarKind();
    return info;
}

namespace {

std::unique_ptr<SECControlBarInfoEx> RecordOf(SECToolBarManager& manager, SECControlBarInfo info,
                                              const SECCustomToolBar* bar)
{
    std::unique_ptr<SECControlBarInfoEx> record(manager.CreateControlBarInfoEx(&info));
    if (auto* custom = dynamic_cast<SECCustomToolBarInfoEx*>(record.get()); custom && bar) {
        custom->m_strTitle = bar->GetTitle();
        custom->m_buttons = bar->GetButtons();
        // Set even when the list is empty. ApplyRecord can then tell a bar the user emptied, which
        // must come back empty, from a record without buttons, which leaves the bar's own alone.
        custom->m_bHasButtons = TRUE;
    }
    return record;
}

} // namespace

// Plain records are ignored. Only a user's bar is created when missing; a defined bar that isn't
// there is passed over, so SetupControlBars has to run before the state is loaded.
void SECToolBarManager::ApplyRecord(SECControlBarInfoEx& record)
{
    auto* custom = dynamic_cast<SECCustomToolBarInfoEx*>(&record);
    if (custom == nullptr)
        return;
    SECCustomToolBar* bar = FindToolBar(record.m_nBarID);
    // A user's tool bar comes back with the state that saved it.
    if (bar == nullptr && IsUserToolBarID(record.m_nBarID) && record.m_dwBarKind == SEC_BARKIND_USERTOOLBAR)
        bar = CreateUserToolBar(custom->m_strTitle, record.m_nBarID);
    if (bar == nullptr)
        return;
    if (!custom->m_strTitle.IsEmpty())
        bar->SetTitle(custom->m_strTitle);
    if (custom->m_bHasButtons)
        bar->SetButtons(custom->m_buttons.data(), static_cast<int>(custom->m_buttons.size()));
}

BOOL SECToolBarManager::SaveState(SECPersistentTreeNode& node)
{
    if (!SECControlBarManager::SaveState(node))
        return FALSE;
    for (SECCustomToolBar* bar : GetToolBars()) {
        const SECControlBarInfo info = InfoOf(*bar);
        const CString name = ToolBarNodeName(info.m_nBarID);
        // A child left from an earlier save is reused, so saving twice into one tree doesn't give
        // a bar two records.
        SECPersistentTreeNode* child = node.FindChildNode(name);
        if (child == nullptr) {
            SECPTNFactory factory;
            child = factory.CreateNode(name, &node);
        }
        RecordOf(*this, info, bar)->SaveState(*child);
    }
    return TRUE;
}

BOOL SECToolBarManager::LoadState(const SECPersistentTreeNode& node)
{
    CFrameWnd* frame = GetFrameWnd();
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return FALSE;
    // Remembers that some tool bar record was usable. The return asks the base class first, so its
    // loading runs in either case, and TRUE comes back if either part succeeded.
    BOOL applied = FALSE;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const SECPersistentTreeNode* child = node.GetChildNode(i);
        unsigned id = 0;
        char tail = 0;
        // The %c catches text after the number. "ToolBar12" fills one field and passes,
        // "ToolBar12x" fills two and "ToolBars" none, and both are skipped.
        if (std::sscanf(child->GetNodeName().GetString(), "ToolBar%u%c", &id, &tail) != 1)
            continue;
        SECControlBarInfo info;
        info.m_nBarID = id;
        // The kind is read ahead of the rest because it decides which class of record is made to
        // load the node.
        info.m_dwBarKind = static_cast<DWORD>(child->GetIntValue("BarKind", SEC_BARKIND_CONTROLBAR));
        std::unique_ptr<SECControlBarInfoEx> record(CreateControlBarInfoEx(&info));
        if (record && record->LoadState(*child) && record->m_nBarID == id) {
            ApplyRecord(*record);
            applied = TRUE;
        }
    }
    // The bars made above take their places with the others.
    return SECControlBarManager::LoadState(node) || applied;
}

// With the profile "Main" and bars 100 and 200, the section "Main-ToolBars" gets Count=2, Bar0=100
// and Bar1=200, and the records go to "Main-Bar100" and "Main-Bar200". LoadBarState builds the
// same names.
BOOL SECToolBarManager::SaveBarState(LPCSTR profile)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || profile == nullptr)
        return FALSE;
    CString list;
    list.Format("%s-ToolBars", profile);
    const std::vector<SECCustomToolBar*> bars = GetToolBars();
    BOOL ok = app->WriteProfileInt(list, "Count", static_cast<int>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        const SECControlBarInfo info = InfoOf(*bars[i]);
        CString entry, section;
        entry.Format("Bar%u", static_cast<unsigned>(i));
        section.Format("%s-Bar%u", profile, info.m_nBarID);
        // The write stands left of the && so that it is still done after an earlier one has
        // failed; ok only collects the result.
        ok = app->WriteProfileInt(list, entry, static_cast<int>(info.m_nBarID)) && ok;
        ok = RecordOf(*this, info, bars[i])->SaveProfile(section) && ok;
    }
    return ok;
}

BOOL SECToolBarManager::LoadBarState(LPCSTR profile)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || profile == nullptr || GetFrameWnd() == nullptr)
        return FALSE;
    CString list;
    list.Format("%s-ToolBars", profile);
    const int count = static_cast<int>(app->GetProfileInt(list, "Count", 0));
    BOOL applied = FALSE;
    // A count beyond the ids a tool bar can have is no list of ours.
    for (int i = 0; i < count && i <= 0xFFFF; ++i) {
        CString entry, section;
        entry.Format("Bar%u", static_cast<unsigned>(i));
        const UINT id = app->GetProfileInt(list, entry, 0);
        // A missing entry reads as 0. It is skipped without ending the loop, so one gap doesn't
        // cost the bars after it.
        if (id == 0 || id > 0xFFFF)
            continue;
        section.Format("%s-Bar%u", profile, id);
        SECControlBarInfo info;
        info.m_nBarID = id;
        // As in LoadState, the kind must be known before the record can be made. A section without
        // one gives a plain record, which ApplyRecord ignores.
        info.m_dwBarKind = app->GetProfileInt(section, "BarKind", SEC_BARKIND_CONTROLBAR);
        std::unique_ptr<SECControlBarInfoEx> record(CreateControlBarInfoEx(&info));
        if (record && record->LoadProfile(section) && record->m_nBarID == id) {
            ApplyRecord(*record);
            applied = TRUE;
        }
    }
    return applied;
}
