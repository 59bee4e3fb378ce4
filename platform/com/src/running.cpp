/*
 * Keeps a process-wide, mutex-guarded list of objects that can be looked up by class ID.
 * Registering returns a cookie that later revokes the entry, and a lookup hands out a new
 * reference to the first match. A strong entry owns a reference; a weak one does not, so a weak
 * object must be revoked before it is destroyed.
 */
#include <com/running.h>

#include <mutex>
#include <vector>

namespace {

struct Entry {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
    bool strong;
};

struct Table {
    std::mutex lock;
    // In registration order, so the first of a class answers for it.
    std::vector<Entry> entries;
    DWORD next = 1;
};

Table& Running()
{
    // Never deleted, so it stays usable by destructors that run at process exit.
    static Table* table = new Table;
    return *table;
}

} // namespace

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie)
{
    if (object == nullptr || cookie == nullptr || (flags & ~ACTIVEOBJECT_WEAK))
        return E_INVALIDARG;
    bool strong = (flags & ACTIVEOBJECT_WEAK) == 0;
    Table& table = Running();
    std::lock_guard<std::mutex> g(table.lock);
    // A duplicate class is still added and gets its own cookie; only the success code differs.
    bool already = false;
    for (const Entry& e : table.entries)
        already = already || e.clsid == clsid;
    if (strong)
        object->AddRef();
    *cookie = table.next++;
    table.entries.push_back(Entry{*cookie, clsid, object, strong});
    return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void*)
{
    Entry gone{};
    {
        Table& table = Running();
        std::lock_guard<std::mutex> g(table.lock);
        auto it = table.entries.begin();
        while (it != table.entries.end() && it->cookie != cookie)
            ++it;
        if (it == table.entries.end())
            return E_INVALIDARG;
        gone = *it;
        table.entries.erase(it);
    }
    // Released outside the lock: the object's destructor may revoke others.
    if (gone.strong)
        gone.object->Release();
    return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    Table& table = Running();
    std::lock_guard<std::mutex> g(table.lock);
    for (const Entry& e : table.entries)
        if (e.clsid == clsid) {
            // Taken under the lock, so a concurrent revoke cannot drop the table's reference
            // first.
            e.object->AddRef();
            *object = e.object;
            return S_OK;
        }
    return MK_E_UNAVAILABLE;
}
