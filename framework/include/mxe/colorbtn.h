// A colour button: an owner-drawn push button that acts as a member of a
// radio group. A checked button looks pressed in and is filled with its
// checked colour; a button of a group that takes the keyboard focus checks
// itself, tells its parent as if clicked, and unchecks the other colour
// buttons of its dialog group. Create it with BS_OWNERDRAW.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/controls.h>
#include <mfc/gdi.h>

class MXE_API CColorBtn : public CButton {
    DECLARE_DYNAMIC(CColorBtn)
public:
    CColorBtn();
    ~CColorBtn() override;

    // A checked button becomes a tab stop, an unchecked one stops being
    // one; neither repaints. BM_SETCHECK does the same, BM_GETCHECK answers
    // the state.
    void SetCheck(BOOL check);
    BOOL GetCheck() const;
    // With lightening on (the default) each of red, green and blue is taken
    // half as bright again, at most 255.
    void SetCheckedColor(COLORREF colour);
    COLORREF GetCheckedColor() const { return m_clrChecked; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    BOOL m_bLighten;

protected:
    void OnSettingChange(UINT flags, LPCSTR section);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The system colours every colour button draws with, read again on
    // every construction and settings change.
    static void ReadSystemColours();
    static COLORREF s_clrShadow;
    static COLORREF s_clrDarkShadow;
    static COLORREF s_clrHighlight;
    static COLORREF s_clrFace;
    static COLORREF s_clrFrame;
    static COLORREF s_clrGrayText;
    static COLORREF s_clrText;

    BOOL m_bChecked;
    COLORREF m_clrChecked;
};
