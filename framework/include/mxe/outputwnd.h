// The Output window: a docked bar of pages under tabs. The framework's page
// is "Results", where every reply, error and progress text of the
// workstation is appended; the program may add pages of its own.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/controls.h>
#include <mfc/gdi.h>
#include <toolkit/control_bar.h>
#include <toolkit/tab_wnd.h>

// The Results page's context menu, and its help identifier.
constexpr UINT IDR_MXE_RESULTS_MENU = 260;

class MXE_API COutputWnd : public SECControlBar {
    DECLARE_DYNAMIC(COutputWnd)
public:
    COutputWnd();
    ~COutputWnd() override;

    // The bar, then its tab window over the whole bar; FALSE when either
    // cannot be made.
    BOOL Create(CWnd* parent, LPCSTR title, DWORD style, DWORD exStyle, UINT id);

    SECTabWnd& GetTabWnd() { return m_tabs; }
    // Makes the page's tab the active one and gives the focus back to the
    // window that had it, so a new result never takes it from the user.
    void GotoTab(CWnd* page);
    // The page of the active tab, null while there is none.
    CWnd* GetActiveTab() const;

    // Ctrl+Page Down and Ctrl+Page Up step through the pages; Escape stays
    // here.
    BOOL PreTranslateMessage(MSG* msg) override;
    // Help on the bar is the active page's: its context help identifier
    // over the platform's base of resource help identifiers.
    LRESULT OnHelpHitTest(WPARAM, LPARAM);
    LRESULT OnCommandHelp(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    DWORD ActivePageHelpId() const;
    SECTabWnd m_tabs;
};

// The Results page: a read-only multi-line edit that keeps the newest text
// in view and drops its oldest whole lines when it is full.
class MXE_API CHistoryEdit : public CEdit {
    DECLARE_DYNAMIC(CHistoryEdit)
public:
    CHistoryEdit();
    ~CHistoryEdit() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Appends the text as a line of its own; nothing before the page has a
    // window.
    void AddString(const char* text);

    void OnEditCopy();
    void OnEditSelectAll();
    void OnEditClear();
    void OnUpdateEditCopy(CCmdUI* cmdUI);
    void OnUpdateNeedsText(CCmdUI* cmdUI);
    void OnContextMenu(CWnd* wnd, CPoint point);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);

    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brush;
};
