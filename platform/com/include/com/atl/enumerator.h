// An enumerator over a snapshot taken when it is made; clones share the
// snapshot and keep their own position.
#pragma once

#include <com/atl/object.h>
#include <com/connection.h>
#include <com/enums.h>
#include <com/memory.h>

#include <memory>
#include <vector>

// Copy policies: how an item is copied out and released.
template <class Item> struct _CopyInterface {
    // Overwrites dest without releasing what was there, so dest must be an empty or raw slot. A
    // null item is copied as null and takes no reference.
    static void copy(Item** dest, Item* const* src)
    {
        *dest = *src;
        if (*dest)
            (*dest)->AddRef();
    }
    static void destroy(Item** item)
    {
        if (*item)
            (*item)->Release();
    }
};
// Only pUnk carries a reference; the cookie travels along in the plain struct assignment.
struct _CopyConnectData {
    static void copy(CONNECTDATA* dest, const CONNECTDATA* src)
    {
        *dest = *src;
        if (dest->pUnk)
            dest->pUnk->AddRef();
    }
    static void destroy(CONNECTDATA* item)
    {
        if (item->pUnk)
            item->pUnk->Release();
    }
};

struct _CopyVariant {
    static void copy(VARIANT* dest, const VARIANT* src)
    {
        // VariantCopy clears its destination first, and a caller's output array may hold garbage,
        // so the slot has to become VT_EMPTY before it.
        VariantInit(dest);
        // copy returns nothing, so a failure is recorded in the item itself as a VT_ERROR value,
        // which owns nothing and can still be cleared by destroy.
        if (FAILED(VariantCopy(dest, src))) {
            dest->vt = VT_ERROR;
            dest->scode = E_OUTOFMEMORY;
        }
    }
    static void destroy(VARIANT* item) { VariantClear(item); }
};
// Strings handed out are in task memory, as IEnumString promises.
struct _CopyOleString {
    static void copy(LPOLESTR* dest, const LPOLESTR* src)
    {
        *dest = nullptr;
        if (!*src)
            return;
        // Counts the terminator too: "abc" gives n = 4, so the copy below ends in its own null.
        size_t n = com::OleStrLen(*src) + 1;
        *dest = static_cast<LPOLESTR>(CoTaskMemAlloc(n * sizeof(OLECHAR)));
        // When the allocation fails the item stays null, which CoTaskMemFree accepts later.
        if (*dest)
            std::char_traits<OLECHAR>::copy(*dest, *src, n);
    }
    static void destroy(LPOLESTR* item) { CoTaskMemFree(*item); }
};

template <class Base, class Item, class Copy>
class CComEnumSnapshot : public CComObjectRootEx<CComMultiThreadModel>, public Base {
public:
    BEGIN_COM_MAP(CComEnumSnapshot)
    COM_INTERFACE_ENTRY(Base)
    END_COM_MAP()

    // Takes copies of items; *out carries one reference.
    static HRESULT Create(const std::vector<Item>& items, Base** out)
    {
        auto snapshot = std::make_shared<Snapshot>();
        snapshot->items.reserve(items.size());
        for (const Item& item : items) {
            // The slot is added before it is filled, so the snapshot's destructor releases
            // whatever has been copied so far.
            snapshot->items.emplace_back();
            Copy::copy(&snapshot->items.back(), &item);
        }
        return Make(std::move(snapshot), 0, out);
    }

    HRESULT Next(ULONG count, Item* out, ULONG* fetched) override
    {
        // Without fetched a caller could not tell how many items a short read delivered, so null
        // is accepted only for a count of at most 1.
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        ULONG done = 0;
        // With 5 items, position_ 3 and count 4, this copies 2, leaves position_ at 5 and returns
        // S_FALSE.
        for (; done < count && position_ < snapshot_->items.size(); ++done, ++position_)
            Copy::copy(&out[done], &snapshot_->items[position_]);
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        // Cannot wrap below zero, because position_ never passes the item count. Skipping 4 with 2
        // left stops at the end and returns S_FALSE.
        size_t left = snapshot_->items.size() - position_;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(Base** out) override
    {
        if (!out)
            return E_POINTER;
        return Make(snapshot_, position_, out);
    }

private:
    // Owns one copy of each item and gives them up when the last enumerator sharing it goes.
    struct Snapshot {
        std::vector<Item> items;
        ~Snapshot()
        {
            for (Item& item : items)
                Copy::destroy(&item);
        }
    };

    // Requires a non-null out; it stays null if creation fails.
    static HRESULT Make(std::shared_ptr<Snapshot> snapshot, size_t position, Base** out)
    {
        *out = nullptr;
        CComObject<CComEnumSnapshot>* object = nullptr;
        HRESULT hr = CComObject<CComEnumSnapshot>::CreateInstance(&object);
        if (FAILED(hr))
            return hr;
        object->snapshot_ = std::move(snapshot);
        object->position_ = position;
        // This is the reference the caller receives and must release.
        object->AddRef();
        *out = object;
        return S_OK;
    }

    std::shared_ptr<Snapshot> snapshot_;
    // Index of the next item to hand out, from 0 up to and including the item count.
    size_t position_ = 0;
};

using CComEnumConnections = CComEnumSnapshot<IEnumConnections, CONNECTDATA, _CopyConnectData>;
using CComEnumConnectionPoints =
    CComEnumSnapshot<IEnumConnectionPoints, IConnectionPoint*, _CopyInterface<IConnectionPoint>>;
using CComEnumVariant = CComEnumSnapshot<IEnumVARIANT, VARIANT, _CopyVariant>;
using CComEnumUnknown = CComEnumSnapshot<IEnumUnknown, IUnknown*, _CopyInterface<IUnknown>>;
using CComEnumString = CComEnumSnapshot<IEnumString, LPOLESTR, _CopyOleString>;
