// The collection classes: arrays, lists and hash maps with POSITIONs, as
// the code written for them walks them.
#pragma once

#include <algorithm>
#include <list>
#include <type_traits>
#include <mfc/cstring.h>
#include <mfc/exceptions.h>
#include <mfc/file.h>
#include <mfc/object.h>
#include <mfc/winconst.h>
#include <unordered_map>
#include <vector>

using POSITION = struct __POSITION*;
#ifndef BEFORE_START_POSITION
// All bits set, so it cannot be taken for null, which ends a walk. CMap hands it out as the
// position before its first entry.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))
#endif

// Elements go to an archive bit by bit when they are plain bytes, else
// through the archive's operators; a type of its own may specialise this.
// An array of a type that has neither cannot be archived: serialising it
// throws CNotSupportedException.
template <typename TYPE> void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count)
{
    // Plain bytes go through in one block, so loading gives back exactly the bytes that storing
    // wrote. A short read throws instead of leaving the tail of the array unfilled.
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
        auto bytes = static_cast<UINT>(static_cast<size_t>(count) * sizeof(TYPE));
        if (ar.IsStoring())
            ar.Write(elements, bytes);
        else if (ar.Read(elements, bytes) != bytes)
            throw new CArchiveException(CArchiveException::endOfFile);
    } else if constexpr (requires(TYPE & element) {
                             // Both operators must exist for this branch, because the same
                             // instantiation has to compile for storing and for loading.
                             ar << element;
                             ar >> element;
                         }) {
        for (INT_PTR i = 0; i < count; ++i) {
            if (ar.IsStoring())
                ar << elements[i];
            else
                ar >> elements[i];
        }
    } else if (count > 0) {
        // Only a positive count throws, so an empty array of such a type still passes through here
        // without error.
        AfxThrowNotSupportedException();
    }
}

// The elements lie in one std::vector. Any call that grows the array may move them, so references
// from ElementAt and pointers from GetData must be fetched again afterwards. ARG_TYPE is the form
// in which callers pass an element; it has to convert to TYPE.
template <typename TYPE, typename ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    // The count, then the elements.
    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        } else {
            DWORD_PTR count = ar.ReadCount();
            // A count the rest of the archive cannot hold is a damaged
            // archive, never an allocation of that size.
            CFile* file = ar.GetFile();
            // Taking the smaller of length and position keeps the unsigned subtraction from
            // wrapping when the position lies past the end; the result is then 0.
            ULONGLONG left = file->GetLength() - std::min(file->GetLength(), file->GetPosition());
            // Plain elements take exactly their size in the archive; any other element is counted
            // as at least one byte. With 10 bytes left and 4-byte elements, 10 / 4 gives 2, so a
            // count of 3 is refused before any memory is reserved for it.
            constexpr ULONGLONG least = std::is_trivially_copyable_v<TYPE> ? sizeof(TYPE) : 1;
            if (count > left / least)
                throw new CArchiveException(CArchiveException::endOfFile, file->GetFilePath());
            // The array takes the loaded size first, so that SerializeElements has existing
            // elements to read into; earlier contents are overwritten or cut off.
            SetSize(static_cast<INT_PTR>(count));
        }
        SerializeElements<TYPE>(ar, GetData(), GetSize());
    }
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop running up to and including this bound does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Grows with default elements or shrinks; the growth step is a hint.
    void SetSize(INT_PTR newSize, INT_PTR = -1)
    {
        // Must come before the cast below, which would turn a negative size into a huge unsigned
        // one.
        if (newSize < 0)
            AfxThrowNotSupportedException();
        m_data.resize(static_cast<size_t>(newSize));
    }
    // Clearing keeps the vector's capacity for reuse; FreeExtra asks for the unused part to be
    // given back.
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // An index outside the array throws, as MFC's checked build asserts.
    const TYPE& GetAt(INT_PTR index) const { return m_data.at(Checked(index)); }
    TYPE& ElementAt(INT_PTR index) { return m_data.at(Checked(index)); }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_data.at(Checked(index)) = element; }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE* GetData() { return m_data.data(); }
    const TYPE* GetData() const { return m_data.data(); }
    // Writing past the end grows the array first. With 2 elements and index 5 the size becomes 6,
    // and elements 2 to 4 hold default values.
    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            AfxThrowNotSupportedException();
        if (index >= GetSize())
            SetSize(index + 1);
        m_data[static_cast<size_t>(index)] = element;
    }
    INT_PTR Add(ARG_TYPE element)
    {
        m_data.push_back(element);
        return GetSize() - 1;
    }
    // Returns the index of the first element added: appending to an array of 3 returns 3.
    INT_PTR Append(const CArray& other)
    {
        INT_PTR first = GetSize();
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return first;
    }
    void Copy(const CArray& other) { m_data = other.m_data; }
    // Puts count copies of the element before index and shifts the rest up. An index past the end
    // first pads with default elements: size 2, index 5 and count 1 give a size of 6.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowNotSupportedException();
        if (index > GetSize())
            SetSize(index);
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), TYPE(element));
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        // The whole range must lie inside the array. With 5 elements, index 3 and count 2 is
        // accepted, while count 3 throws and removes nothing.
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowNotSupportedException();
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

