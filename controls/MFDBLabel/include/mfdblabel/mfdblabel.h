// The data-bound label: a windowless control that shows one column
// (DataField) of the current row of a data source (in practice a Tessaron
// bound through DataSource) as a single line of text and follows every move
// of that shared row; without a source it shows its Caption. It draws a flat
// or sunken frame, its colours, its font and an alignment.
//
// The control is reached by class id through the class registry (the
// MFDBLabel module registered with vogregsvr), never by linking.
#pragma once

#include <com/bstr.h>
#include <com/dispatch.h>
#include <com/guid.h>

struct IFontDisp;
struct DataSource;
using OLE_COLOR = DWORD;

inline constexpr CLSID CLSID_DBLabel = com::MakeGuid("04B1E4AF-BFBD-11D2-B495-0000F81A67F4");
inline constexpr GUID LIBID_MFDBLabel = com::MakeGuid("04B1E4A2-BFBD-11D2-B495-0000F81A67F4");
inline constexpr IID DIID__IDBLabelEvents = com::MakeGuid("04B1E4B0-BFBD-11D2-B495-0000F81A67F4");

inline constexpr const char* kDBLabelProgId = "MFDBLabel.DBLabel.1";
inline constexpr const char* kDBLabelIndependentProgId = "MFDBLabel.DBLabel";

enum BorderStyleConstants : LONG {
    mfdbNoBorder = 0,
    mfdbFlatBorder = 1,
    mfdb3DBorder = 2,
};

enum AlignConstants : LONG {
    mfdbAlignLeft = 0,
    mfdbAlignRight = 1,
    mfdbAlignCenter = 2,
};

constexpr DISPID DISPID_DBLABEL_BACKCOLOR = -501;
constexpr DISPID DISPID_DBLABEL_BORDERSTYLE = -504;
constexpr DISPID DISPID_DBLABEL_FONT = -512;
constexpr DISPID DISPID_DBLABEL_FORECOLOR = -513;
constexpr DISPID DISPID_DBLABEL_CAPTION = -518;
constexpr DISPID DISPID_DBLABEL_ALIGN = 1;
constexpr DISPID DISPID_DBLABEL_DATASOURCE = 2;
constexpr DISPID DISPID_DBLABEL_DATAMEMBER = 3;
constexpr DISPID DISPID_DBLABEL_DATAFIELD = 4;

// The one event of _IDBLabelEvents: the shown text changed with the bound
// field (setting Caption raises nothing).
constexpr DISPID DISPID_DBLABEL_ONCHANGE = 1;

COM_DECLARE_INTERFACE(IDBLabel, "04B1E4AE-BFBD-11D2-B495-0000F81A67F4");
struct IDBLabel : IDispatch {
    // A sink refusing the edit leaves the colour (S_FALSE).
    STDMETHOD(put_BackColor)(OLE_COLOR pclr) = 0;
    STDMETHOD(get_BackColor)(OLE_COLOR* pclr) = 0;
    // Any value is kept; only 1 and 2 draw a frame.
    STDMETHOD(put_BorderStyle)(BorderStyleConstants pstyle) = 0;
    STDMETHOD(get_BorderStyle)(BorderStyleConstants* pstyle) = 0;
    STDMETHOD(putref_Font)(IFontDisp* ppFont) = 0;
    // Until one is given, a copy of the container's font.
    STDMETHOD(get_Font)(IFontDisp** ppFont) = 0;
    STDMETHOD(put_ForeColor)(OLE_COLOR pclr) = 0;
    STDMETHOD(get_ForeColor)(OLE_COLOR* pclr) = 0;
    // Shown until the bound row next moves.
    STDMETHOD(put_Caption)(BSTR pstrCaption) = 0;
    // What the label shows.
    STDMETHOD(get_Caption)(BSTR* pstrCaption) = 0;
    STDMETHOD(get_Align)(AlignConstants* pVal) = 0;
    // Any value is kept; 1 is right, any other but 0 centred.
    STDMETHOD(put_Align)(AlignConstants pVal) = 0;
    STDMETHOD(get_DataSource)(DataSource** pVal) = 0;
    STDMETHOD(putref_DataSource)(DataSource* pVal) = 0;
    STDMETHOD(get_DataMember)(BSTR* pVal) = 0;
    STDMETHOD(put_DataMember)(BSTR pVal) = 0;
    STDMETHOD(get_DataField)(BSTR* pVal) = 0;
    STDMETHOD(put_DataField)(BSTR pVal) = 0;

protected:
    ~IDBLabel() = default;
};
