// The data-bound combo box: a control that lists one column of every row of
// a rowset it gets from a data-binding source (a shared data-source control)
// and keeps its selection and the source's shared current row in step.
// Choosing an item moves the current row; a move made elsewhere selects the
// matching item. A move can also re-filter a second shared data-source
// control (TargetDS) on a key column of the new row, which chains dependent
// lists. The list style allows only list items, with type-ahead; the combo
// style lets the user type freely, with completion from the list.
//
// The control is reached by class id through the class registry (the
// MFDBCombo module registered with vogregsvr), never by linking.
#pragma once

#include <com/bstr.h>
#include <com/dispatch.h>
#include <com/guid.h>
#include <com/variant.h>
#include <oledb/databinding.h>

struct IFontDisp;
using OLE_COLOR = DWORD;

inline constexpr CLSID CLSID_dbCombo = com::MakeGuid("0C698D72-AB49-11D2-B481-0000F81A67F4");
inline constexpr GUID LIBID_MFDBCombo = com::MakeGuid("0C698D64-AB49-11D2-B481-0000F81A67F4");
inline constexpr IID DIID__IDBComboEvents = com::MakeGuid("0C698D73-AB49-11D2-B481-0000F81A67F4");

inline constexpr const char* kDBComboProgId = "MFDBCombo.DBCombo.1";
inline constexpr const char* kDBComboIndependentProgId = "MFDBCombo.DBCombo";

enum dbComboStyles : LONG {
    dbList = 0, // only list items, chosen by type-ahead
    dbCombo = 1, // free text, completed from the list
};

constexpr DISPID DISPID_DBCOMBO_DATASOURCE = 1;
constexpr DISPID DISPID_DBCOMBO_DATAMEMBER = 2;
constexpr DISPID DISPID_DBCOMBO_DATAFIELD = 3;
constexpr DISPID DISPID_DBCOMBO_STYLE = 4;
constexpr DISPID DISPID_DBCOMBO_KEYFIELD = 5;
constexpr DISPID DISPID_DBCOMBO_TARGETDS = 6;
constexpr DISPID DISPID_DBCOMBO_AUTOSELECTDELAY = 7;
// The stock window handle property.
constexpr DISPID DISPID_DBCOMBO_WINDOW = -515;

// Events of _IDBComboEvents.
constexpr DISPID DISPID_DBCOMBO_ONLISTREFRESH = 1;
constexpr DISPID DISPID_DBCOMBO_ONPOSITIONCHANGE = 2;
constexpr DISPID DISPID_DBCOMBO_ONTEXTCHANGE = 3;

// Text is neither read nor written while the container designs the form.
constexpr HRESULT CTL_E_GETNOTSUPPORTED = static_cast<HRESULT>(0x800A018A);
constexpr HRESULT CTL_E_SETNOTSUPPORTED = static_cast<HRESULT>(0x800A017F);

COM_DECLARE_INTERFACE(IDBCombo, "0C698D71-AB49-11D2-B481-0000F81A67F4");
struct IDBCombo : IDispatch {
    STDMETHOD(put_BackColor)(OLE_COLOR pclr) = 0;
    STDMETHOD(get_BackColor)(OLE_COLOR* pclr) = 0;
    // Keeps the given font object itself.
    STDMETHOD(putref_Font)(IFontDisp* pFont) = 0;
    // Keeps a clone of the given font.
    STDMETHOD(put_Font)(IFontDisp* pFont) = 0;
    // The container's font until one is set.
    STDMETHOD(get_Font)(IFontDisp** ppFont) = 0;
    STDMETHOD(put_ForeColor)(OLE_COLOR pclr) = 0;
    STDMETHOD(get_ForeColor)(OLE_COLOR* pclr) = 0;
    STDMETHOD(put_Enabled)(VARIANT_BOOL pbool) = 0;
    STDMETHOD(get_Enabled)(VARIANT_BOOL* pbool) = 0;
    STDMETHOD(get_Window)(LONG* phwnd) = 0;
    // In list style the item equal to the text is selected, or none.
    STDMETHOD(put_Text)(BSTR pstrText) = 0;
    STDMETHOD(get_Text)(BSTR* pstrText) = 0;
    STDMETHOD(get_DataSource)(DataSource** pVal) = 0;
    STDMETHOD(putref_DataSource)(DataSource* pVal) = 0;
    STDMETHOD(get_DataMember)(DataMember* pVal) = 0;
    STDMETHOD(put_DataMember)(DataMember pVal) = 0;
    STDMETHOD(get_DataField)(BSTR* pVal) = 0;
    STDMETHOD(put_DataField)(BSTR pVal) = 0;
    STDMETHOD(get_Style)(dbComboStyles* pVal) = 0;
    STDMETHOD(put_Style)(dbComboStyles pVal) = 0;
    STDMETHOD(get_KeyField)(BSTR* pVal) = 0;
    STDMETHOD(put_KeyField)(BSTR pVal) = 0;
    STDMETHOD(get_TargetDS)(IUnknown** pVal) = 0;
    STDMETHOD(putref_TargetDS)(IUnknown* pVal) = 0;
    // Milliseconds without a key before typed text selects a row; 0 or
    // less: only a choice from the list or the loss of the focus does.
    STDMETHOD(get_AutoSelectDelay)(LONG* pVal) = 0;
    STDMETHOD(put_AutoSelectDelay)(LONG pVal) = 0;

protected:
    ~IDBCombo() = default;
};