private:
    // Rejects negative indexes before the cast to size_t, so none can turn into a large positive
    // one.
    size_t Checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            AfxThrowNotSupportedException();
        return static_cast<size_t>(index);
    }
    std::vector<TYPE> m_data;
};

// The entries live in a std::list, whose nodes do not move, so a POSITION stays good while others
// are added or removed and ends with its own entry. m_nodes leads from an entry's address back to
// its list iterator. The two must change together: insertions go through Keep, removals through
// RemoveAt or RemoveAll.
template <typename TYPE, typename ARG_TYPE = const TYPE&> class CList : public CObject {
    struct Entry {
        TYPE value;
    };
    using Node = typename std::list<Entry>::iterator;

public:
    CList() = default;
    // Copying is barred because m_nodes holds addresses and iterators of this list's own nodes; a
    // memberwise copy would point into the source list.
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    TYPE& GetHead() { return Front().value; }
    TYPE& GetTail() { return Back().value; }
    POSITION AddHead(ARG_TYPE element) { return Keep(m_items.insert(m_items.begin(), Entry{TYPE(element)})); }
    POSITION AddTail(ARG_TYPE element) { return Keep(m_items.insert(m_items.end(), Entry{TYPE(element)})); }
    TYPE RemoveHead()
    {
        // The value is copied out first, since RemoveAt destroys the entry. Front throws on an
        // empty list, so the position used next is not null.
        TYPE value = Front().value;
        RemoveAt(GetHeadPosition());
        return value;
    }
    TYPE RemoveTail()
    {
        TYPE value = Back().value;
        RemoveAt(GetTailPosition());
        return value;
    }
    void RemoveAll()
    {
        m_items.clear();
        m_nodes.clear();
    }
    POSITION GetHeadPosition() const { return m_items.empty() ? nullptr : Pos(m_items.front()); }
    POSITION GetTailPosition() const { return m_items.empty() ? nullptr : Pos(m_items.back()); }
    // Returns the entry at position and moves position on to the following one, or to null after
    // the tail. Callers loop while the position is not null; passing null in throws from Resolve.
    TYPE& GetNext(POSITION& position)
    {
        Node node = Resolve(position);
        auto next = std::next(node);
        position = next == m_items.end() ? nullptr : Pos(*next);
        return node->value;
    }
    TYPE& GetPrev(POSITION& position)
    {
        Node node = Resolve(position);
        position = node == m_items.begin() ? nullptr : Pos(*std::prev(node));
        return node->value;
    }
    TYPE& GetAt(POSITION position) { return Resolve(position)->value; }
    void SetAt(POSITION position, ARG_TYPE element) { Resolve(position)->value = element; }
    void RemoveAt(POSITION position)
    {
        Node node = Resolve(position);
        // The map entry goes first, because its key is the address of the node that the next line
        // destroys.
        m_nodes.erase(&*node);
        m_items.erase(node);
    }
    POSITION InsertBefore(POSITION position, ARG_TYPE element)
    {
        // A null position means the head here, and the tail in InsertAfter.
        return position ? Keep(m_items.insert(Resolve(position), Entry{TYPE(element)})) : AddHead(element);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE element)
    {
        return position ? Keep(m_items.insert(std::next(Resolve(position)), Entry{TYPE(element)})) : AddTail(element);
    }
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        // The search starts behind startAfter, so passing the last result back in finds the next
        // equal entry. In a list of A, B, A, a first search for A gives the head, and a second one
        // from there gives the tail.
        auto it = startAfter ? std::next(Resolve(startAfter)) : m_items.begin();
        for (; it != m_items.end(); ++it)
            if (it->value == value)
                return Pos(*it);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        // An index out of range gives null instead of throwing. A valid one is reached by walking
        // from the head, so the cost grows with the index.
        if (index < 0 || index >= GetCount())
            return nullptr;
        return Pos(*std::next(m_items.begin(), index));
    }

