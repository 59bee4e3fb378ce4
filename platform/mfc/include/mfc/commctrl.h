// The common controls the system uses: list view (report), tree view,
// date-time picker (with the no-date check box) and IP address. Their
// messages, records and notifications have Windows's numbers.
#pragma once

#include <mfc/timevalues.h>
#include <mfc/wnd.h>

using HTREEITEM = struct _TREEITEM*;

// Numbers from 0x1000 up are shared between control classes: 0x1005 is LVM_GETITEMA to a list view
// and DTM_SETFORMATA to a date-time picker. A message sent to a window of the wrong class is
// therefore misread, not rejected by its number.
constexpr UINT LVM_GETITEMCOUNT = 0x1004;
constexpr UINT LVM_DELETEITEM = 0x1008;
constexpr UINT LVM_DELETEALLITEMS = 0x1009;
constexpr UINT LVM_GETNEXTITEM = 0x100C;
constexpr UINT LVM_INSERTITEMA = 0x1007;
constexpr UINT LVM_HITTEST = 0x1012;
constexpr UINT LVM_INSERTCOLUMNA = 0x101B;
constexpr UINT LVM_SETITEMSTATE = 0x102B;
constexpr UINT LVM_GETITEMSTATE = 0x102C;
constexpr UINT LVM_GETITEMTEXTA = 0x102D;
constexpr UINT LVM_SETITEMTEXTA = 0x102E;
constexpr UINT LVM_GETSELECTEDCOUNT = 0x1032;
constexpr UINT LVM_GETSELECTIONMARK = 0x1042;
constexpr UINT LVM_GETITEMA = 0x1005;
constexpr UINT LVM_SETITEMA = 0x1006;
// The LVIF_ bits go into LVITEMA's mask and say which members count. A member filled in without
// its bit is ignored.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr UINT LVS_REPORT = 0x0001;
constexpr UINT LVS_SINGLESEL = 0x0004;
constexpr UINT LVS_SHOWSELALWAYS = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
// Three bits in one value (0x02, 0x04 and 0x08), so test it with & and not ==. A hit with flags
// 0x04 gives 0x04 & 0x0E = 0x04, which is nonzero, though 0x04 is not equal to 0x0E.
constexpr UINT LVHT_ONITEM = 0x000E;
constexpr UINT LVHT_NOWHERE = 0x0001;
// Notification codes are negative numbers kept in an unsigned type, so -101 becomes 0xFFFFFF9B.
// The cast lets it be compared with an unsigned code without a sign mismatch.
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVCFMT_LEFT = 0x0000;

// One record serves both directions. When text is set, pszText is read; when text is fetched,
// pszText is the caller's buffer and cchTextMax its size, counting the closing zero. stateMask
// picks the bits of state that take part.
struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

// What LVN_ITEMCHANGED and NM_DBLCLK carry.
struct NMLISTVIEW {
    // The header comes first so that a handler can read the notification's lParam as an NMHDR,
    // look at the code, and then cast the same pointer to the full record.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare the two states to find what changed. With old state 0x1 and new state 0x3 the row
    // had the focus and has just become selected; testing the new state alone would also react to
    // later changes of a row that was already selected.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using NMITEMACTIVATE = NMLISTVIEW;

constexpr UINT TVM_INSERTITEMA = 0x1100;
constexpr UINT TVM_DELETEITEM = 0x1101;
constexpr UINT TVM_EXPAND = 0x1102;
constexpr UINT TVM_GETCOUNT = 0x1105;
constexpr UINT TVM_SETIMAGELIST = 0x1109;
constexpr UINT TVM_GETNEXTITEM = 0x110A;
constexpr UINT TVM_SELECTITEM = 0x110B;
constexpr UINT TVM_GETITEMA = 0x110C;
constexpr UINT TVM_SETITEMA = 0x110D;
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_PARAM = 0x0004;
// The TVGN_ codes name a relation to a given item. TVGN_ROOT and TVGN_CARET need no starting item,
// which is why GetRootItem and GetSelectedItem pass null.
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-402);
// These handles are markers, not addresses of items, and must not be dereferenced. Going through
// intptr_t extends the sign, so in a 64-bit build TVI_ROOT is 0xFFFFFFFFFFFF0000. They are inline
// const because a reinterpret_cast is not allowed in a constant expression.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));

struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

// hParent gives the branch and hInsertAfter the place among its children: either an existing
// sibling or one of TVI_FIRST, TVI_LAST and TVI_SORT.
struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};

// What TVN_SELCHANGED carries (the action and the old item are left out).
struct NMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};

constexpr UINT DTM_GETSYSTEMTIME = 0x1001;
constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
constexpr UINT DTM_SETFORMATA = 0x1005;
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
// Contains the DTS_UPDOWN bit (0x0009 is 0x0008 with 0x0001), so a plain & test is also nonzero
// for a date picker that merely has DTS_UPDOWN. Compare the masked style with the whole value.
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr LRESULT GDT_ERROR = -1;
constexpr LRESULT GDT_VALID = 0;
constexpr LRESULT GDT_NONE = 1;
constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);

constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
constexpr UINT IPM_SETADDRESS = WM_USER + 101;
constexpr UINT IPM_GETADDRESS = WM_USER + 102;
constexpr UINT IPM_ISBLANK = WM_USER + 105;

class CHeaderCtrl;

class MFC_API CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    // The header of the columns' headings, a window of its own
    // (mfc/headerctrl.h).
    CHeaderCtrl* GetHeaderCtrl() const;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The -1 defaults mean not given, since 0 is a valid width and a valid subitem number.
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertItem(int item, LPCSTR text);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    CString GetItemText(int item, int subItem) const;
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // Rows below the deleted one move up by one. To delete rows 1 and 3, delete 3 first; otherwise
    // the old row 3 has become row 2.
    BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    // The search begins after start, so pass -1 to include row 0 and then pass each result back in
    // until -1 returns. With LVNI_SELECTED this walks the selected rows.
    int GetNextItem(int start, int flags) const
    {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
    }
    // Bits outside mask keep their value. State 0 with mask LVIS_SELECTED deselects the row and
    // leaves its focus alone.
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const
    {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
};

// Items are named by handles, not by positions. The navigation methods are all GetNextItem with a
// different TVGN_ code, so a change there affects each of them.
class MFC_API CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item)
    {
        return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    // TVI_ROOT stands for the whole tree in the delete message, so no walk over the items is
    // needed.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    CString GetItemText(HTREEITEM item) const;
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    // The message takes the relation in wParam and the item in lParam, the reverse of this
    // method's parameters. Null means there is no such item, which ends a walk from GetChildItem
    // through GetNextSiblingItem.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    BOOL SelectItem(HTREEITEM item)
    {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }
    BOOL Expand(HTREEITEM item, UINT code)
    {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    // The void pointer lets any type through unchecked, so the caller must pass what the control
    // expects. The message's result is dropped.
    void SetImageList(void* images, int kind)
    {
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(images));
    }
};

class MFC_API CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // GDT_VALID with the time, or GDT_NONE when the no-date box is clear.
    DWORD GetTime(SYSTEMTIME* time) const
    {
        // Check for GDT_VALID before using the record; with GDT_NONE there is no date to read.
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    BOOL GetTime(COleDateTime& time) const;
    // A null time clears the no-date box (DTS_SHOWNONE).
    BOOL SetTime(const SYSTEMTIME* time)
    {
        // Both parameters come from the same pointer, so the flag and the time cannot disagree.
        return static_cast<BOOL>(
            SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
    }
    BOOL SetTime(const COleDateTime& time);
    // The picture in Windows's letters ("HH:mm", "mm:ss", "yyyy.MM.dd").
    BOOL SetFormat(LPCSTR format)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format)));
    }
};

class MFC_API CIPAddressCtrl : public CWnd {
    DECLARE_DYNAMIC(CIPAddressCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3)
    {
        // The first field goes into the top byte: 192, 168, 1, 10 becomes 0xC0A8010A. The shifts
        // work on int, where a first field of 128 or more reaches the sign bit; the cast to DWORD
        // makes the value unsigned again before it is widened to LPARAM.
        SetAddress(static_cast<DWORD>(f0 << 24 | f1 << 16 | f2 << 8 | f3));
    }
    void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
    // The number of fields that are not blank.
    int GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const;
    int GetAddress(DWORD& address) const
    {
        return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
    }
    void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
    BOOL IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK)); }
};

// The status bar control's styles, messages and text kinds.
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NOMOVEY = 0x0002;
// Equals CCS_TOP and CCS_NOMOVEY together, so compare style & 0x0003 with the whole value. A plain
// & test would take a bar at the top for one at the bottom.
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
constexpr UINT SB_GETRECT = WM_USER + 10;
// The SBT_ kinds lie above the low byte because SB_SETTEXTA carries the part number in that byte:
// part 2 with SBT_POPOUT is 0x0202.
constexpr int SBT_NOBORDERS = 0x0100;
constexpr int SBT_POPOUT = 0x0200;
inline constexpr const char* STATUSCLASSNAMEA = "msctls_statusbar32";

// A status bar of parts, each ending at its right edge (-1: the bar's end).
class MFC_API CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // 1 to 256 parts.
    BOOL SetParts(int count, const int* rights);
    // The number of parts; the first count right edges go to rights.
    int GetParts(int count, int* rights) const;
    BOOL SetText(LPCSTR text, int part, int type = 0);
    CString GetText(int part, int* type = nullptr) const;
    // The part's rectangle in the bar's client area.
    BOOL GetRect(int part, LPRECT rect) const;
    void SetMinHeight(int height);
};
