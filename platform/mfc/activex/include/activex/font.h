// The standard font object (CLSID_StdFont): a font's attributes behind IFont
// and IFontDisp, with the HFONT of a core CFont made from them, property
// notifications on every change, and a stream of its own (font.cpp says how
// it is laid out). Controls make one with OleCreateFontIndirect; a control's
// persisted Font is created by class id, which AfxEnableControlContainer
// registers in the process as the platform has it registered.
#pragma once

#include <activex/activex_export.h>
#include <com/com.h>
#include <com/connection.h>
#include <mfc/gdi.h>

inline constexpr CLSID CLSID_StdFont = com::MakeGuid("0BE35203-8F91-11CE-9DE3-00AA004BB851");

constexpr DISPID DISPID_FONT_NAME = 0;
constexpr DISPID DISPID_FONT_SIZE = 2;
constexpr DISPID DISPID_FONT_BOLD = 3;
constexpr DISPID DISPID_FONT_ITALIC = 4;
constexpr DISPID DISPID_FONT_UNDER = 5;
constexpr DISPID DISPID_FONT_STRIKE = 6;
constexpr DISPID DISPID_FONT_WEIGHT = 7;
constexpr DISPID DISPID_FONT_CHARSET = 8;

struct FONTDESC {
    UINT cbSizeofstruct;
    LPOLESTR lpstrName;
    CY cySize; // points, in ten-thousandths
    SHORT sWeight;
    SHORT sCharset;
    BOOL fItalic;
    BOOL fUnderline;
    BOOL fStrikethrough;
};

COM_DECLARE_INTERFACE(IFont, "BEF6E002-A874-101A-8BBA-00AA00300CAB");
struct IFont : IUnknown {
    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(put_Name)(BSTR name) = 0;
    STDMETHOD(get_Size)(CY* size) = 0;
    STDMETHOD(put_Size)(CY size) = 0;
    STDMETHOD(get_Bold)(BOOL* bold) = 0;
    STDMETHOD(put_Bold)(BOOL bold) = 0;
    STDMETHOD(get_Italic)(BOOL* italic) = 0;
    STDMETHOD(put_Italic)(BOOL italic) = 0;
    STDMETHOD(get_Underline)(BOOL* underline) = 0;
    STDMETHOD(put_Underline)(BOOL underline) = 0;
    STDMETHOD(get_Strikethrough)(BOOL* strikethrough) = 0;
    STDMETHOD(put_Strikethrough)(BOOL strikethrough) = 0;
    STDMETHOD(get_Weight)(SHORT* weight) = 0;
    STDMETHOD(put_Weight)(SHORT weight) = 0;
    STDMETHOD(get_Charset)(SHORT* charset) = 0;
    STDMETHOD(put_Charset)(SHORT charset) = 0;
    // Valid while the font object lives and its attributes stay.
    STDMETHOD(get_hFont)(HFONT* font) = 0;
    STDMETHOD(Clone)(IFont** font) = 0;
    // S_OK when every attribute is the same, else S_FALSE.
    STDMETHOD(IsEqual)(IFont* other) = 0;

protected:
    ~IFont() = default;
};

// The font's attributes as Automation properties (the DISPID_FONT_* above).
COM_DECLARE_INTERFACE(IFontDisp, "BEF6E003-A874-101A-8BBA-00AA00300CAB");
struct IFontDisp : IDispatch {
protected:
    ~IFontDisp() = default;
};

ACTIVEX_API HRESULT OleCreateFontIndirect(FONTDESC* description, REFIID iid, void** font);

namespace activex {

// Registers the standard font's class object in the process, once, until
// the process ends; AfxEnableControlContainer calls it.
ACTIVEX_API HRESULT RegisterStandardFont();

} // namespace activex
