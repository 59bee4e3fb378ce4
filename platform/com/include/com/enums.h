// Other well-known interfaces the layers above use: the generic
// enumerators, IPersist and the byte streams.
#pragma once

#include <com/bstr.h>
#include <com/unknown.h>
#include <com/variant.h>

COM_DECLARE_INTERFACE(IEnumUnknown, "00000100-0000-0000-C000-000000000046");
struct IEnumUnknown : IUnknown {
    STDMETHOD(Next)(ULONG count, IUnknown** items, ULONG* fetched) = 0;
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    STDMETHOD(Clone)(IEnumUnknown** out) = 0;

protected:
    ~IEnumUnknown() = default;
};

COM_DECLARE_INTERFACE(IEnumString, "00000101-0000-0000-C000-000000000046");
struct IEnumString : IUnknown {
    // The strings are in task memory, freed by the caller.
    STDMETHOD(Next)(ULONG count, LPOLESTR* items, ULONG* fetched) = 0;
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    STDMETHOD(Clone)(IEnumString** out) = 0;

protected:
    ~IEnumString() = default;
};

COM_DECLARE_INTERFACE(IEnumVARIANT, "00020404-0000-0000-C000-000000000046");
struct IEnumVARIANT : IUnknown {
    STDMETHOD(Next)(ULONG count, VARIANT* items, ULONG* fetched) = 0;
    STDMETHOD(Skip)(ULONG count) = 0;
    STDMETHOD(Reset)() = 0;
    STDMETHOD(Clone)(IEnumVARIANT** out) = 0;

protected:
    ~IEnumVARIANT() = default;
};

COM_DECLARE_INTERFACE(IPersist, "0000010C-0000-0000-C000-000000000046");
struct IPersist : IUnknown {
    STDMETHOD(GetClassID)(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

COM_DECLARE_INTERFACE(ISequentialStream, "0C733A30-2A1C-11CE-ADE5-00AA0044773D");
struct ISequentialStream : IUnknown {
    // S_FALSE from Read when fewer bytes than asked remain.
    STDMETHOD(Read)(void* data, ULONG bytes, ULONG* read) = 0;
    STDMETHOD(Write)(const void* data, ULONG bytes, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};
