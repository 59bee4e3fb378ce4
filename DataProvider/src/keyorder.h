// The key order of a table's rows: row slots by position, and the position
// of each slot, kept in blocks so that an insert or a removal anywhere moves
// at most one block's entries and renumbers at most one block, instead of
// every later row.
#pragma once

#include <win32/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vogprovider {

class CKeyOrder {
public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The slot at a position (0-based, below size()).
    ULONG at(size_t position) const;
    // The slot at the last position, of an order that is not empty.
    ULONG back() const { return blocks_[ranked_.back()].slots.back(); }
    // The slot just before or just after a placed slot that has one there.
    ULONG Beside(ULONG slot, bool after) const;
    // The position of a slot; -1 for a slot never placed or removed.
    long PositionOf(ULONG slot) const;
    // The first position whose slot fails pred, for a pred that holds for
    // every slot before some position and for none from there on (a binary
    // search that reads the blocks' slots in place).
    template <class Pred> size_t PartitionPoint(Pred pred) const;
    // Where a search ends: a block by rank and a place in it (up to its
    // size), so that what is placed there next needs no search of its own.
    struct Spot {
        size_t rank = 0;
        size_t place = 0;
    };
    // The same point as PartitionPoint, as a spot.
    template <class Pred> Spot PartitionSpot(Pred pred) const;
    // Moves a placed slot to a spot found in the order as it is, the slot
    // still in it: only the blocks of the two places and the starts of the
    // blocks between them change, never those of every later block. Makes
    // its room before anything changes, so that running out of memory
    // (std::bad_alloc) leaves the order as it was.
    void Move(ULONG slot, Spot to);
    // Makes the room that placing slot at position takes; may throw
    // std::bad_alloc, and changes no position.
    void PrepareInsert(size_t position, ULONG slot);
    // Places slot at position, in the room prepared for it: allocates
    // nothing, so it cannot fail.
    void Insert(size_t position, ULONG slot);
    void Erase(size_t position);
    // The same for the position of a placed slot.
    void EraseSlot(ULONG slot);
    void Clear();
    // Room for rows more slots in the per-slot arrays.
    void Reserve(size_t rows);

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // A block splits in halves before it would reach twice this size.
    static constexpr size_t kBlock = 64;
    // Blocks are counted from the start of their group of this many ranks.
    static constexpr size_t kGroup = 64;

    struct Block {
        std::vector<ULONG> slots;
    };
    // The position of a ranked block's first slot.
    size_t Start(size_t rank) const { return groupStarts_[rank / kGroup] + starts_[rank]; }
    // The block (by rank) holding position.
    size_t BlockAt(size_t position) const;
    // The rank of the block that a row placed at position goes to.
    size_t RankFor(size_t position) const;
    // The places of a block's slots from one on, after they shifted.
    void Renumber(size_t rank, size_t from);
    // Moves the starts of the blocks after rank by one row.
    void ShiftStarts(size_t rank, bool up);
    // Moves the starts of the blocks ranked first to last by one row.
    void ShiftRange(size_t first, size_t last, bool up);
    // Takes a block that was emptied out of the order.
    void Drop(size_t rank);
    // The starts of the blocks from rank on, after blocks came or went there.
    void Restart(size_t rank);
    void Split(size_t rank);
    void EraseAt(size_t rank, size_t place);

    // Blocks by rank (their order); each slot's block id and place in it.
    std::vector<uint32_t> ranked_;
    // Where each ranked block starts, kept current as rows come and go: from
    // the start of its group of ranks, and each group's position. A row
    // moves the starts after its block's within its group and those of the
    // later groups, never those of every later block, however many the
    // table's rows make.
    std::vector<size_t> starts_;
    std::vector<size_t> groupStarts_;
    std::vector<Block> blocks_;
    std::vector<uint32_t> rankOf_;
    std::vector<uint32_t> blockOf_;
    std::vector<uint32_t> placeOf_;
    size_t count_ = 0;
};

template <class Pred> size_t CKeyOrder::PartitionPoint(Pred pred) const
{
    if (count_ == 0)
        return 0;
    const Spot spot = PartitionSpot(pred);
    return Start(spot.rank) + spot.place;
}

template <class Pred> CKeyOrder::Spot CKeyOrder::PartitionSpot(Pred pred) const
{
    if (count_ == 0)
        return Spot{};
    // The first block whose first slot fails; the point lies in the block
    // before it, after that block's first slot.
    size_t low = 0;
    size_t high = ranked_.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (pred(blocks_[ranked_[middle]].slots.front()))
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return Spot{};
    const std::vector<ULONG>& slots = blocks_[ranked_[low - 1]].slots;
    size_t first = 1;
    size_t last = slots.size();
    while (first < last) {
        const size_t middle = (first + last) / 2;
        if (pred(slots[middle]))
            first = middle + 1;
        else
            last = middle;
    }
    return Spot{low - 1, first};
}

} // namespace vogprovider
