// The standard controls. Each wrapper only sends messages; the control's
// window class keeps its state on the widget, so a control made from a
// template, by CreateWindowEx or subclassed behaves the same.
#pragma once

#include <mfc/wnd.h>

using LPINT = int*;

class MFC_API CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // The default id suits labels the program does not look up. Give a label its own id if it must
    // be found by GetDlgItem.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class MFC_API CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // Holds the pushed and focus bits besides the check state, so use GetCheck to ask only whether
    // the button is checked.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes the pressed look alone; it neither checks the button nor reports a click. Use
    // SetCheck or Click for those.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    // The low 16 bits of a window's style belong to its class and the high 16 are the general WS_
    // bits. A style of 0x50000003 gives 3.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    void Click() { SendMessage(BM_CLICK); }
    // An owner-drawn button of a class that overrides this draws itself.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    // Owner-draw messages go to the control's parent. This hook gets them back in the control
    // itself, which is how DrawItem can be overridden in a button class instead of in each parent.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class MFC_API CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The limit applies to what the user enters. It does not cut text already there or text set by
    // the program, and 0 asks for the control's largest limit.
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
    void SetLimitText(UINT maxChars) { SendMessage(EM_SETLIMITTEXT, maxChars); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    // Positions count characters and end is one past the last one selected. 0 and -1 select all
    // the text.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // With an empty selection the text goes in at the caret, so setting both ends of the selection
    // to the text's length first makes this an append.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    // Scrolls the caret into view.
    void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    int LineFromChar(int index = -1) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, index)); }
    // Gives the index of the line's first character; -1 means the line with the caret. Subtracting
    // it from the caret's index gives the column.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, line)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
};

class MFC_API CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    // Owner-drawn items of a class that overrides these draw themselves.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Returns the new item's index, or a negative number on failure. In a sorted box the item may
    // land anywhere, so pass this result to SetItemData instead of assuming the last index.
    int AddString(LPCSTR text) { return Int(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    int InsertString(int index, LPCSTR text)
    {
        return Int(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    }
    int DeleteString(UINT index) { return Int(CB_DELETESTRING, index); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return Int(CB_GETCOUNT); }
    int GetCurSel() const { return Int(CB_GETCURSEL); }
    // -1 clears the selection. The parent is not sent CBN_SELCHANGE for a change made this way, so
    // the caller must do whatever its handler would have done.
    int SetCurSel(int index) { return Int(CB_SETCURSEL, static_cast<WPARAM>(index)); }
    // The buffer must hold GetLBTextLen characters and the closing zero; its size is not passed
    // on, so nothing here can limit the copy.
    int GetLBText(int index, LPSTR buffer) const
    {
        return Int(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    }
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const { return Int(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)); }
    // Matches the start of an item's text, while FindStringExact needs the whole text. The search
    // begins after startAfter and wraps round to the top; -1 searches from the first item.
    int FindString(int startAfter, LPCSTR text) const
    {
        return Int(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text));
    }
    int FindStringExact(int startAfter, LPCSTR text) const
    {
        return Int(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text));
    }
    int SelectString(int startAfter, LPCSTR text)
    {
        return Int(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text));
    }
    // Does not go through Int, because item data may be a pointer and a cast to int would lose its
    // upper half in a 64-bit build.
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return Int(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    }
    BOOL LimitText(int maxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxChars))); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    // The edit's selection, -1 as the end: start in the low, end in the high word.
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    BOOL SetEditSel(int start, int end)
    {
        // Each end is packed into 16 bits. 0 and -1 become 0xFFFF0000, which selects all the text.
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
    }
    // -1: the closed box's height, which is the window's; else an item's.
    int GetItemHeight(int index) const { return Int(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)); }
    // The items the open list shows before it scrolls.
    BOOL SetMinVisibleItems(int count)
    {
        return static_cast<BOOL>(SendMessage(CB_SETMINVISIBLE, static_cast<WPARAM>(count)));
    }
    int GetMinVisible() const { return Int(CB_GETMINVISIBLE); }

private:
    // For results that fit an int: counts, indexes and the negative error codes, which keep their
    // sign through the cast. Do not use it for results as wide as a pointer.
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return static_cast<int>(SendMessage(message, wParam, lParam));
    }
};

class MFC_API CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    // Owner-drawn items of a class that overrides these draw themselves.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCSTR text) { return Int(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    int InsertString(int index, LPCSTR text)
    {
        return Int(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    }
    int DeleteString(UINT index) { return Int(LB_DELETESTRING, index); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return Int(LB_GETCOUNT); }
    // Meant for a list with single selection. For one with multiple selection use GetSelCount and
    // GetSelItems.
    int GetCurSel() const { return Int(LB_GETCURSEL); }
    int SetCurSel(int index) { return Int(LB_SETCURSEL, static_cast<WPARAM>(index)); }
    int GetSel(int index) const { return Int(LB_GETSEL, static_cast<WPARAM>(index)); }
    // LB_SETSEL takes the flag in wParam and the index in lParam, unlike the other item messages
    // here. Index -1 applies the flag to all items of a multiple-selection list.
    int SetSel(int index, BOOL select = TRUE) { return Int(LB_SETSEL, select, index); }
    int GetSelCount() const { return Int(LB_GETSELCOUNT); }
    // max is the room in items, counted in ints, and the result is how many were written. Size the
    // array from GetSelCount.
    int GetSelItems(int max, LPINT items) const
    {
        return Int(LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(items));
    }
    int GetText(int index, LPSTR buffer) const
    {
        return Int(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return Int(LB_GETTEXTLEN, static_cast<WPARAM>(index)); }
    int FindString(int startAfter, LPCSTR text) const
    {
        return Int(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text));
    }
    int FindStringExact(int startAfter, LPCSTR text) const
    {
        return Int(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text));
    }
    int SelectString(int startAfter, LPCSTR text)
    {
        return Int(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text));
    }
    // Sent directly for the same reason as in CComboBox: Int would cut a stored pointer.
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return Int(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    }
    // Passes no positions, which asks for the default tab stops. The list needs the
    // LBS_USETABSTOPS style for tabs to be expanded.
    void SetTabStops() { SendMessage(LB_SETTABSTOPS); }
    // Read this before refilling a list and give it to SetTopIndex afterwards to keep the user's
    // scroll position.
    int GetTopIndex() const { return Int(LB_GETTOPINDEX); }
    int SetTopIndex(int index) { return Int(LB_SETTOPINDEX, static_cast<WPARAM>(index)); }

private:
    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return static_cast<int>(SendMessage(message, wParam, lParam));
    }
};
