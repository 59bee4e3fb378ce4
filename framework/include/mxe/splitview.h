// Views that hold a splitter: a plain one whose derived class makes the
// panes, and a two-pane grid view with a status bar that keeps both panes'
// layouts and the split as its table's default.
#pragma once

#include <MXE/MXE_export.h>
#include <matrel/contextlink.h>
#include <mxe/saveload.h>

#include <mfc/commctrl.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/splitter.h>

class COLEMatrel;

class MXE_API CMXESplitView : public CView {
    DECLARE_DYNCREATE(CMXESplitView)
protected:
    CMXESplitView();

public:
    ~CMXESplitView() override;

    // Keeps the context and its document for the panes, then creates the
    // window.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                LPVOID context = nullptr) override;
    void OnDraw(CDC* dc) override;
    // Makes the panes as the view is created; FALSE fails the creation.
    virtual BOOL DoCreatePanes(CREATESTRUCT* cs);

    int OnCreate(LPCREATESTRUCT cs);
    // The splitter's border lies outside the view.
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

protected:
    CCreateContext* m_pContext;
    CDocument* m_pContextDocument;
    CSplitterWnd m_wndSplitter;
};

class MXE_API CMXE2PaneView : public CMXESplitView, public CSaveLoad, public CContextLink {
    DECLARE_DYNCREATE(CMXE2PaneView)
public:
    CMXE2PaneView();
    ~CMXE2PaneView() override;

    // The template's default (the user's, else the application's); without
    // one the view is split in the middle with the left pane active.
    void OnInitialUpdate() override;
    // Every pane's grid redrawn whole.
    void OnDraw(CDC* dc) override;
    BOOL DoCreatePanes(CREATESTRUCT* cs) override;
    // The frame's placement (while kept) and the split.
    virtual BOOL DoLoadInfo(SECPersistentTreeNode* node);
    virtual BOOL DoSaveInfo(SECPersistentTreeNode* node, SECPTNFactory& factory);
    // The panes' classes: grid views (COLEDBView or derived).
    virtual CRuntimeClass* GetRightPaneClass();
    virtual CRuntimeClass* GetLeftPaneClass();
    virtual BOOL OnCreateStatusBar();

    // The status bar's first part ends at x, the second at the bar's end.
    void SetStatusBarParts(int x);

    // "Left" and "Right" hold the panes' parts.
    BOOL SaveDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadDefaultInfo(SECPersistentTreeNode* node) override;
    BOOL SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadWorkspaceInfo(SECPersistentTreeNode* node) override;

    // The view never links.
    void ChangeLinkText() override;
    void OnLinkNotify(CClipBoardOb& record) override;
    void NotifyTargets() override;
    void GetLinkKeyNames(CStringArray& names) override;
    void GetLinkColNames(CStringArray& names) override;

    void OnSize(UINT type, int cx, int cy);
    // Stores the user's default first.
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

protected:
    COLEMatrel* LeftGrid() const;
    COLEMatrel* RightGrid() const;

    CStatusBarCtrl m_wndStatusBar;
    CWnd* m_pLeftPane;
    CWnd* m_pRightPane;
    BOOL m_bHasStatusBar;
    int m_nLeftColWidth;
    int m_nFirstRowHeight;

private:
    // Half the splitter to the left pane, at least 100 pixels, once the
    // splitter has a width.
    void SplitInTheMiddle();
    BOOL m_bSplitInTheMiddle;
};
