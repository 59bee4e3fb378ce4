// Object bases in the shape of ATL's: CComObjectRootEx with an interface map,
// CComObject<T>, the creator and class factory, CComCoClass, and the module
// object of a server with its object map.
//
//   class CThing : public CComObjectRootEx<CComMultiThreadModel>,
//                  public CComCoClass<CThing, &CLSID_Thing>,
//                  public IThing {
//   public:
//       DECLARE_REGISTRY("Vendor.Thing.1", "Vendor.Thing", "Thing", "Apartment")
//       BEGIN_COM_MAP(CThing)
//           COM_INTERFACE_ENTRY(IThing)
//       END_COM_MAP()
//   };
//
// A server module has one `CComModule _Module;`, an object map
// (BEGIN_OBJECT_MAP / OBJECT_ENTRY / END_OBJECT_MAP), calls _Module.Init(map)
// from a static initializer (there is no DllMain), and exports the four entry
// points with DECLARE_COM_SERVER_EXPORTS(_Module).
//
// Aggregation is not offered: a non-null outer unknown gets CLASS_E_NOAGGREGATION.
// Each live object and each LockServer(TRUE) holds the module's lock count,
// which DllCanUnloadNow reads; so does a class factory while it is held, so
// that no pointer into an unloaded module can remain.
#pragma once

#include <com/atl/base.h>
#include <com/classes.h>
#include <com/errorinfo.h>
#include <com/memory.h>
#include <com/unknown.h>

#include <atomic>
#include <mutex>
#include <new>

class CComModule;

namespace com::detail {
// The module object of the module (shared library or program) this code is
// compiled into: hidden, so each server module has its own.
__attribute__((visibility("hidden"))) inline CComModule* currentModule = nullptr;
inline void ModuleLock();
inline void ModuleUnlock();
} // namespace com::detail

// Thread models: how an object's reference count and lock behave.
class CComSingleThreadModel {
public:
    class CriticalSection {
    public:
        void lock() {}
        void unlock() {}
    };
};
class CComMultiThreadModel {
public:
    using CriticalSection = std::recursive_mutex;
};
using CComObjectThreadModel = CComMultiThreadModel;
using CComGlobalsThreadModel = CComMultiThreadModel;

// One interface-map entry: the IID and how to reach that interface from the object.
struct _ATL_INTMAP_ENTRY {
    const IID* piid;
    IUnknown* (*get)(void* object);
};

class CComObjectRootBase {
public:
    virtual ~CComObjectRootBase() = default;
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    // The entry for iid (IUnknown: the first entry) with a reference, or E_NOINTERFACE.
    static HRESULT InternalQueryInterface(void* object, const _ATL_INTMAP_ENTRY* entries, REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The identity is always the first entry's; a conditional entry
        // (COM_INTERFACE_ENTRY_FUNC) may decline and is skipped.
        IUnknown* found = nullptr;
        if (iid == IID_IUnknown) {
            found = entries[0].get(object);
        } else {
            for (const _ATL_INTMAP_ENTRY* e = entries; e->piid && !found; ++e)
                if (*e->piid == iid)
                    found = e->get(object);
        }
        if (found) {
            found->AddRef();
            *out = found;
            return S_OK;
        }
        return E_NOINTERFACE;
    }

protected:
    std::atomic<ULONG> m_dwRef{0};
};

template <class ThreadModel> class CComObjectRootEx : public CComObjectRootBase {
public:
    ULONG InternalAddRef() { return ++m_dwRef; }
    ULONG InternalRelease() { return --m_dwRef; }
    void Lock() { m_critsec.lock(); }
    void Unlock() { m_critsec.unlock(); }

    // Lock()/Unlock() for a scope.
    class ObjectLock {
    public:
        explicit ObjectLock(CComObjectRootEx* object) : object_(object) { object_->Lock(); }
        ~ObjectLock() { object_->Unlock(); }
        ObjectLock(const ObjectLock&) = delete;
        ObjectLock& operator=(const ObjectLock&) = delete;

    private:
        CComObjectRootEx* object_;
    };

private:
    typename ThreadModel::CriticalSection m_critsec;
};

