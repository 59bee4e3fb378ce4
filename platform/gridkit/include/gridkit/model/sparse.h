// Values kept per row or per column only where one was set, so that a grid
// of two thousand million rows costs what its few set rows cost; rows and
// columns inserted, removed or moved carry their values along.
#pragma once

#include <gridkit/model/gxdefs.h>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Where index i goes when [first, last] moves so that it starts at dest
// (dest counted in the order after the move).
inline ROWCOL GXMovedIndex(ROWCOL i, ROWCOL first, ROWCOL last, ROWCOL dest)
{
    ROWCOL n = last - first + 1;
    if (i >= first && i <= last)
        return dest + (i - first);
    if (dest < first && i >= dest && i < first)
        return i + n;
    if (dest > first && i > last && i < dest + n)
        return i - n;
    return i;
}

// The renumbering of a permutation: row first + i takes row order[i].
inline auto GXPermutation(ROWCOL first, const std::vector<ROWCOL>& order)
{
    auto to = std::make_shared<std::unordered_map<ROWCOL, ROWCOL>>();
    for (size_t i = 0; i < order.size(); ++i)
        (*to)[order[i]] = first + static_cast<ROWCOL>(i);
    return [to](ROWCOL i) {
        auto it = to->find(i);
        return it == to->end() ? i : it->second;
    };
}

// Rebuilds a map whose key holds a row or column index (through `index`,
// a function from a key reference to that index), renumbering every entry
// by `move` and dropping the ones `move` answers GX_INVALID for.
template <typename Map, typename Index, typename Move> void GXRenumber(Map& map, Index index, Move move)
{
    Map renumbered;
    for (auto& entry : map) {
        auto key = entry.first;
        ROWCOL to = move(index(key));
        if (to == GX_INVALID)
            continue;
        index(key) = to;
        renumbered.emplace(key, std::move(entry.second));
    }
    map.swap(renumbered);
}

template <typename Map, typename Index> void GXInsertIndexes(Map& map, Index index, ROWCOL at, ROWCOL count)
{
    GXRenumber(map, index, [=](ROWCOL i) { return i >= at ? i + count : i; });
}

template <typename Map, typename Index> void GXRemoveIndexes(Map& map, Index index, ROWCOL first, ROWCOL last)
{
    ROWCOL n = last - first + 1;
    GXRenumber(map, index, [=](ROWCOL i) { return i < first ? i : i <= last ? GX_INVALID : i - n; });
}

template <typename Map, typename Index>
void GXMoveIndexes(Map& map, Index index, ROWCOL first, ROWCOL last, ROWCOL dest)
{
    GXRenumber(map, index, [=](ROWCOL i) { return GXMovedIndex(i, first, last, dest); });
}

// One value per row (or per column) where set.
template <typename T> class CGXSparseArray {
public:
    BOOL Lookup(ROWCOL i, T& value) const
    {
        auto it = m_map.find(i);
        if (it == m_map.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    const T* Find(ROWCOL i) const
    {
        auto it = m_map.find(i);
        return it == m_map.end() ? nullptr : &it->second;
    }
    T* Find(ROWCOL i)
    {
        auto it = m_map.find(i);
        return it == m_map.end() ? nullptr : &it->second;
    }
    T& operator[](ROWCOL i) { return m_map[i]; }
    void Set(ROWCOL i, const T& value) { m_map[i] = value; }
    void Remove(ROWCOL i) { m_map.erase(i); }
    void RemoveAll() { m_map.clear(); }
    size_t GetCount() const { return m_map.size(); }
    void InsertAt(ROWCOL at, ROWCOL count) { GXInsertIndexes(m_map, Self, at, count); }
    void RemoveRange(ROWCOL first, ROWCOL last) { GXRemoveIndexes(m_map, Self, first, last); }
    void Move(ROWCOL first, ROWCOL last, ROWCOL dest) { GXMoveIndexes(m_map, Self, first, last, dest); }
    // Renumbers every entry by `move` (GX_INVALID drops it).
    template <typename Move> void Renumber(Move move) { GXRenumber(m_map, Self, move); }
    // Entries from `first` to `last`, in index order.
    auto Range(ROWCOL first, ROWCOL last) const
    {
        return std::make_pair(m_map.lower_bound(first), m_map.upper_bound(last));
    }
    auto begin() const { return m_map.begin(); }
    auto end() const { return m_map.end(); }
    bool operator==(const CGXSparseArray& other) const { return m_map == other.m_map; }

private:
    static ROWCOL& Self(ROWCOL& key) { return key; }
    std::map<ROWCOL, T> m_map;
};
