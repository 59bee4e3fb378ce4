/*
 * Keeps the runtime classes in a table by name, filled by AFX_CLASSINIT objects, and uses their
 * records to create objects and to test their kind.
 */
#include <mfc/object.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct ClassTable {
    std::mutex lock;
    std::map<std::string, CRuntimeClass*> byName;
};

ClassTable& Classes()
{
    // Built at first use, so that class records registered during static initialization find it
    // ready in whatever order they run.
    static ClassTable table;
    return table;
}

} // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself. A null base
    // gives FALSE.
    for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->GetBaseClass())
        if (cls == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (className == nullptr)
        return nullptr;
    ClassTable& table = Classes();
    std::lock_guard guard(table.lock);
    auto it = table.byName.find(className);
    return it == table.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    CRuntimeClass* cls = FromName(className);
    return cls ? cls->CreateObject() : nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* cls)
{
    ClassTable& table = Classes();
    std::lock_guard guard(table.lock);
    // A later class of the same name replaces the earlier one. Only the pointer is kept, so the
    // record must outlive its use here.
    table.byName[cls->m_lpszClassName] = cls;
}

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetThisClass() { return &classCObject; }

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
