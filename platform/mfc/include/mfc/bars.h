// Control bars of a frame: the status bar with panes by id and the toolbar
// with buttons by command id, both updated through CCmdUI at idle time.
#pragma once

#include <mfc/wnd.h>
#include <vector>

class CFrameWnd;

constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0080;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT TB_ISBUTTONENABLED = 0x0409;
constexpr UINT TB_ISBUTTONCHECKED = 0x040A;

class MFC_API CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // Asks the target (the frame) about each item.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    // The sides (CBRS_ALIGN_*) the bar may dock at; 0 keeps it floating.
    void EnableDocking(DWORD style) { m_dwDockStyle = style & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI); }
    DWORD m_dwDockStyle = 0;
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    // Shows or hides the bar at the frame's next layout rather than now.
    void DelayShow(BOOL show);
    // Applies a delayed show or hide; TRUE when there was one.
    BOOL ApplyDelayedShow();
    // Visible, or about to be shown by a delayed show.
    BOOL IsVisible() const;

    DECLARE_MESSAGE_MAP()

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DWORD m_dwStyle = 0;

private:
    enum class Delayed { none, show, hide };
    Delayed m_delayed = Delayed::none;
};

class MFC_API CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // Panes by command id; ID_SEPARATOR (0) panes have no id. The first
    // pane stretches.
    BOOL SetIndicators(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    void Render(int index);
    std::vector<Pane> m_panes;
};

class MFC_API CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // The buttons of the toolbar resource; a button's text is the second
    // part ("prompt\ntip") of the command's string, else its number.
    BOOL LoadToolBar(UINT id);
    // The buttons' pictures: a strip of equal images, one per button.
    BOOL LoadBitmap(UINT id);
    BOOL SetButtons(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    int GetCount() const;
    CString GetButtonText(int index) const;
    BOOL SetButtonText(int index, LPCSTR text);
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<UINT> m_buttons;
    UINT m_bitmapId = 0;
};
