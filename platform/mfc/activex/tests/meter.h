// A small control for the tests: a dual interface typed by a constant table,
// a persisted property list with a raw entry, an event dispinterface and
// property notifications.
#pragma once

#include <activex/events.h>
#include <activex/persist_impl.h>

#include <cstring>
#include <com/atl.h>
#include <com/atl/typed_dispatch.h>
#include <com/typeinfo.h>

COM_DECLARE_INTERFACE(IMeter, "3E5A9C10-7B2D-4F1E-9A8B-6C5D4E3F2A10");
inline constexpr IID DIID__MeterEvents = com::MakeGuid("3E5A9C11-7B2D-4F1E-9A8B-6C5D4E3F2A10");
inline constexpr CLSID CLSID_Meter = com::MakeGuid("3E5A9C12-7B2D-4F1E-9A8B-6C5D4E3F2A10");

// Adds nothing to IDispatch; Level and Label are reached by dispid. The protected destructor keeps
// callers from deleting the control through this pointer.
struct IMeter : IDispatch {
protected:
    ~IMeter() = default;
};

// Level and the full event can both be 1 because they belong to different interfaces.
constexpr DISPID DISPID_METER_LEVEL = 1;
constexpr DISPID DISPID_METER_LABEL = 2;
constexpr DISPID DISPID_METER_ONFULL = 1;

namespace meter_types {
inline constexpr com::ParamDesc level[] = {{u"pVal", VT_I4}};
inline constexpr com::ParamDesc label[] = {{u"pVal", VT_BSTR}};
// InvokeMember relies on this table holding only getters and plain setters: it treats a row that
// is not a put as a get.
inline constexpr com::FuncDesc members[] = {
    {DISPID_METER_LEVEL, com::INVOKE_PROPERTYGET, u"Level", u"property Level", {}, VT_I4},
    {DISPID_METER_LEVEL, com::INVOKE_PROPERTYPUT, u"Level", u"property Level", level, VT_EMPTY},
    {DISPID_METER_LABEL, com::INVOKE_PROPERTYGET, u"Label", u"property Label", {}, VT_BSTR},
    {DISPID_METER_LABEL, com::INVOKE_PROPERTYPUT, u"Label", u"property Label", label, VT_EMPTY},
};
inline constexpr com::InterfaceDesc meter{u"IMeter", &IID_IMeter, true, u"Meter Interface", members};
// The raw entry has no dispid and a size of 4, which must stay equal to the size of the width
// field that GetRaw and SetRaw copy.
inline constexpr com::PersistedProperty persisted[] = {
    {u"_cx", DISPID_UNKNOWN, VT_EMPTY, 4, nullptr, nullptr},
    {u"Level", DISPID_METER_LEVEL, VT_I4, 0, nullptr, nullptr},
    {u"Label", DISPID_METER_LABEL, VT_BSTR, 0, nullptr, nullptr},
};
// The event slot is null, so the class description names no event interface; sinks find the events
// through the connection point map.
inline constexpr com::CoclassDesc meterClass{u"Meter", &CLSID_Meter, u"Meter Control", &meter, nullptr, persisted};
} // namespace meter_types

class CMeter : public CComObjectRootEx<CComSingleThreadModel>,
               public IDispatchTypeImpl<CMeter, IMeter, &meter_types::meter>,
               public IConnectionPointContainerImpl<CMeter>,
               public IConnectionPointImpl<CMeter, &DIID__MeterEvents>,
               public IConnectionPointImpl<CMeter, &IID_IPropertyNotifySink>,
               public IPersistStreamInitImpl<CMeter, &meter_types::meterClass>,
               public IPersistStorageImpl<CMeter>,
               public activex::RawProperties {
public:
    // IPersist is a base of both IPersistStreamInit and IPersistStorage, so its entry names the
    // branch to convert through; without that the conversion would be ambiguous.
    BEGIN_COM_MAP(CMeter)
    COM_INTERFACE_ENTRY(IMeter)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    COM_INTERFACE_ENTRY(IPersistStorage)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CMeter)
    CONNECTION_POINT_ENTRY(DIID__MeterEvents)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    using Events = IConnectionPointImpl<CMeter, &DIID__MeterEvents>;
    using PropertySinks = IConnectionPointImpl<CMeter, &IID_IPropertyNotifySink>;

    // Serves all four rows of the member table. Getters return early; a put is checked, offered to
    // the property sinks, stored, marked dirty and announced, in that order, and a high level then
    // raises the event.
    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
    {
        bool put = member.invkind == com::INVOKE_PROPERTYPUT;
        if (member.memid == DISPID_METER_LEVEL && !put) {
            result->vt = VT_I4;
            result->lVal = level;
            return S_OK;
        }
        if (member.memid == DISPID_METER_LABEL && !put) {
            result->vt = VT_BSTR;
            // The caller receives its own copy of the string and has to free it.
            return label.CopyTo(&result->bstrVal);
        }
        // Comes before the sinks are asked, so a put of -1 fails without any of them being called.
        if (member.memid == DISPID_METER_LEVEL && args[0].lVal < 0)
            return E_INVALIDARG;
        // A refusal returns with the value and the dirty flag untouched. S_FALSE is still a
        // success code, so a caller has to compare for it and not just test for failure.
        if (activex::FireOnRequestEdit(static_cast<PropertySinks&>(*this), member.memid) == S_FALSE)
            return S_FALSE;
        if (member.memid == DISPID_METER_LEVEL)
            level = args[0].lVal;
        else
            label = args[0].bstrVal;
        // The value is stored and marked dirty before the sinks hear of it, so a sink that reads
        // the property back gets the new value.
        SetDirty(TRUE);
        activex::FireOnChanged(static_cast<PropertySinks&>(*this), member.memid);
        // Tests the level reached, not a crossing: 99 raises nothing, 100 does, and a later put of
        // 120 raises the event again.
        if (member.memid == DISPID_METER_LEVEL && level >= 100) {
            CComVariant reached(level);
            activex::FireEvent(static_cast<Events&>(*this), DISPID_METER_ONFULL, &reached, 1);
        }
        return S_OK;
    }

    // The width as the raw entry `_cx`.
    HRESULT GetRaw(const com::PersistedProperty&, void* bytes) override
    {
        // The buffer is untyped and may not be aligned for a LONG, so the bytes are copied instead
        // of assigned.
        std::memcpy(bytes, &width, sizeof width);
        return S_OK;
    }
    HRESULT SetRaw(const com::PersistedProperty&, const void* bytes) override
    {
        std::memcpy(&width, bytes, sizeof width);
        return S_OK;
    }

    // Has no property of its own; persistence reaches it through the raw entry. The fields are
    // public so that tests can read them without going through Invoke.
    LONG width = 0;
    LONG level = 0;
    CComBSTR label;
};
