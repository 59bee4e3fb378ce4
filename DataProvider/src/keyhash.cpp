/*
 * Rebuilds the table to fit its live entries, and erases by marking so that probes run on.
 */
#include "keyhash.h"

namespace vogprovider {

void CKeyHash::Grow()
{
    size_t size = 64;
    // Marks are dropped, not counted: 40 live entries give 128, whatever the old size.
    while (size < 2 * (live_ + 1))
        size *= 2;
    Rehash(size);
}

void CKeyHash::Rehash(size_t size)
{
    std::vector<Entry> old(size);
    old.swap(entries_);
    used_ = 0;
    live_ = 0;
    for (const Entry& e : old)
        if (e.slot != kNone && e.slot != kGone)
            Insert(e.hash, e.slot);
}

void CKeyHash::Erase(size_t hash, ULONG slot)
{
    if (live_ == 0)
        return;
    for (size_t i = hash & Mask(); entries_[i].slot != kNone; i = (i + 1) & Mask())
        if (entries_[i].slot == slot) {
            // Emptying it would hide slots further along the probe; used_ still counts it.
            entries_[i].slot = kGone;
            --live_;
            return;
        }
}

void CKeyHash::Clear()
{
    entries_.clear();
    used_ = 0;
    live_ = 0;
}

} // namespace vogprovider
