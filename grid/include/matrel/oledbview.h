// The grid as a document view: the kit's view joined with the grid core, so
// that a provider table shows in the frame of a document. The view passes
// every window message to the grid core first, shows the number of shown
// rows in the document's title with the decorations of links, filter and
// alert, keeps the title in workspaces and hands its grid core to the
// automation agent. It holds no data of its own.
//
// The count in the title is "(n) " before the rest of the title; only a
// count of that form is replaced when the count changes and left out of
// the title the user edits, so a title that never had one keeps its text.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/view/gxview.h>
#include <matrel/matrel.h>

class MATREL_API COLEDBView : public CGXView, public COLEMatrel {
    DECLARE_DYNCREATE(COLEDBView)
protected:
    COLEDBView();

public:
    ~COLEDBView() override;

    // Overrides of the window and the view, in their order.
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every drop-target step goes to the grid core's with the data wrapped
    // for the kit, for the call only.
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point) override;
    DROPEFFECT OnDragScroll(DWORD keyState, CPoint point) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    // Binds the grid core to the view and its document, sets the scroll
    // bars for a splitter or a sharing parent, runs the grid core's and the
    // kit's initial update, shares the print device and lines the panes of
    // a splitter up with its first row and column.
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;
    // Up to 65535 pages, the selection too; then the kit's print dialog.
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // Overrides of the grid core.
    BOOL SaveTableDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadTableDefaultInfo(SECPersistentTreeNode* node) override;
    // The grid core's, then "WindowTitle" (the whole title) and, while the
    // count is shown, "DisplayRows"; both answer TRUE.
    BOOL SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadWorkspaceInfo(SECPersistentTreeNode* node) override;
    // A double click on the boundary after a column header sizes that
    // column to its content; every other goes to the kit.
    BOOL DoLButtonDblClk(UINT flags, CPoint point) override;
    // The title up to its first ':', then ":  (Link To: <sources>)" on a
    // link target, ": (Filtered)" and ": (Alert)".
    void ChangeLinkText() override;

    // The grid core's timer, then the count in the title; every timer of
    // the view refreshes it.
    void OnTimer(UINT_PTR id);
    // "Set Title...": the title dialog over the title without its count.
    void OnSetTitle();
    void OnDestroy();
    // Nothing is painted before the grid core's initial update (the
    // not-supported exception, which the window reports once).
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnShowWindow(BOOL show, UINT status);
    void OnSettingChange(UINT flags, LPCSTR section);
    void OnSysColorChange();
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    // Opens the grid core's context menu at the point; from the keyboard
    // (-1, -1) at the centre of the current cell, or of the cells in view
    // when there is none.
    void OnContextMenu(CWnd* wnd, CPoint point);

    // The grid's name on its sheet tab.
    CString GetTabName();
    void SetTabName(CString name);
    // TRUE while the view's frame is an MDI child of the toolkit's template.
    BOOL IsMDIState();
    // The automation agent's command on the grid core; 1 when carried out.
    LRESULT OnWRStingMsg(WPARAM command, LPARAM);
    // "WR_ST_SVC_MSG_STR", registered when the library loads.
    static UINT WR_ST_SVC_MSG;

    // The grid commands (the shared ones are in the library's command
    // table; these are the view's own).
    void OnColors();
    void OnRowDetails();
    void OnUpdateRowDetails(CCmdUI* cmdUI);
    void OnExcelLink();
    void OnUpdateExcelLink(CCmdUI* cmdUI);
    void OnUpdateShrinkWindow(CCmdUI* cmdUI);
    void OnUpdateSetTitle(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    // The view's own step before the grid core's on a message; TRUE when
    // the message needs nothing more.
    BOOL PreGridMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};
