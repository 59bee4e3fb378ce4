// The toolkit's control bar: a dockable bar (a QDockWidget) with a title,
// whose children fill its client area. Besides the CBRS_* styles it takes
// the toolkit's extended style word, which says how the bar looks and what
// the user may do with it:
//   CBRS_EX_STDCONTEXTMENU (0x0010)  right click offers the standard items
//   CBRS_EX_CLOSEBUTTON    (0x0040)  a close button in the title bar
//   CBRS_EX_GRIPPER        (0x0100)  a title bar to drag the docked bar by
//   CBRS_EX_FLOATABLE      (0x0200)  the user may float it
//   CBRS_EX_MOVABLE        (0x0400)  the user may move it to another side
//   CBRS_EX_FLAT           (0x0800)  the flat look, the only look here
// The sides it may dock at are its EnableDocking sides, as for every bar.
#pragma once

#include <mfc/bars.h>
#include <mfc/menu.h>
#include <toolkit/toolkit_export.h>

constexpr DWORD CBRS_EX_STDCONTEXTMENU = 0x0010;
constexpr DWORD CBRS_EX_CLOSEBUTTON = 0x0040;
constexpr DWORD CBRS_EX_GRIPPER = 0x0100;
constexpr DWORD CBRS_EX_FLOATABLE = 0x0200;
constexpr DWORD CBRS_EX_MOVABLE = 0x0400;
constexpr DWORD CBRS_EX_FLAT = 0x0800;

// The standard items of a bar's context menu.
constexpr UINT ID_CONTROLBAR_HIDE = 30900;
constexpr UINT ID_CONTROLBAR_ALLOWDOCKING = 30901;

class TOOLKIT_API SECControlBar : public CControlBar {
    DECLARE_DYNAMIC(SECControlBar)
public:
    SECControlBar();
    ~SECControlBar() override;

    BOOL Create(CWnd* parent, LPCSTR title, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT, DWORD exStyle = 0,
                UINT id = 0);
    DWORD GetExBarStyle() const { return m_dwExStyle; }
    void SetExBarStyle(DWORD exStyle);

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    QWidget* GetContainerWidget() const override;
    // A child window fills the bar (with the bar's other children).
    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override;

    // The context menu: the standard items (with CBRS_EX_STDCONTEXTMENU),
    // then what a derived bar adds; a command that is no standard item goes
    // to the bar's frame.
    virtual void OnExtendContextMenu(CMenu* menu);
    void OnContextMenu(CWnd* wnd, CPoint point);
    DECLARE_MESSAGE_MAP()

protected:
    DWORD m_dwExStyle = 0;

private:
    void ApplyExStyle();
};
