/*
 * Keeps a storage of named elements wholly in memory: one map for streams and one for nested
 * storages, where each entry owns a reference to its element. Names are folded to a key before a
 * lookup, and a key stands in at most one of the two maps. An opened stream is a clone sharing the
 * kept stream's bytes, while an opened nested storage is the kept object itself, so writes through
 * either reach the storage at once. Copies and moves use the target's IStorage methods, so the
 * target may be another implementation. One mutex per storage guards its maps, class id and state
 * bits.
 */
#include "single_interface.h"

#include <com/memory.h>
#include <com/storage.h>

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace com {
namespace {

// Element names are compared without case, as the platform does; they keep
// the case they were made with.
std::u16string Folded(std::u16string_view name)
{
    // Only A to Z are folded: "Data" and "DATA" meet under "data", while accented letters keep
    // their case and stay distinct.
    std::u16string folded(name);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return folded;
}

// At most 31 characters, none of those the platform keeps for paths.
bool ValidName(LPCOLESTR name)
{
    if (!name || !*name)
        return false;
    // length counts the characters already passed, so the 31st is tested with length 30 and goes
    // through, and a 32nd is tested with length 31 and fails.
    size_t length = 0;
    for (const char16_t* c = name; *c; ++c, ++length)
        if (*c == u'\\' || *c == u'/' || *c == u':' || *c == u'!' || length >= 31)
            return false;
    return true;
}

class MemoryStorage final : public SingleInterfaceObject<IStorage, &IID_IStorage> {
public:
    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** out) override
    {
        return Create(name, mode, storages_, streams_, out, [](IStream** made) {
            // The first reference of the new stream becomes the storage's, and the clone's goes to
            // the caller. If cloning fails, the first is released here and the null answer makes
            // Create report E_OUTOFMEMORY.
            IStream* stream = nullptr;
            HRESULT hr = CreateMemoryStream(nullptr, 0, &stream);
            // The caller gets its own position on the element's bytes.
            if (SUCCEEDED(hr) && FAILED(hr = stream->Clone(made)))
                stream->Release();
            return SUCCEEDED(hr) ? stream : nullptr;
        });
    }

    HRESULT OpenStream(LPCOLESTR name, void*, DWORD, DWORD, IStream** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        std::lock_guard lock(mutex_);
        // A null name is treated like one that is not there.
        auto found = name ? streams_.find(Folded(name)) : streams_.end();
        if (found == streams_.end())
            return STG_E_FILENOTFOUND;
        // Clone copies the seek position along with the share in the bytes, so the seek to zero
        // makes an opened stream start at its first byte wherever the kept one stands.
        HRESULT hr = found->second.element->Clone(out);
        if (SUCCEEDED(hr))
            (*out)->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        return hr;
    }

    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** out) override
    {
        return Create(name, mode, streams_, storages_, out, [](IStorage** made) -> IStorage* {
            auto* storage = new (std::nothrow) MemoryStorage;
            if (!storage)
                return nullptr;
            // The object starts with one reference, which the storage keeps; this second one is
            // the caller's. Without it the caller's Release would destroy an object the map still
            // points to.
            storage->AddRef();
            *made = storage;
            return storage;
        });
    }

    // The opener's reference keeps the nested storage alive even after DestroyElement has taken it
    // out of the map; it can then no longer be found by name.
    HRESULT OpenStorage(LPCOLESTR name, IStorage*, DWORD, SNB, DWORD, IStorage** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        std::lock_guard lock(mutex_);
        auto found = name ? storages_.find(Folded(name)) : storages_.end();
        if (found == storages_.end())
            return STG_E_FILENOTFOUND;
        *out = found->second.element;
        (*out)->AddRef();
        return S_OK;
    }

    // Adds the elements to the target under the names they were made with; elements of the target
    // with other names stay. The first failure ends the copy, and what was copied before it
    // remains in the target.
    HRESULT CopyTo(DWORD excludedIids, const IID* excluded, SNB excludedNames, IStorage* target) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        if (target == this)
            return STG_E_INVALIDPARAMETER;
        bool noStreams = false;
        bool noStorages = false;
        // Excluding IID_IStream or IID_IStorage leaves out that whole kind, and other interface
        // ids have no effect. A null list is ignored whatever count comes with it.
        for (DWORD i = 0; excluded && i < excludedIids; ++i) {
            noStreams = noStreams || excluded[i] == IID_IStream;
            noStorages = noStorages || excluded[i] == IID_IStorage;
        }
        // excludedNames is an array ended by a null pointer. Its names are folded to match the map
        // keys, so "DATA" leaves out an element made as "Data".
        auto left_out = [&](const std::u16string& key) {
            for (SNB name = excludedNames; name && *name; ++name)
                if (Folded(*name) == key)
                    return true;
            return false;
        };
        std::lock_guard lock(mutex_);
        if (!noStreams)
            for (auto& [key, entry] : streams_)
                if (!left_out(key))
                    if (HRESULT hr = CopyStream(entry.name.c_str(), entry.element, target); FAILED(hr))
                        return hr;
        if (!noStorages)
            for (auto& [key, entry] : storages_)
                if (!left_out(key))
                    if (HRESULT hr = CopyStorage(entry.name.c_str(), entry.element, target); FAILED(hr))
                        return hr;
        return S_OK;
    }

    HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) override
    {
        if (!name || !target || !newName)
            return STG_E_INVALIDPOINTER;
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
            return STG_E_INVALIDFUNCTION;
        HRESULT hr = S_OK;
        {
            // The target may be this same storage, for a copy under a new name. Its CreateStream
            // or CreateStorage then locks the mutex again on this thread, which is why the mutex
            // is recursive.
            std::lock_guard lock(mutex_);
            std::u16string key = Folded(name);
            if (auto stream = streams_.find(key); stream != streams_.end())
                hr = CopyStream(newName, stream->second.element, target);
            else if (auto storage = storages_.find(key); storage != storages_.end())
                hr = CopyStorage(newName, storage->second.element, target);
            else
                return STG_E_FILENOTFOUND;
        }
        // The original goes only after the copy has succeeded, so a failed copy leaves it in
        // place.
        return SUCCEEDED(hr) && flags == STGMOVE_MOVE ? DestroyElement(name) : hr;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }

    HRESULT EnumElements(DWORD, void*, DWORD, IUnknown** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

    HRESULT DestroyElement(LPCOLESTR name) override
    {
        if (!name)
            return STG_E_INVALIDPOINTER;
        // These stand outside the locked block so that the reference is released after the lock is
        // dropped; releasing a nested storage can take down a whole tree of elements.
        Entry<IStream> stream;
        Entry<IStorage> storage;
        {
            std::lock_guard lock(mutex_);
            std::u16string key = Folded(name);
            if (auto found = streams_.find(key); found != streams_.end()) {
                // Move assignment swaps, which leaves a null element in the map entry. Erasing
                // that entry releases nothing, and the reference now belongs to the local.
                stream = std::move(found->second);
                streams_.erase(found);
            } else if (auto other = storages_.find(key); other != storages_.end()) {
                storage = std::move(other->second);
                storages_.erase(other);
            } else {
                return STG_E_FILENOTFOUND;
            }
        }
        return S_OK;
    }

    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override
    {
        if (!oldName || !newName)
            return STG_E_INVALIDPOINTER;
        if (!ValidName(newName))
            return STG_E_INVALIDNAME;
        std::lock_guard lock(mutex_);
        std::u16string from = Folded(oldName);
        std::u16string to = Folded(newName);
        // A change of case alone, "Data" to "DATA", gives the same key twice and must not count as
        // a clash with itself. Another key already present in either map does.
        if (from != to && Has(to))
            return STG_E_FILEALREADYEXISTS;
        // The second map is tried only when the first has no such element; as a key is never in
        // both, one rename is enough.
        if (!Rename(streams_, from, to, newName) && !Rename(storages_, from, to, newName))
            return STG_E_FILENOTFOUND;
        return S_OK;
    }

    // No times are kept for the elements of a storage in memory.
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return STG_E_INVALIDFUNCTION;
    }

    HRESULT SetClass(REFCLSID clsid) override
    {
        std::lock_guard lock(mutex_);
        clsid_ = clsid;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD bits, DWORD mask) override
    {
        std::lock_guard lock(mutex_);
        // Only bits set in mask change. With state 1100, mask 0110 and bits 0010 in binary, 1000
        // is kept and 0010 is added, giving 1010.
        stateBits_ = (stateBits_ & ~mask) | (bits & mask);
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        // The zeroing leaves pwcsName null and the size and times at zero. A nested storage does
        // not know its own name, which is kept in its parent's Entry.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STORAGE;
        stat->grfMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        stat->clsid = clsid_;
        stat->grfStateBits = stateBits_;
        return S_OK;
    }