private:
    // A POSITION is the address of its entry, which a list node keeps.
    static POSITION Pos(const Entry& entry) { return reinterpret_cast<POSITION>(const_cast<Entry*>(&entry)); }
    // Registers a freshly inserted node; without this, Resolve would reject the POSITION returned.
    POSITION Keep(Node node)
    {
        m_nodes[&*node] = node;
        return Pos(*node);
    }
    // The position is only compared as a key and not dereferenced until it is found. Null, or a
    // position whose entry is not in this list, throws.
    Node Resolve(POSITION position) const
    {
        auto it = m_nodes.find(reinterpret_cast<Entry*>(position));
        if (it == m_nodes.end())
            AfxThrowNotSupportedException();
        return it->second;
    }
    Entry& Front()
    {
        if (m_items.empty())
            AfxThrowNotSupportedException();
        return m_items.front();
    }
    Entry& Back()
    {
        if (m_items.empty())
            AfxThrowNotSupportedException();
        return m_items.back();
    }
    // Mutable so that const methods such as Find and FindIndex get plain iterators, the type that
    // m_nodes stores and Resolve returns.
    mutable std::list<Entry> m_items;
    std::unordered_map<Entry*, Node> m_nodes;
};

// Hash keys as MFC hashes them. A key type of its own specialises HashKey
// (and CompareElements, where == is not its equality) for its ARG_KEY.
template <typename ARG_KEY> UINT HashKey(ARG_KEY key)
{
    // The low four bits are dropped, so the integers 0 to 15 all hash to 0 and share a bucket. A
    // key type outside the specialisations must be a pointer or convert to an integer.
    if constexpr (std::is_pointer_v<std::remove_cvref_t<ARG_KEY>>)
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<uintptr_t>(key) >> 4);
}
// Hashes the characters, not the address, so equal strings in different buffers meet in the same
// bucket.
template <> inline UINT HashKey<LPCSTR>(LPCSTR key)
{
    UINT hash = 0;
    // Each step is hash * 33 plus the byte, wrapping on overflow. "AB" gives 65 * 33 + 66 = 2211,
    // which is bucket 1 of 17. The unsigned cast keeps bytes above 127 from being added as
    // negative numbers. Null and the empty string both hash to 0.
    for (; key && *key; ++key)
        hash = (hash << 5) + hash + static_cast<unsigned char>(*key);
    return hash;
}
template <> inline UINT HashKey<const CString&>(const CString& key) { return HashKey<LPCSTR>(key.GetString()); }

