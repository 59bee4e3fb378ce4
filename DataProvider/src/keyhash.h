// The rows of a table by a hash of their key, so that a reply row for a row
// the table holds finds it without a search over the key order. Open
// addressing over row slots; the hash only points at candidates, and the
// caller tells the row by its key, so a miss is no answer: the caller then
// searches the key order.
#pragma once

#include <win32/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vogprovider {

class CKeyHash {
public:
    static constexpr ULONG kNone = UINT32_MAX;

    // The slot entered with this hash for which same(slot) holds, or kNone.
    template <class Same> ULONG Find(size_t hash, Same same) const;
    // Room for one more entry; may throw std::bad_alloc.
    void Reserve()
    {
        // At most four fifths full, counting the entries marked gone, so
        // that probes stay short (the hashes kept in the entries spare
        // looking at other rows; eight entries share a cache line) and
        // always end at an empty entry.
        if (5 * (used_ + 1) > 4 * entries_.size())
            Grow();
    }
    // Enters a slot, in room that Reserve made: allocates nothing.
    void Insert(size_t hash, ULONG slot);
    void Erase(size_t hash, ULONG slot);
    void Clear();

private:
    static constexpr ULONG kGone = UINT32_MAX - 1;
    struct Entry {
        uint32_t hash = 0;
        ULONG slot = kNone;
    };
    size_t Mask() const { return entries_.size() - 1; }
    // Half full once grown.
    void Grow();
    void Rehash(size_t size);

    std::vector<Entry> entries_; // a power of two in size, or empty
    size_t used_ = 0; // entries holding a slot or marked gone
    size_t live_ = 0;
};

// Every stored row enters its slot here, and every slot again as the
// entries grow: inline, so that placing a row calls nothing for it.
inline void CKeyHash::Insert(size_t hash, ULONG slot)
{
    Entry* const entries = entries_.data();
    const size_t mask = Mask();
    size_t i = hash & mask;
    while (entries[i].slot != kNone && entries[i].slot != kGone)
        i = (i + 1) & mask;
    if (entries[i].slot == kNone)
        ++used_;
    entries[i] = Entry{static_cast<uint32_t>(hash), slot};
    ++live_;
}

template <class Same> ULONG CKeyHash::Find(size_t hash, Same same) const
{
    if (live_ == 0)
        return kNone;
    const auto h = static_cast<uint32_t>(hash);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
        const Entry& e = entries_[i];
        if (e.slot == kNone)
            return kNone;
        if (e.slot != kGone && e.hash == h && same(e.slot))
            return e.slot;
    }
}

} // namespace vogprovider