private:
    // An element under its name as made; the storage holds one reference.
    template <class I> struct Entry {
        Entry() = default;
        Entry(Entry&& other) noexcept : name(std::move(other.name)), element(other.element) { other.element = nullptr; }
        // The swap hands the old element to the other entry, whose destructor releases it, so a
        // reference is neither lost nor released twice. Declaring the moves also rules out copies,
        // which would give one reference two owners.
        Entry& operator=(Entry&& other) noexcept
        {
            std::swap(name, other.name);
            std::swap(element, other.element);
            return *this;
        }
        ~Entry()
        {
            if (element)
                element->Release();
        }
        std::u16string name;
        I* element = nullptr;
    };

    ~MemoryStorage() override = default;

    bool Has(const std::u16string& key) const { return streams_.count(key) || storages_.count(key); }

    // A new element under the name, replacing one of either kind with
    // STGM_CREATE; make answers the element the storage keeps (one
    // reference) and gives the caller its own in out.
    template <class I, class Other, class Make>
    HRESULT Create(LPCOLESTR name, DWORD mode, std::map<std::u16string, Entry<Other>>& others,
                   std::map<std::u16string, Entry<I>>& kept, I** out, Make make)
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (!ValidName(name))
            return STG_E_INVALIDNAME;
        std::lock_guard lock(mutex_);
        std::u16string key = Folded(name);
        if (Has(key) && !(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        // The new element is made before anything is removed, so running out of memory leaves an
        // existing element of that name untouched.
        I* made = make(out);
        if (!made)
            return E_OUTOFMEMORY;
        // Clearing the key from the other map keeps one name from standing for both a stream and a
        // storage.
        others.erase(key);
        Entry<I> entry;
        entry.name = name;
        entry.element = made;
        // If the key was taken, the swap puts the replaced element into entry, which releases it
        // on return. What callers opened on it earlier stays usable but is no longer part of the
        // storage.
        kept[key] = std::move(entry);
        return S_OK;
    }

    template <class I>
    static bool Rename(std::map<std::u16string, Entry<I>>& elements, const std::u16string& from,
                       const std::u16string& to, LPCOLESTR name)
    {
        auto found = elements.find(from);
        if (found == elements.end())
            return false;
        // The entry is taken out and erased before the insertion. When from equals to, erasing
        // afterwards would throw away the entry just renamed.
        Entry<I> moved = std::move(found->second);
        elements.erase(found);
        moved.name = name;
        elements[to] = std::move(moved);
        return true;
    }

    static HRESULT CopyStream(LPCOLESTR name, IStream* source, IStorage* target)
    {
        std::string bytes;
        // StreamContents reads from the first byte and puts the position back, so the source is
        // left where it stood.
        HRESULT hr = StreamContents(source, bytes);
        IStream* copy = nullptr;
        if (SUCCEEDED(hr))
            hr = target->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &copy);
        // An empty stream needs no write, yet its element has been created in the target by now.
        if (SUCCEEDED(hr) && !bytes.empty())
            hr = copy->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        if (copy)
            copy->Release();
        return hr;
    }

    static HRESULT CopyStorage(LPCOLESTR name, IStorage* source, IStorage* target)
    {
        IStorage* copy = nullptr;
        HRESULT hr = target->CreateStorage(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &copy);
        // CopyTo on the nested storage calls back into these helpers for its own elements, so the
        // whole tree below it is copied.
        if (SUCCEEDED(hr))
            hr = source->CopyTo(0, nullptr, nullptr, copy);
        if (copy)
            copy->Release();
        return hr;
    }

    std::recursive_mutex mutex_;
    std::map<std::u16string, Entry<IStream>> streams_;
    std::map<std::u16string, Entry<IStorage>> storages_;
    CLSID clsid_{};
    DWORD stateBits_ = 0;
};

} // namespace

// The caller owns the one reference the object starts with.
HRESULT CreateMemoryStorage(IStorage** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = new (std::nothrow) MemoryStorage;
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace com