template <typename TYPE, typename ARG_TYPE> BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2)
{
    return *element1 == *element2;
}

// A hash map of 17 buckets unless InitHashTable says otherwise; iteration
// goes bucket by bucket, as MFC's does.
template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE> class CMap : public CObject {
public:
    using BaseKey = KEY;
    using BaseValue = VALUE;
    explicit CMap(INT_PTR = 10) { InitHashTable(17); }
    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }
    void InitHashTable(UINT size, BOOL = TRUE)
    {
        // The bucket of a key depends on the bucket count, so changing it under stored entries
        // would make them unfindable; a filled map ignores the call. Size 0 falls back to 17,
        // which keeps the modulo in Bucket from dividing by zero.
        if (m_count == 0)
            m_buckets.assign(size ? size : 17, {});
    }
    // On a miss, value is left as the caller set it.
    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        for (const auto& entry : Bucket(key))
            if (Same(entry.first, key)) {
                value = entry.second;
                return TRUE;
            }
        return FALSE;
    }
    // A missing key is added with a value-initialised VALUE, such as a null pointer, so merely
    // reading through this operator can grow the map. The reference points into a bucket's vector,
    // and a later insertion or removal in that bucket may invalidate it.
    VALUE& operator[](ARG_KEY key)
    {
        auto& bucket = Bucket(key);
        for (auto& entry : bucket)
            if (Same(entry.first, key))
                return entry.second;
        ++m_count;
        bucket.emplace_back(KEY(key), VALUE());
        return bucket.back().second;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        auto& bucket = Bucket(key);
        for (auto it = bucket.begin(); it != bucket.end(); ++it)
            if (Same(it->first, key)) {
                bucket.erase(it);
                --m_count;
                return TRUE;
            }
        return FALSE;
    }
    void RemoveAll()
    {
        for (auto& bucket : m_buckets)
            bucket.clear();
        m_count = 0;
    }
    // No bucket is searched yet; GetNextAssoc finds the first entry when it sees this marker.
    POSITION GetStartPosition() const { return m_count ? BEFORE_START_POSITION : nullptr; }
    // The position names a bucket and an entry in it.
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        // The position holds the bucket in its upper 32 bits and the index plus one in the lower
        // 32. The added one keeps bucket 0, index 0 from looking like null.
        size_t bucket = 0, index = 0;
        if (position != BEFORE_START_POSITION) {
            auto raw = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(position));
            bucket = static_cast<size_t>(raw >> 32);
            index = static_cast<size_t>(raw & 0xFFFFFFFFu) - 1;
        }
        Skip(bucket, index);
        if (bucket >= m_buckets.size()) {
            position = nullptr;
            return;
        }
        key = m_buckets[bucket][index].first;
        value = m_buckets[bucket][index].second;
        ++index;
        // Looks ahead so that position turns null together with the last entry. With two entries
        // in bucket 2 and one in bucket 5, the calls leave (2, index 1), then (5, index 0), then
        // null.
        Skip(bucket, index);
        position = bucket >= m_buckets.size()
            ? nullptr
            : reinterpret_cast<POSITION>(static_cast<uintptr_t>((static_cast<uint64_t>(bucket) << 32) | (index + 1)));
    }

private:
    // Moves to the first entry at or after (bucket, index).
    void Skip(size_t& bucket, size_t& index) const
    {
        while (bucket < m_buckets.size() && index >= m_buckets[bucket].size()) {
            ++bucket;
            index = 0;
        }
    }
    static BOOL Same(const KEY& stored, ARG_KEY key)
    {
        // ARG_KEY may be a reference, and no pointer to a reference can be formed, so the key is
        // bound to a const reference of the bare type before its address is taken.
        const std::remove_reference_t<ARG_KEY>& asked = key;
        return CompareElements(&stored, &asked);
    }
    std::vector<std::pair<KEY, VALUE>>& Bucket(ARG_KEY key)
    {
        return m_buckets[HashKey<ARG_KEY>(key) % m_buckets.size()];
    }
    const std::vector<std::pair<KEY, VALUE>>& Bucket(ARG_KEY key) const
    {
        return m_buckets[HashKey<ARG_KEY>(key) % m_buckets.size()];
    }
    std::vector<std::vector<std::pair<KEY, VALUE>>> m_buckets;
    // The sum of all bucket sizes; operator[], RemoveKey and RemoveAll keep it in step.
    INT_PTR m_count = 0;
};