#define BEGIN_COM_MAP(cls)                                                                                             \
public:                                                                                                                \
    using _ComMapClass = cls;                                                                                          \
    IUnknown* GetUnknown() { return _GetEntries()[0].get(this); }                                                      \
    HRESULT _InternalQueryInterface(REFIID iid, void** out)                                                            \
    {                                                                                                                  \
        return InternalQueryInterface(this, _GetEntries(), iid, out);                                                  \
    }                                                                                                                  \
    static const _ATL_INTMAP_ENTRY* _GetEntries()                                                                      \
    {                                                                                                                  \
        static const _ATL_INTMAP_ENTRY entries[] = {
// The interface I, a base of the class.
#define COM_INTERFACE_ENTRY(I)                                                                                         \
    {&ComInterfaceId<I>::value,                                                                                        \
     [](void* object) -> IUnknown* { return static_cast<I*>(static_cast<_ComMapClass*>(object)); }},
// Interface I reached through base I2 (for an interface several bases derive from, such as IDispatch).
#define COM_INTERFACE_ENTRY2(I, I2)                                                                                    \
    {&ComInterfaceId<I>::value,                                                                                        \
     [](void* object) -> IUnknown* { return static_cast<I*>(static_cast<I2*>(static_cast<_ComMapClass*>(object))); }},
// Answers iid with base I.
#define COM_INTERFACE_ENTRY_IID(iid, I)                                                                                \
    {&(iid), [](void* object) -> IUnknown* { return static_cast<I*>(static_cast<_ComMapClass*>(object)); }},
// Answers iid with what member function func() returns: an interface of
// this object, or null while the object does not offer it.
#define COM_INTERFACE_ENTRY_FUNC(iid, func)                                                                            \
    {&(iid), [](void* object) -> IUnknown* { return static_cast<_ComMapClass*>(object)->func(); }},
#define END_COM_MAP()                                                                                                  \
    {                                                                                                                  \
        nullptr, nullptr                                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    return entries;                                                                                                    \
    }

// Aggregation is never offered and FinalConstruct is always protected by a
// reference, so these declarations only keep the shape of ATL classes.
#define DECLARE_NOT_AGGREGATABLE(cls)
#define DECLARE_PROTECT_FINAL_CONSTRUCT()

// The object a client holds: reference counting over Base, which ends with
// its last Release.
template <class Base> class CComObject final : public Base {
public:
    CComObject() { com::detail::ModuleLock(); }
    ~CComObject() override
    {
        this->FinalRelease();
        com::detail::ModuleUnlock();
    }
    CComObject(const CComObject&) = delete;
    CComObject& operator=(const CComObject&) = delete;

    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override
    {
        ULONG left = this->InternalRelease();
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT QueryInterface(REFIID iid, void** out) override { return this->_InternalQueryInterface(iid, out); }
    template <class Q> HRESULT QueryInterface(Q** out)
    {
        return QueryInterface(IidOf<Q>(), reinterpret_cast<void**>(out));
    }

    // A new object with no references yet (FinalConstruct has run); the
    // caller takes one with AddRef or QueryInterface.
    static HRESULT CreateInstance(CComObject** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        auto* object = new (std::nothrow) CComObject();
        if (!object)
            return E_OUTOFMEMORY;
        // A reference during FinalConstruct keeps the object alive should it
        // hand itself out and get it back.
        object->InternalAddRef();
        HRESULT hr = object->FinalConstruct();
        object->InternalRelease();
        if (FAILED(hr)) {
            delete object;
            return hr;
        }
        *out = object;
        return S_OK;
    }
};

// Makes a T (a CComObject<...>) and answers iid from it.
template <class T> class CComCreator {
public:
    static HRESULT CreateInstance(void* outer, REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T* object = nullptr;
        HRESULT hr = T::CreateInstance(&object);
        if (FAILED(hr))
            return hr;
        object->AddRef();
        hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
};

using _ATL_CREATORFUNC = HRESULT (*)(void* outer, REFIID iid, void** out);

class CComClassFactory : public CComObjectRootEx<CComMultiThreadModel>, public IClassFactory {
public:
    BEGIN_COM_MAP(CComClassFactory)
    COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    void SetCreator(_ATL_CREATORFUNC creator) { m_pfnCreateInstance = creator; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!m_pfnCreateInstance)
            return E_UNEXPECTED;
        return m_pfnCreateInstance(outer, iid, out);
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            com::detail::ModuleLock();
        else
            com::detail::ModuleUnlock();
        return S_OK;
    }

private:
    _ATL_CREATORFUNC m_pfnCreateInstance = nullptr;
};

// What a class registers: DECLARE_REGISTRY(progId, versionIndependentProgId,
// description, threadingModel) in the class gives UpdateRegistry. A class
// with more to register writes its own UpdateRegistry and calls
// UpdateClassRegistry from it.
#define DECLARE_REGISTRY(progId, versionIndependentProgId, description, threadingModel)                                \
    static const com::ClassRegistration& GetClassRegistration()                                                        \
    {                                                                                                                  \
        static const com::ClassRegistration registration{progId, versionIndependentProgId, description,                \
                                                         threadingModel};                                              \
        return registration;                                                                                           \
    }                                                                                                                  \
    static HRESULT UpdateRegistry(BOOL doRegister)                                                                     \
    {                                                                                                                  \
        return UpdateClassRegistry(GetObjectCLSID(), GetClassRegistration(), doRegister);                              \
    }

// The class's object map entry.
struct _ATL_OBJMAP_ENTRY {
    const CLSID* pclsid;
    HRESULT (*pfnUpdateRegistry)(BOOL doRegister);
    _ATL_CREATORFUNC pfnCreateInstance;
};

#define BEGIN_OBJECT_MAP(name) static const _ATL_OBJMAP_ENTRY name[] = {
#define OBJECT_ENTRY(clsid, cls) {&(clsid), &cls::UpdateRegistry, &cls::_CreatorClass::CreateInstance},
#define END_OBJECT_MAP()                                                                                               \
    {                                                                                                                  \
        nullptr, nullptr, nullptr                                                                                      \
    }                                                                                                                  \
    }                                                                                                                  \
    ;

// The module object of a server (one per module, usually `CComModule _Module;`).
class CComModule {
public:
    CComModule() { com::detail::currentModule = this; }
    ~CComModule()
    {
        if (com::detail::currentModule == this)
            com::detail::currentModule = nullptr;
    }
    CComModule(const CComModule&) = delete;
    CComModule& operator=(const CComModule&) = delete;

    HRESULT Init(const _ATL_OBJMAP_ENTRY* objectMap, HINSTANCE = nullptr, const GUID* = nullptr)
    {
        m_pObjMap = objectMap;
        return S_OK;
    }
    void Term() { m_pObjMap = nullptr; }

    LONG Lock() { return ++m_nLockCnt; }
    LONG Unlock() { return --m_nLockCnt; }
    LONG GetLockCount() const { return m_nLockCnt.load(); }

    // The absolute path of the module this object lives in.
    std::string ModulePath() const { return com::ModulePathOf(this); }

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        for (const _ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
            if (*e->pclsid != clsid)
                continue;
            CComObject<CComClassFactory>* factory = nullptr;
            HRESULT hr = CComObject<CComClassFactory>::CreateInstance(&factory);
            if (FAILED(hr))
                return hr;
            factory->SetCreator(e->pfnCreateInstance);
            factory->AddRef();
            hr = factory->QueryInterface(iid, out);
            factory->Release();
            return hr;
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    }

    // Every class of the map, or only *clsid.
    HRESULT RegisterServer(BOOL = FALSE, const CLSID* clsid = nullptr) { return UpdateAll(TRUE, clsid); }
    HRESULT UnregisterServer(BOOL = FALSE, const CLSID* clsid = nullptr) { return UpdateAll(FALSE, clsid); }

    HRESULT DllCanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

private:
    HRESULT UpdateAll(BOOL doRegister, const CLSID* clsid)
    {
        HRESULT result = S_OK;
        for (const _ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
            if (clsid && *clsid != *e->pclsid)
                continue;
            HRESULT hr = e->pfnUpdateRegistry(doRegister);
            if (FAILED(hr) && SUCCEEDED(result))
                result = hr;
        }
        return result;
    }

    const _ATL_OBJMAP_ENTRY* m_pObjMap = nullptr;
    std::atomic<LONG> m_nLockCnt{0};
};

namespace com::detail {
inline void ModuleLock()
{
    if (currentModule)
        currentModule->Lock();
}
inline void ModuleUnlock()
{
    if (currentModule)
        currentModule->Unlock();
}
} // namespace com::detail

// Registers (or removes) a class for the module this code lives in.
inline HRESULT UpdateClassRegistry(REFCLSID clsid, const com::ClassRegistration& registration, BOOL doRegister)
{
    if (!doRegister)
        return com::UnregisterClassEntry(clsid, registration);
    std::string path = com::detail::currentModule
        ? com::detail::currentModule->ModulePath()
        : com::ModulePathOf(reinterpret_cast<const void*>(&UpdateClassRegistry));
    return com::RegisterClassEntry(clsid, registration, path);
}

// The class side of a creatable object: its CLSID, creator, and Error()
// helpers that set the thread's error info with the class's ProgID as source.
template <class T, const CLSID* pclsid> class CComCoClass {
public:
    using _CreatorClass = CComCreator<CComObject<T>>;

    static const CLSID& GetObjectCLSID() { return *pclsid; }

    static HRESULT Error(LPCOLESTR description, REFIID iid = GUID_NULL, HRESULT hr = 0)
    {
        ICreateErrorInfo* create = nullptr;
        if (SUCCEEDED(::CreateErrorInfo(&create))) {
            LPOLESTR progId = nullptr;
            create->SetGUID(iid);
            if (SUCCEEDED(::ProgIDFromCLSID(*pclsid, &progId))) {
                create->SetSource(progId);
                CoTaskMemFree(progId);
            }
            create->SetDescription(const_cast<LPOLESTR>(description ? description : u""));
            IErrorInfo* info = nullptr;
            if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
                ::SetErrorInfo(0, info);
                info->Release();
            }
            create->Release();
        }
        return hr == 0 ? DISP_E_EXCEPTION : hr;
    }
    // A description in the active code page.
    static HRESULT Error(const char* description, REFIID iid = GUID_NULL, HRESULT hr = 0)
    {
        CComBSTR wide(description ? description : "");
        return Error(static_cast<LPCOLESTR>(wide.m_str ? wide.m_str : u""), iid, hr);
    }
};

// ISupportErrorInfo answering S_OK for the listed interfaces.
template <const IID*... piids> class ISupportErrorInfoImpl : public ISupportErrorInfo {
public:
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return ((iid == *piids) || ...) ? S_OK : S_FALSE; }
};

// The four entry points of a server module over its module object.
#define DECLARE_COM_SERVER_EXPORTS(module)                                                                             \
    extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,            \
                                                                                void** out)                            \
    {                                                                                                                  \
        return (module).GetClassObject(clsid, iid, out);                                                               \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return (module).DllCanUnloadNow(); } \
    extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()                                      \
    {                                                                                                                  \
        return (module).RegisterServer();                                                                              \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()                                    \
    {                                                                                                                  \
        return (module).UnregisterServer();                                                                            \
    }
