// The rich-edit control: RTF and plain text streamed in and out through the
// caller's callback, change notification by event mask, read-only, a text
// limit and the selection. Its window classes exist once AfxInitRichEdit
// has run, as a program that uses the control calls it at start-up.
#pragma once

#include <mfc/wnd.h>

constexpr UINT EM_EXGETSEL = 0x0400 + 52;
constexpr UINT EM_EXLIMITTEXT = 0x0400 + 53;
constexpr UINT EM_EXSETSEL = 0x0400 + 55;
constexpr UINT EM_GETEVENTMASK = 0x0400 + 59;
constexpr UINT EM_GETSELTEXT = 0x0400 + 62;
constexpr UINT EM_SETEVENTMASK = 0x0400 + 69;
constexpr UINT EM_STREAMIN = 0x0400 + 73;
constexpr UINT EM_STREAMOUT = 0x0400 + 74;

constexpr int SF_TEXT = 0x0001;
constexpr int SF_RTF = 0x0002;
constexpr int SFF_SELECTION = 0x8000;

constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;

// The control's default text limit in characters.
constexpr LONG kRichEditDefaultLimit = 32767;

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

// Hands the control up to cb bytes (stream-in) or takes cb bytes from it
// (stream-out), telling in *pcb how many; non-zero stops the stream and
// becomes its dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);

struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

// Registers the rich-edit window classes ("RICHEDIT", "RichEdit20A").
MFC_API BOOL AfxInitRichEdit();

class MFC_API CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Stream-in answers the characters read, 0 when the callback failed
    // (the content is then as it was); stream-out the bytes written.
    long StreamIn(int format, EDITSTREAM& es);
    long StreamOut(int format, EDITSTREAM& es);

    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    DWORD SetEventMask(DWORD mask)
    {
        return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask)));
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    void LimitText(long chars = 0) { SendMessage(EM_EXLIMITTEXT, 0, chars); }
    long GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }

    void SetSel(long start, long end);
    void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(long& start, long& end) const;
    void GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    CString GetSelText() const;
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
};
