// Property sheets: pages are child dialogs from templates on the tabs of a
// sheet, made the first time they are shown; the sheet runs modally or as a
// modeless or child window.
#pragma once

#include <mfc/dialog.h>
#include <vector>

constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
constexpr UINT TCM_GETITEMCOUNT = 0x1304;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;

class CPropertySheet;

class MFC_API CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
};

class MFC_API CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    // The page becomes the shown one; FALSE keeps the old page.
    virtual BOOL OnSetActive();
    // Leaving the page validates it; FALSE keeps it shown.
    virtual BOOL OnKillActive();
    // Apply and OK: the page's values are final.
    virtual BOOL OnApply();
    void OnOK() override;
    void OnCancel() override;
    virtual void OnReset();
    // Enables the sheet's Apply button while a page has changes.
    void SetModified(BOOL changed = TRUE);
    BOOL IsPageModified() const { return m_bModified; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString GetCaption() const;

protected:
    // The tab's text, when not empty, in place of the caption string's.
    CString m_strCaption;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption;
    BOOL m_bModified = FALSE;
};

class MFC_API CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(LPCSTR caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);
    DWORD m_dwFlags = 0; // PSH_NOAPPLYNOW

    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Makes the page (the first time) and shows it; FALSE when the current
    // page refuses to be left or the new one to be shown.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCSTR title);

    virtual INT_PTR DoModal();
    // Modeless, without OK, Cancel and Apply buttons; with WS_CHILD in style
    // a child of parent (the default style is a popup window with a caption).
    BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
    void EndDialog(int result);
    // Whether a page has changes Apply would commit.
    BOOL IsModified() const;
    void PageModified();
    // Runs OnKillActive on the shown page and OnApply on every made page.
    BOOL Apply();

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The sheet's keys are a dialog's: Enter and Escape that a page leaves
    // press OK and Cancel, Alt with a letter its buttons; Ctrl+Tab and
    // Ctrl+Page Down (Ctrl+Shift+Tab, Ctrl+Page Up) turn the pages.
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnOK();
    void OnCancel();
    void OnApplyNow();
    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeWindow(CWnd* parent, DWORD style, bool buttons);
    BOOL ShowPage(int index);
    // To the next page (or the one before), round; FALSE when there is
    // none or the shown page refuses to be left.
    BOOL TurnPage(bool back);
    CString m_strCaption;
    CWnd* m_pParentWnd;
    UINT m_nStartPage;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    BOOL m_bEnded = FALSE;
    HWND m_hTab = nullptr;
    CPropertyPage* m_placing = nullptr;
    bool m_bButtons = false;
};
