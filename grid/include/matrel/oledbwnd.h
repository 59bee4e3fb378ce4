// The grid as a plain child window: the same grid core as the grid view,
// placed in any parent (a docking bar, a dialog, a pane). It shares the
// view's commands and message handling, without a document: no title to
// decorate, no print commands, no spreadsheet link or title command, no
// column colour command.
//
// A window of the class "COLEDBWnd" that a dialog template (or anything
// else creating by class name) makes gets an object of this class that
// goes with its handle; one made by Create belongs to its owner, which
// destroys and deletes it.
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/matrel.h>
#include <mfc/wnd.h>

class COleDataObject;
class CPrintInfo;
using DROPEFFECT = DWORD;

class MATREL_API COLEDBWnd : public CWnd, public COLEMatrel {
    DECLARE_DYNCREATE(COLEDBWnd)
public:
    COLEDBWnd();
    ~COLEDBWnd() override;

    // Overrides of the window, in its order.
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // The window's own, in this order.
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    // The grid core's initial update.
    virtual void OnInitialUpdate();
    // Every drop-target step goes to the grid core's with the data wrapped
    // for the kit, for the call only.
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
    virtual DROPEFFECT OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);
    virtual DROPEFFECT OnDragScroll(DWORD keyState, CPoint point);

    // Overrides of the grid core.
    BOOL DoLButtonDblClk(UINT flags, CPoint point) override;
    // A window has no title to decorate.
    void ChangeLinkText() override;

    // A child window of the kit's grid class, without text. The caller
    // then calls Initialize.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Scroll bars from the window's styles (or a sharing parent's), then
    // the initial update.
    void Initialize();

    // The class "COLEDBWnd", registered once; answers its name. A failed
    // registration throws the resource exception.
    static LPCSTR RegisterClassA();
    static LPCSTR RegisterClassA(HINSTANCE instance);
    static BOOL UnregisterClassA();
    static BOOL UnregisterClassA(HINSTANCE instance);
    // The window's control id less the first pane id of frames.
    static UINT GetParentTabViewID(const CWnd* wnd);

    // The automation agent's command on the grid core; 1 when carried out.
    LRESULT OnWRStingMsg(WPARAM command, LPARAM);
    // "WR_ST_SVC_MSG_STR", registered when the library loads.
    static UINT WR_ST_SVC_MSG;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnShowWindow(BOOL show, UINT status);
    void OnSettingChange(UINT flags, LPCSTR section);
    void OnSysColorChange();
    void OnContextMenu(CWnd* wnd, CPoint point);

    // The window's commands beside the shared ones.
    void OnColors();
    void OnRowDetails();
    void OnUpdateRowDetails(CCmdUI* cmdUI);
    void OnExcelLink();
    void OnUpdateExcelLink(CCmdUI* cmdUI);
    void OnUpdateShrinkWindow(CCmdUI* cmdUI);
    void OnUpdateSetTitle(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()
};

// The window class's name.
inline constexpr const char* COLEDBWND_CLASS = "COLEDBWnd";
