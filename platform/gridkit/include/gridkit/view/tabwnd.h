// The kit's tab window: sheets (grid windows, mostly) under tabs with
// their names. Before the user changes the tab the active sheet is asked
// (1936) and the new one may refuse (1938); the new sheet is told (1937).
#pragma once

#include <gridkit/gridkit_export.h>
#include <memory>
#include <mfc/wnd.h>
#include <vector>

inline constexpr const char* GX_TABWND_CLASS = "CGXTabWnd";

// The messages a tab window sends its sheets.
inline constexpr UINT WM_GX_NEEDCHANGETAB = 1936; // nonzero keeps the active sheet
inline constexpr UINT WM_GX_CHANGEDTAB = 1937; // the sheet became active
inline constexpr UINT WM_GX_CANACTIVATE = 1938; // nonzero refuses the sheet's activation
inline constexpr UINT WM_GX_MOVERECORD = 1955;
inline constexpr UINT WM_GX_LOCKRESIZE = 1995;

class GRIDKIT_API CGXTabWnd : public CWnd {
    DECLARE_DYNCREATE(CGXTabWnd)
public:
    CGXTabWnd();
    ~CGXTabWnd() override;

    BOOL Create(CWnd* parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
    // Creates a sheet of the class (a CWnd with a default constructor and
    // a window class of its own, or the kit's grid window) under a new tab;
    // the tab window owns it. The first sheet becomes the active one.
    CWnd* CreateSheet(CRuntimeClass* sheetClass, LPCSTR name, LPCSTR windowClass = nullptr);
    // The same for a window object of the caller's, which the caller keeps:
    // removing its tab hides it, and the caller destroys it afterwards.
    CWnd* AttachSheet(CWnd* sheet, LPCSTR name, LPCSTR windowClass = nullptr);
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    CWnd* GetSheet(int index) const;
    CString GetSheetName(int index) const;
    BOOL SetSheetName(int index, LPCSTR name);
    int GetActiveSheet() const;
    // Makes a sheet active as the user's click would, with its messages;
    // FALSE when the active or the new sheet refused.
    BOOL ActivateSheet(int index);
    // Destroys the sheet (one the tab window owns) and its tab.
    BOOL RemoveTab(int index);
    // The control id the next sheet gets.
    UINT GetNextId() const { return m_nNextId; }

    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override;

private:
    CWnd* AddSheet(CWnd* wnd, bool owned, LPCSTR name, LPCSTR windowClass);
    // Asks and tells the sheets around a change from the active tab.
    BOOL ChangeTo(int from, int to);
    struct Sheet;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    UINT m_nNextId;
    CString m_pendingName;
    bool m_bChanging = false;
    friend struct TabWndAccess;
};
