// Structured storage: a storage holds named streams and storages, as a
// container hands a control one to persist itself in (IPersistStorage).
// The memory storage keeps its elements in the process, in direct mode:
// every write is in place, so Commit and Revert have nothing to do. No
// compound file is read or written here.
#pragma once

#include <com/stream.h>

constexpr DWORD STGTY_STORAGE = 1;

constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_FAILIFTHERE = 0x00000000;

constexpr DWORD STGMOVE_MOVE = 0;
constexpr DWORD STGMOVE_COPY = 1;

constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);

using SNB = LPOLESTR*;

COM_DECLARE_INTERFACE(IStorage, "0000000B-0000-0000-C000-000000000046");
struct IStorage : IUnknown {
    // STGM_CREATE replaces an element of the name; without it one is refused.
    STDMETHOD(CreateStream)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** out) = 0;
    // Each open stream has its own position, from the start.
    STDMETHOD(OpenStream)(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** out) = 0;
    STDMETHOD(CreateStorage)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** out) = 0;
    STDMETHOD(OpenStorage)
    (LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved, IStorage** out) = 0;
    // Every element into target, replacing those of the same names; the
    // excluded names and interfaces are left out.
    STDMETHOD(CopyTo)(DWORD excludedIids, const IID* excluded, SNB excludedNames, IStorage* target) = 0;
    STDMETHOD(MoveElementTo)(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) = 0;
    STDMETHOD(Commit)(DWORD flags) = 0;
    STDMETHOD(Revert)() = 0;
    // The platform's element enumerator has no use here (E_NOTIMPL).
    STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IUnknown** out) = 0;
    STDMETHOD(DestroyElement)(LPCOLESTR name) = 0;
    STDMETHOD(RenameElement)(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    STDMETHOD(SetElementTimes)
    (LPCOLESTR name, const FILETIME* created, const FILETIME* accessed, const FILETIME* modified) = 0;
    STDMETHOD(SetClass)(REFCLSID clsid) = 0;
    STDMETHOD(SetStateBits)(DWORD bits, DWORD mask) = 0;
    STDMETHOD(Stat)(STATSTG* stat, DWORD flags) = 0;

protected:
    ~IStorage() = default;
};

COM_DECLARE_INTERFACE(IPersistStorage, "0000010A-0000-0000-C000-000000000046");
struct IPersistStorage : IPersist {
    STDMETHOD(IsDirty)() = 0;
    STDMETHOD(InitNew)(IStorage* storage) = 0;
    STDMETHOD(Load)(IStorage* storage) = 0;
    STDMETHOD(Save)(IStorage* storage, BOOL sameAsLoad) = 0;
    STDMETHOD(SaveCompleted)(IStorage* storage) = 0;
    STDMETHOD(HandsOffStorage)() = 0;

protected:
    ~IPersistStorage() = default;
};

namespace com {

// An empty storage in memory.
COM_API HRESULT CreateMemoryStorage(IStorage** out);

} // namespace com
