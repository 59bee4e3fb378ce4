// The standard and common control classes: each kind's file registers its
// window class; the helpers their default procedures share.
#pragma once

#include <algorithm>
#include <cstring>
#include <mfc/wnd.h>

class QHeaderView;
class QWidget;

namespace afx {

void RegisterStaticKind();
void RegisterButtonKind();
void RegisterEditKind();
void RegisterComboBoxKind();
void RegisterListBoxKind();
void RegisterListViewKind();
void RegisterTreeViewKind();
void RegisterDateTimeKind();
void RegisterIpAddressKind();
void RegisterStatusBarKind();
void RegisterToolTipKind();
void RegisterHeaderKind();
void RegisterToolBarKind();

// A bar along its parent's whole width, at its bottom or top, height high,
// unless its style says otherwise (CCS_NOPARENTALIGN, CCS_NORESIZE).
void AlignToParentEdge(HWND hwnd, QWidget* bar, int height, bool bottom);

// Sends the header window's clicks and width changes to its parent.
void WatchHeader(HWND hwnd, QHeaderView* header);

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// An edit's WM_GETDLGCODE: what is typed is its own, and a multi-line edit
// that wants Enter keeps it from the default button.
inline UINT EditDialogCode(HWND hwnd, LPARAM lParam)
{
    UINT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    DWORD style = StyleOf(hwnd);
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (style & ES_MULTILINE) &&
        (style & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
    return code;
}

// WM_GETDLGCODE of a list, a tree or a picker: letters find or change its
// items, arrows move in it; neither is a dialog's mnemonic or navigation.
constexpr UINT kItemsDialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;

// The text a message's lParam points at; none reads as empty.
inline LPCSTR TextArg(LPARAM lParam) { return lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; }

// WM_GETTEXT into the caller's buffer, as many bytes as fit.
inline LRESULT CopyText(const CString& text, WPARAM size, LPARAM buffer)
{
    if (size == 0 || buffer == 0)
        return 0;
    size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size) - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.GetString(), n);
    reinterpret_cast<char*>(buffer)[n] = '\0';
    return static_cast<LRESULT>(n);
}

// A text into a buffer of size bytes a structure names.
inline void CopyOut(const CString& text, LPSTR buffer, int size)
{
    if (size > 0)
        CopyText(text, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
}

} // namespace afx
