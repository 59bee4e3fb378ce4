// The shared data-source control: an invisible control that opens one table
// of an OLE DB provider over the process's one shared session, wraps the
// rowset in a row position object whose current row every bound consumer
// shares, and filters it by a column, a comparison and a list of values.
// Consumers bind through DataSource (oledb/databinding.h) or the Rowset
// property and hear of a dropped rowset through OnRowsetChange and
// dataMemberChanged, of a moved row through OnPositionChange.
//
// The control is reached by class id through the class registry (the
// Tessaron module registered with vogregsvr), never by linking.
#pragma once

#include <com/bstr.h>
#include <com/dispatch.h>
#include <com/guid.h>
#include <com/variant.h>

inline constexpr CLSID CLSID_Tessaron = com::MakeGuid("DAEFD201-8EFE-11D2-B46C-0000F81A67F4");
inline constexpr GUID LIBID_Tessaron = com::MakeGuid("DAEFD1F4-8EFE-11D2-B46C-0000F81A67F4");
inline constexpr IID DIID__ITessaronEvents = com::MakeGuid("413AD4B0-BC97-11D2-B494-0000F81A67F4");

inline constexpr const char* kTessaronProgId = "Tessaron.Tessaron.1";
inline constexpr const char* kTessaronIndependentProgId = "Tessaron.Tessaron";

// The property page of every property of the control, which a design-time
// container shows.
inline constexpr CLSID CLSID_TessaronPropPage = com::MakeGuid("DAEFD202-8EFE-11D2-B46C-0000F81A67F4");
inline constexpr const char* kPropPageProgId = "Tessaron.TessaronPropPage.1";
inline constexpr const char* kPropPageIndependentProgId = "Tessaron.TessaronPropPage";

// The comparison of the filter; the values go to the provider unchanged.
enum dbCompareOps : LONG {
    dbCompareLT = 0,
    dbCompareLE = 1,
    dbCompareEQ = 2,
    dbCompareGE = 3,
    dbCompareGT = 4,
    dbCompareBeginsWith = 5,
    dbCompareContains = 6,
    dbCompareNE = 7,
    dbCompareIgnore = 8, // no filter
};

constexpr DISPID DISPID_TESSARON_CONNECT = 1;
constexpr DISPID DISPID_TESSARON_DISCONNECT = 2;
constexpr DISPID DISPID_TESSARON_TABLE = 3;
constexpr DISPID DISPID_TESSARON_DATAPROVIDER = 4;
constexpr DISPID DISPID_TESSARON_ROWSET = 5;
constexpr DISPID DISPID_TESSARON_FILTERVALUE = 6;
constexpr DISPID DISPID_TESSARON_FILTERCOLUMN = 7;
constexpr DISPID DISPID_TESSARON_COMPAREOP = 8;
constexpr DISPID DISPID_TESSARON_CLEARFILTER = 9;
constexpr DISPID DISPID_TESSARON_ADDFILTER = 10;
constexpr DISPID DISPID_TESSARON_APPLYFILTER = 11;
constexpr DISPID DISPID_TESSARON_VALUE = 12;
constexpr DISPID DISPID_TESSARON_FIND = 13;

// Events of _ITessaronEvents.
constexpr DISPID DISPID_TESSARON_ONROWSETCHANGE = 1;
constexpr DISPID DISPID_TESSARON_ONPOSITIONCHANGE = 2;

COM_DECLARE_INTERFACE(ITessaron, "DAEFD200-8EFE-11D2-B46C-0000F81A67F4");
struct ITessaron : IDispatch {
    // E_UNEXPECTED when a data source is set already.
    STDMETHOD(Connect)(BSTR bstrConnection) = 0;
    // E_UNEXPECTED when none is set.
    STDMETHOD(Disconnect)() = 0;
    STDMETHOD(get_Table)(BSTR* pVal) = 0;
    STDMETHOD(put_Table)(BSTR pVal) = 0;
    STDMETHOD(get_DataProvider)(IUnknown** pVal) = 0;
    // Every instance of the process follows: NULL disconnects them all.
    STDMETHOD(putref_DataProvider)(IUnknown* pVal) = 0;
    // The row position object, the rowset opened first when none is.
    STDMETHOD(get_Rowset)(IUnknown** pVal) = 0;
    // A rowset, or a row position object, to use as it is.
    STDMETHOD(putref_Rowset)(IUnknown* pVal) = 0;
    STDMETHOD(get_FilterValue)(BSTR* pVal) = 0;
    STDMETHOD(put_FilterValue)(BSTR pVal) = 0;
    STDMETHOD(get_FilterColumn)(BSTR* pVal) = 0;
    STDMETHOD(put_FilterColumn)(BSTR pVal) = 0;
    STDMETHOD(get_CompareOp)(dbCompareOps* pVal) = 0;
    STDMETHOD(put_CompareOp)(dbCompareOps pVal) = 0;
    // The filter values change nothing until ApplyFilter.
    STDMETHOD(ClearFilter)() = 0;
    STDMETHOD(AddFilter)(VARIANT val) = 0;
    STDMETHOD(ApplyFilter)() = 0;
    // The field of the current row as text; null without a current row.
    STDMETHOD(get_Value)(BSTR fieldName, BSTR* pVal) = 0;
    // Moves the current row to the first (or, with findNext, the next) row
    // whose field equals Value; VARIANT_FALSE and no move when none does.
    STDMETHOD(Find)(BSTR fieldName, BSTR Value, VARIANT_BOOL findNext, VARIANT_BOOL* pRetval) = 0;

protected:
    ~ITessaron() = default;
};
