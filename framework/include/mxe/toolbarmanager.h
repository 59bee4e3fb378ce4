// The main frame's toolbar manager: the toolkit's, keeping besides its own
// definitions a copy of each toolbar's definition whose button list holds,
// after log-in, only the buttons whose commands the user may use (the button
// groups the Customize sheet offers); the toolbar's state record that reads
// a title and buttons back from a workspace or the profile; and the
// Customize sheet's Toolbars page.
#pragma once

#include <MXE/MXE_export.h>

#include <toolkit/control_bar_manager.h>
#include <toolkit/toolbar_sheet.h>

#include <vector>

class MXE_API MXEToolBarManager : public SECToolBarManager {
    DECLARE_DYNAMIC(MXEToolBarManager)
public:
    // A copy of a toolbar's definition, in the order of definition.
    struct ToolBarCopy {
        UINT barId = 0;
        CString title;
        // The buttons the user is offered; empty until OpenDockState.
        std::vector<UINT> buttons;
        DWORD alignment = CBRS_ALIGN_ANY;
        UINT dockBar = 0;
        UINT dockNextTo = 0;
        BOOL docked = TRUE;
        // AddToolbar's third argument; recorded and not used.
        int extra = 0;
    };

    explicit MXEToolBarManager(CFrameWnd* frame = nullptr);
    ~MXEToolBarManager() override;

    // Defines the toolbar through the toolkit and appends its copy.
    void AddToolbarCopy(UINT barId, LPCSTR title, const std::vector<UINT>& buttons, DWORD alignment, UINT dockBar,
                        UINT dockNextTo, BOOL docked, BOOL visible, int extra);
    const std::vector<ToolBarCopy>& GetCopies() const { return m_copies; }
    std::vector<ToolBarCopy>& GetCopies() { return m_copies; }

    // At log-in: the user's toolbars go, the menu bar docks at the top, and
    // each copy takes its definition's buttons less those whose commands
    // the frame's GetCommandAccessLevel answers 0 for (a list left empty is
    // one separator).
    void OpenDockState();
    // At log-out and on closing a workspace: the user's toolbars go, the
    // menu bar docks at the top, and each defined toolbar takes its default
    // buttons and visibility again (floated when its definition says so).
    void DefaultDockState();

    SECControlBarInfoEx* CreateControlBarInfoEx(SECControlBarInfo* info) override;

private:
    void DestroyUserToolBars();
    void DockMenuBar();
    std::vector<ToolBarCopy> m_copies;
};

class MXE_API MXECustomToolBarInfoEx : public SECCustomToolBarInfoEx {
    DECLARE_DYNAMIC(MXECustomToolBarInfoEx)
public:
    MXECustomToolBarInfoEx() = default;
    explicit MXECustomToolBarInfoEx(const SECControlBarInfo& info);
    ~MXECustomToolBarInfoEx() override;

    // A workspace's record reads as the toolkit's does (the generic state,
    // then the node "ToolBarInfoEx": its "Title", empty when absent, and
    // its "Buttons"); only the profile's reading is the framework's own.
    // The profile's "Title" (empty when absent) and "Buttons" of the section.
    BOOL LoadProfile(LPCSTR section) override;
};

// The Customize sheet's Toolbars page: the toolkit's, never offering large
// buttons.
class MXE_API MXEToolBarsPage : public SECToolBarsPage {
    DECLARE_DYNAMIC(MXEToolBarsPage)
public:
    MXEToolBarsPage();
    ~MXEToolBarsPage() override;
    // The toolkit page's, then the large buttons are off and not offered.
    BOOL OnInitDialog() override;
};
