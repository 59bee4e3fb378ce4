// The toolkit's customisable tool bar: a dockable control bar holding a row
// of command buttons whose pictures come from the toolbar manager's bitmap
// manager (so a bar may mix buttons of several toolbar resources), whose tips
// are asked of the frame (TTN_NEEDTEXT, ANSI and then wide) when a tip is
// about to show, and whose buttons the user may change. A click sends the
// button's command to the frame; the idle pass enables and checks the
// buttons through CCmdUI. The bar is made by the manager and deletes itself
// when its window goes.
#pragma once

#include <toolkit/bmp_menu.h>
#include <toolkit/control_bar.h>
#include <toolkit/toolkit_export.h>
#include <vector>

class QMimeData;
class QPoint;
class QToolBar;
class SECToolBarManager;

class TOOLKIT_API SECCustomToolBar : public SECControlBar {
    DECLARE_DYNAMIC(SECCustomToolBar)
public:
    SECCustomToolBar();
    ~SECCustomToolBar() override;

    // Made in the frame, hidden until shown, docking on the sides of
    // alignment (CBRS_ALIGN_*).
    BOOL CreateToolBar(CFrameWnd* frame, LPCSTR title, UINT id, DWORD alignment, DWORD exStyle,
                       SECToolBarManager* manager);

    // The buttons by command id, 0 for a separator.
    BOOL SetButtons(const UINT* ids, int count);
    const std::vector<UINT>& GetButtons() const { return m_buttons; }
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    // A button inserted before index (at the end when index is out of
    // range), and the button at index taken away.
    BOOL InsertButton(int index, UINT id);
    BOOL RemoveButton(int index);

    // A button dragged onto the bar (the drag's data made by
    // ButtonDragData) is dropped before the button at the point of the row
    // of buttons, else last. While the manager customises, the bar's own
    // buttons are dragged too (fromBar, fromIndex): one dropped within its
    // bar moves there (withinBar), one dropped on another bar or nowhere
    // leaves its bar when the drag ends (EndButtonDrag, keep FALSE); the
    // bar's buttons change just after the drag's end.
    static QMimeData* ButtonDragData(UINT id, UINT fromBar = 0, int fromIndex = -1);
    BOOL DropButton(const QMimeData& data, const QPoint& at, BOOL* withinBar = nullptr);
    void EndButtonDrag(int index, UINT id, BOOL keep);
    // Set by the manager while the tool bars are customised.
    void SetCustomizing(BOOL customizing) { m_bCustomizing = customizing; }
    BOOL IsCustomizing() const { return m_bCustomizing; }

    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR title);
    // The kind of record the bar's state is written in (bar_info.h).
    DWORD GetBarKind() const { return m_dwBarKind; }
    void SetBarKind(DWORD kind) { m_dwBarKind = kind; }

    // How the buttons look: flat until pointed at (the cool look), pictures
    // twice the size (large buttons), and whether tips show.
    void SetLook(BOOL cool, BOOL large, BOOL tips);
    BOOL HasCoolLook() const { return m_bCool; }
    BOOL HasLargeButtons() const { return m_bLarge; }
    BOOL ShowsToolTips() const { return m_bTips; }

    // The tip of the button, as a tip about to show asks it of the frame.
    CString GetButtonTip(UINT id) const;
    // The row of buttons, for a test or a page that shows the bar.
    QToolBar* GetToolsWidget() const;

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
    void PostNcDestroy() override;

private:
    void Rebuild();
    // Docked, the bar is no longer along its side than its buttons, so that
    // bars of one line stand side by side rather than share the line.
    void FitDock();
    std::vector<UINT> m_buttons;
    CString m_strTitle;
    SECToolBarManager* m_pManager = nullptr;
    DWORD m_dwBarKind = 0;
    BOOL m_bCool = FALSE;
    BOOL m_bLarge = FALSE;
    BOOL m_bTips = TRUE;
    BOOL m_bCustomizing = FALSE;
    // Where the bar's own dragged button goes when its drag ends, -1 none.
    int m_nPendingMove = -1;
};