// Callers pass plain C strings, and the array stores CString objects made from them.
class CStringArray : public CArray<CString, LPCSTR> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CStringList : public CList<CString, LPCSTR> {};
class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {};
class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {};
class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {};
// With the integer hash, words 0 to 15 fall into bucket 0 and 16 to 31 into bucket 1.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};

// Typed views of the pointer collections: the base stores the pointers, the
// typed class hands them out as the type the caller keeps in it.
template <typename BASE_CLASS, typename TYPE> class CTypedPtrArray : public BASE_CLASS {
    using Base = BASE_CLASS;

public:
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(Base::GetAt(index)); }
    // Refers to the base's own slot, so assigning through it changes the stored pointer. TYPE must
    // therefore be a pointer type laid out like the stored one.
    TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(Base::ElementAt(index)); }
    void SetAt(INT_PTR index, TYPE element) { Base::SetAt(index, element); }
    void SetAtGrow(INT_PTR index, TYPE element) { Base::SetAtGrow(index, element); }
    INT_PTR Add(TYPE element) { return Base::Add(element); }
    void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) { Base::InsertAt(index, element, count); }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
};

// These methods hide the base's and are not virtual, so a call through a BASE_CLASS reference gets
// the untyped versions.
template <typename BASE_CLASS, typename TYPE> class CTypedPtrList : public BASE_CLASS {
    using Base = BASE_CLASS;

public:
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(Base::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(Base::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(Base::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(Base::RemoveTail()); }
    TYPE& GetNext(POSITION& position) { return reinterpret_cast<TYPE&>(Base::GetNext(position)); }
    TYPE& GetPrev(POSITION& position) { return reinterpret_cast<TYPE&>(Base::GetPrev(position)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(Base::GetAt(position)); }
    void SetAt(POSITION position, TYPE element) { Base::SetAt(position, element); }
    POSITION AddHead(TYPE element) { return Base::AddHead(element); }
    POSITION AddTail(TYPE element) { return Base::AddTail(element); }
    POSITION InsertBefore(POSITION position, TYPE element) { return Base::InsertBefore(position, element); }
    POSITION InsertAfter(POSITION position, TYPE element) { return Base::InsertAfter(position, element); }
};

template <typename BASE_CLASS, typename KEY, typename VALUE> class CTypedPtrMap : public BASE_CLASS {
    using Base = BASE_CLASS;

public:
    BOOL Lookup(KEY key, VALUE& value) const
    {
        // A VALUE& cannot bind to the base's pointer type, so the lookup fills a local that is
        // then cast. The cast does not check the object's real type.
        typename Base::BaseValue stored = nullptr;
        if (!Base::Lookup(key, stored))
            return FALSE;
        value = static_cast<VALUE>(stored);
        return TRUE;
    }
    VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(Base::operator[](key)); }
    void SetAt(KEY key, VALUE value) { Base::SetAt(key, value); }
    BOOL RemoveKey(KEY key) { return Base::RemoveKey(key); }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        typename Base::BaseKey storedKey{};
        typename Base::BaseValue stored = nullptr;
        // Where the base finds no entry it leaves both locals alone, so the caller then receives a
        // default key and a null value.
        Base::GetNextAssoc(position, storedKey, stored);
        key = static_cast<KEY>(storedKey);
        value = static_cast<VALUE>(stored);
    }
};
