// The root of the class tree: run-time class information, dynamic creation
// by class name (document templates and workspace restore build frames and
// views from a name), and IsKindOf tests.
#pragma once

#include <mfc/mfc_export.h>
#include <win32/types.h>

// Gives each participating class one static record holding its name, size, schema, creation
// function and a way to its base's record. The DECLARE_ macros go in the class body and the
// matching IMPLEMENT_ macro in one source file, where it defines the record and a static object
// that registers it. From then on a class can be found by name and created, and an object can be
// tested through the record its virtual GetRuntimeClass returns.
class CObject;
class CArchive;

struct MFC_API CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    // 0xFFFF for classes implemented as dynamic or dyncreate; IMPLEMENT_SERIAL puts its own number
    // here.
    UINT m_wSchema;
    // Null for a class implemented with IMPLEMENT_DYNAMIC, which has no creation function.
    CObject* (*m_pfnCreateObject)();
    // A function, not a record address, so the base is looked up only when asked for.
    CRuntimeClass* (*m_pfnGetBaseClass)();

    // Null (and no exception) when the class is abstract for dynamic creation.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // Null marks the top of the chain, where a walk up the bases ends.
    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

    // Classes declared dynamic register themselves here when their library
    // loads; the name is matched exactly, as the class was declared.
    static CRuntimeClass* FromName(LPCSTR className);
    static CObject* CreateObject(LPCSTR className);
};

// Registers a runtime class at static initialisation time.
struct MFC_API AFX_CLASSINIT {
    // Takes the address of a record with static lifetime. Static initialisation order between
    // source files is not fixed, so code running in another static's constructor can't count on a
    // class being registered yet.
    explicit AFX_CLASSINIT(CRuntimeClass* cls);
};

class MFC_API CObject {
public:
    // Virtual because created objects are handed out as CObject pointers, and deleting through one
    // must run the derived destructor.
    virtual ~CObject() = default;
    // Answers for the object's actual class, whereas the static GetThisClass answers for the class
    // named in the source.
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const;

    // Named by the same pattern the macros build, class followed by the class name.
    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    // Protected, so only derived classes can construct or copy this part; a derived class may
    // still delete its own copying.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// A class without a DECLARE_ macro still compiles here, but inherits GetThisClass and so yields
// its nearest declared base's record.
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Leaves the access level public, so members written after it are public until another specifier.
#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static CRuntimeClass class##class_name;                                                                            \
    static CRuntimeClass* GetThisClass();                                                                              \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                                     \
    DECLARE_DYNCREATE(class_name)                                                                                      \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

// For CMenu this defines classCMenu, with the name "CMenu", and _init_CMenu. The record must stay
// above the registering static: within a source file statics are initialised in order of
// definition.
#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                       \
    CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }                               \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), wSchema, pfnNew, \
                                                   &base_class_name::GetThisClass};                                    \
    CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }                      \
    static const AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

// Creation uses new with no arguments, so the class needs a default constructor and can't be
// abstract. The caller owns the result.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject() { return new class_name; }                                                     \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject)

// The extraction operator overwrites pOb without deleting what it pointed to. The static_cast
// checks nothing itself; the expected class is passed to ReadObject.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    CObject* class_name::CreateObject() { return new class_name; }                                                     \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, &class_name::CreateObject)                        \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                                               \
    {                                                                                                                  \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                                      \
        return ar;                                                                                                     \
    }

// Null for a null object or one of another class. The object expression appears three times, so it
// must have no side effects.
#define DYNAMIC_DOWNCAST(class_name, object)                                                                           \
    (((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name))) ? static_cast<class_name*>(object)         \
                                                                            : nullptr)
// Unlike DYNAMIC_DOWNCAST, makes no run-time test, so the caller must already know the class.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
