// Owner-drawn controls: a button with BS_OWNERDRAW, a list box with
// LBS_OWNERDRAWFIXED or LBS_OWNERDRAWVARIABLE and a combo box with
// CBS_OWNERDRAWFIXED or CBS_OWNERDRAWVARIABLE show only what their owner
// draws for WM_DRAWITEM (and, for items, measures for WM_MEASUREITEM). The
// owner passes the records on to the control first, so a control class's
// DrawItem or its ON_WM_DRAWITEM_REFLECT entry draws itself.
#pragma once

#include <mfc/cmdtarget.h>
#include <mfc/gdi.h>

constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;

constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;

constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};

#define ON_WM_DRAWITEM_REFLECT()                                                                                       \
    {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                            \
         AFX_THIS(t)->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));                                          \
         return TRUE;                                                                                                  \
     }},
#define ON_WM_MEASUREITEM_REFLECT()                                                                                    \
    {WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                         \
         AFX_THIS(t)->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));                                    \
         return TRUE;                                                                                                  \
     }},
