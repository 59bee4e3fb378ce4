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
//
// A derived bar shapes its layout through hooks. The size chain: the frame
// docks the bar at CalcFixedLayout's extent across the side, and a floating
// bar takes CalcFloatingLayout's size, which by default is
// CalcDynamicLayout's, which by default is CalcFixedLayout's. Where the bar
// is: each change of its side or of floating reaches OnBarStyleChange,
// which by default tells OnBarDock or OnBarFloat; showing and hiding reach
// OnBarShow (those three do nothing by default). QueryFloat and QueryHide
// let the user float the bar and hide it (close button or the context
// menu's Hide); both answer TRUE by default.
#pragma once

#include <QMetaObject>
#include <mfc/bars.h>
#include <mfc/menu.h>
#include <vector>
#include <toolkit/toolkit_export.h>

constexpr DWORD CBRS_EX_STDCONTEXTMENU = 0x0010;
constexpr DWORD CBRS_EX_CLOSEBUTTON = 0x0040;
constexpr DWORD CBRS_EX_GRIPPER = 0x0100;
constexpr DWORD CBRS_EX_FLOATABLE = 0x0200;
constexpr DWORD CBRS_EX_MOVABLE = 0x0400;
constexpr DWORD CBRS_EX_FLAT = 0x0800;

// The modes of CalcDynamicLayout.
constexpr DWORD LM_STRETCH = 0x01; // as long as the side
constexpr DWORD LM_HORZ = 0x02; // along a top or bottom side
constexpr DWORD LM_MRUWIDTH = 0x04; // the last length used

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
    void OnClose();

    // The bar's size docked along a top or bottom side (horz) or down a left
    // or right one; stretch asks for the side's whole length. By default
    // the extent across the side that the frame last docked it with, the
    // present size where none was given.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    // The size for a length along the side (-1: the last used) in an LM_*
    // mode; by default CalcFixedLayout's.
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // The size while floating; by default CalcDynamicLayout's for the last
    // length used, laid along.
    virtual CSize CalcFloatingLayout();
    // The bar's CBRS_ALIGN_* or CBRS_FLOATING bits changed; by default tells
    // OnBarFloat when it now floats, else OnBarDock.
    virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle);
    // Docked at the dock bar (AFX_IDW_DOCKBAR_*).
    virtual void OnBarDock(UINT dockBarId);
    virtual void OnBarFloat();
    virtual void OnBarShow(BOOL shown);
    // Whether the user may float the bar, and hide it.
    virtual BOOL QueryFloat();
    virtual BOOL QueryHide();

    // The client rectangle less the bar's borders.
    void CalcInsideRect(CRect& rect, BOOL horz) const;
    // The bar's borders around its children, in pixels.
    void SetBorders(int left, int top, int right, int bottom);
    CRect GetBorders() const { return m_borders; }
    // Set by the frame: the extent across its side the bar was docked with.
    void SetDockedExtent(int extent) { m_nDockedExtent = extent; }
    DECLARE_MESSAGE_MAP()

protected:
    DWORD m_dwExStyle = 0;

private:
    void ApplyExStyle();
    void NotePlace();
    CRect m_borders{0, 0, 0, 0};
    int m_nDockedExtent = 0;
    int m_nLastLength = -1;
    DWORD m_dwPlace = 0; // the CBRS_ALIGN_* or CBRS_FLOATING bits last told
    std::vector<QMetaObject::Connection> m_connections;
};
