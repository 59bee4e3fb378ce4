// The key order of a table's rows: row slots by position, and the position
// of each slot, kept in blocks so that an insert or a removal anywhere moves
// at most one block's entries and renumbers at most one block, instead of
// every later row.
#pragma once

#include <win32/types.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace vogprovider {

class CKeyOrder {
public:
    // An order read mostly by position (a view's) need not keep each slot's
    // place in its block: the place is found by reading the block, and a row
    // that comes, goes or moves then writes only its block, not the place of
    // every row after it there, wherever in memory those are.
    // An order that carries marks keeps one beside each slot, moved with it:
    // a search whose pred takes a slot and what it carries reads that from
    // the block it reads the slot from (and from the blocks' fronts), not
    // from an array by slot, wherever in memory that slot's entry is. A mark
    // is a number (a view's sort number) or a key's leading bytes (a
    // table's).
    explicit CKeyOrder(bool keepsPlaces = true, bool carriesMarks = false)
        : full_(keepsPlaces || !carriesMarks ? 2 * kBlock : kBlock), keepsPlaces_(keepsPlaces),
          width_(carriesMarks ? 1 : 0)
    {
    }

    // What a slot carries beside it; zero where the order does not carry it.
    struct Carried {
        uint64_t mark = 0;
    };

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The slot at a position (0-based, below size()).
    ULONG at(size_t position) const;
    // The slot at the last position, of an order that is not empty.
    ULONG back() const
    {
        const Block& last = blocks_[ranked_.back()];
        return SlotsOf(last)[last.size - 1];
    }
    // Where a slot is, or where a search ends: a block by rank and a place
    // in it (up to its size), so that what is placed there next needs no
    // search of its own.
    struct Spot {
        size_t rank = 0;
        size_t place = 0;
    };
    // Whether a slot is in the order.
    bool Placed(ULONG slot) const { return slot < where_.size() && where_[slot].block != kNone; }
    // The spot of a placed slot.
    Spot SpotOf(ULONG slot) const
    {
        const Where where = where_[slot];
        const bool kept = keepsPlaces_ && (unplaced_ == 0 || !blocks_[where.block].unplaced);
        return Spot{rankOf_[where.block], kept ? where.place : PlaceIn(where.block, slot)};
    }
    size_t PositionAt(Spot spot) const { return Start(spot.rank) + spot.place; }
    // The slot just before or just after a placed slot that has one there.
    ULONG Beside(ULONG slot, bool after) const { return Beside(SpotOf(slot), after); }
    ULONG Beside(Spot spot, bool after) const;
    // What a placed slot carries, or the one just before or after it.
    Carried CarriedAt(Spot spot) const { return CarriedIn(blocks_[ranked_[spot.rank]], spot.place); }
    Carried CarriedBeside(Spot spot, bool after) const;
    // The number carried as the mark of a placed slot, or of the one just
    // before or after it, of an order that carries numbers.
    double NumberAt(Spot spot) const { return std::bit_cast<double>(MarkIn(blocks_[ranked_[spot.rank]], spot.place)); }
    double NumberBeside(Spot spot, bool after) const;
    void SetNumber(Spot spot, double number)
    {
        CarriedOf(blocks_[ranked_[spot.rank]])[spot.place * width_] = std::bit_cast<uint64_t>(number);
    }
    // Gives every placed slot what carry(slot, carried) makes of what it
    // carries, in one pass over the blocks.
    template <class Carry> void Recarry(Carry carry);
    // The position of a slot; -1 for a slot never placed or removed.
    long PositionOf(ULONG slot) const { return Placed(slot) ? static_cast<long>(PositionAt(SpotOf(slot))) : -1; }
    // A number that orders placed slots as their positions do, -1 for a slot
    // not placed: where places are kept, the rank of the slot's block and its
    // place there, without the block's start.
    int64_t OrderOf(ULONG slot) const
    {
        if (!keepsPlaces_ || !Placed(slot))
            return PositionOf(slot);
        const Spot spot = SpotOf(slot);
        return static_cast<int64_t>(uint64_t{spot.rank} << 32 | spot.place);
    }
    // The first position whose slot fails pred, for a pred that holds for
    // every slot before some position and for none from there on (a binary
    // search that reads the blocks' slots in place).
    template <class Pred> size_t PartitionPoint(Pred pred) const;
    // The same point as PartitionPoint, as a spot.
    template <class Pred> Spot PartitionSpot(Pred pred) const;
    // The same for a pred that holds for the slots before some point and
    // fails for those after it, the slot at from left out, where the point
    // lies after that slot (forward) or before it. Searched outward from
    // the slot, a few comparisons find a point near it; pred is never asked
    // of the slot itself.
    template <class Pred> Spot PartitionSpotFrom(Spot from, bool forward, Pred pred) const;
    // Moves the slot at from to a spot found in the order as it is, the slot
    // still in it: only the blocks of the two places and the starts of the
    // blocks between them change, never those of every later block. Makes
    // its room before anything changes, so that running out of memory
    // (std::bad_alloc) leaves the order as it was. The slot's new position.
    size_t Move(Spot from, Spot to);
    // Makes the room that placing slot at position takes; may throw
    // std::bad_alloc, and changes no position.
    void PrepareInsert(size_t position, ULONG slot);
    // Places slot at position, in the room prepared for it: allocates
    // nothing, so it cannot fail. What it carries goes beside it.
    void Insert(size_t position, ULONG slot, Carried carried);
    void Insert(size_t position, ULONG slot, double number = 0)
    {
        Insert(position, slot, Carried{std::bit_cast<uint64_t>(number)});
    }
    void Erase(size_t position);
    // The same for the position of a placed slot.
    void EraseSlot(ULONG slot);
    void Clear();
    // Room for rows more slots in the per-slot arrays.
    void Reserve(size_t rows);
    // While a table loads its rows come in any order, and an order that
    // keeps places would write the place of every later row of a block at
    // each insert, wherever in memory those are: until Settle it notes only
    // which blocks' places are behind, and finds a slot in those by reading
    // the block. Settle brings their places up to date.
    void DeferPlaces();
    void Settle();
    // Lets go of the room each block keeps for the rows it may gain, and the
    // per-slot arrays for more slots: an order that is whole now (a loaded
    // table's) mostly keeps its rows. A block makes its room again when a
    // row comes to it.
    void Compact();

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // A block splits in halves before it would reach twice this size.
    // An order that carries marks and reads places from its blocks (a
    // view's, whose rows move) moves three times the bytes a slot for every
    // slot a move passes in its block: its blocks are half as long.
    static constexpr size_t kBlock = 64;
    // Blocks are counted from the start of their group of this many ranks.
    static constexpr size_t kGroup = 64;
    // No block reaches twice kBlock slots, so a start within its group fits
    // its 16 bits.
    static_assert(kGroup * 2 * kBlock <= 65536);

    // A block's slots and, width_ to a slot, what they carry, in one
    // allocation with room for cap of each: what they carry first, then the
    // slots. Those in use are the size of them from head on. A row that
    // comes or goes shifts the shorter side of its place, toward whichever
    // end has room: a move between two blocks shifts about a quarter of
    // each, not half, and reads and writes that many fewer cache lines.
    struct Block {
        std::unique_ptr<std::byte[]> memory;
        ULONG* slots = nullptr;
        uint16_t head = 0;
        uint16_t size = 0;
        uint16_t cap = 0;
        // Its slots' places are behind (while places are deferred).
        bool unplaced = false;
    };
    static ULONG* SlotsOf(Block& block) { return block.slots + block.head; }
    static const ULONG* SlotsOf(const Block& block) { return block.slots + block.head; }
    // What the slots in use carry, width_ to a slot; of an order that
    // carries marks only.
    uint64_t* CarriedOf(Block& block) const
    {
        return reinterpret_cast<uint64_t*>(block.memory.get()) + block.head * width_;
    }
    const uint64_t* CarriedOf(const Block& block) const
    {
        return reinterpret_cast<const uint64_t*>(block.memory.get()) + block.head * width_;
    }
    Carried CarriedIn(const Block& block, size_t place) const
    {
        return width_ ? Carried{CarriedOf(block)[place]} : Carried{};
    }
    void Write(Block& block, size_t place, Carried c) const
    {
        if (width_)
            CarriedOf(block)[place] = c.mark;
    }
    // Gives a block room for cap slots, its slots in use from head on: may
    // throw std::bad_alloc, and then leaves the block as it was.
    void Allocate(Block& block, size_t cap, size_t head) const;
    // Lets go of an empty block's room.
    static void Free(Block& block)
    {
        block.memory.reset();
        block.slots = nullptr;
        block.head = block.cap = 0;
    }
    // A place for a slot at place among those in use, the slots from there
    // on (or before it) shifted, in a block that has room.
    void OpenAt(Block& block, size_t place) const;
    // Closes the place of the slot at place.
    void CloseAt(Block& block, size_t place) const;
    // Puts a slot and what it carries at an opened place.
    void Put(Block& block, size_t place, ULONG slot, Carried carried) const
    {
        SlotsOf(block)[place] = slot;
        Write(block, place, carried);
    }
    // The mark beside a slot, of an order that carries marks: a numbered
    // search reads it at every step.
    uint64_t MarkIn(const Block& block, size_t place) const { return CarriedOf(block)[place * width_]; }
    Carried FrontCarried(size_t rank) const { return width_ ? Carried{frontCarried_[rank]} : Carried{}; }
    // Asks pred of a block's slot at place, or of the front slot of a rank,
    // with what it carries where pred takes that.
    template <class Pred> bool Ask(Pred& pred, const Block& block, size_t place) const
    {
        if constexpr (std::is_invocable_v<Pred&, ULONG, const Carried&>)
            return pred(SlotsOf(block)[place], CarriedIn(block, place));
        else if constexpr (std::is_invocable_v<Pred&, ULONG, double>)
            return pred(SlotsOf(block)[place], std::bit_cast<double>(MarkIn(block, place)));
        else
            return pred(SlotsOf(block)[place]);
    }
    template <class Pred> bool AskFront(Pred& pred, size_t rank) const
    {
        if constexpr (std::is_invocable_v<Pred&, ULONG, const Carried&>)
            return pred(fronts_[rank], FrontCarried(rank));
        else if constexpr (std::is_invocable_v<Pred&, ULONG, double>)
            return pred(fronts_[rank], std::bit_cast<double>(frontCarried_[rank * width_]));
        else
            return pred(fronts_[rank]);
    }
    // Room in a block for as many slots as it takes before it splits, as
    // much of it on either side of those in use.
    void MakeRoom(Block& block) const
    {
        if (block.cap < full_)
            Allocate(block, full_, block.size ? (full_ - block.size) / 2 : 0);
    }
    // The first rank in [first, last) whose first slot fails pred.
    template <class Pred> size_t FirstFailingRank(size_t first, size_t last, Pred pred) const;
    // The spot of the point in the block before the first rank that fails.
    template <class Pred> Spot Within(size_t failing, Pred pred) const;
    // The place of a slot in its block, read from the block.
    size_t PlaceIn(uint32_t id, ULONG slot) const;
    // The position of a ranked block's first slot.
    size_t Start(size_t rank) const { return groupStarts_[rank / kGroup] + starts_[rank]; }
    // The block (by rank) holding position.
    size_t BlockAt(size_t position) const;
    // The rank a search or a lookup by position ended in, for the next
    // lookup to try first.
    void Remember(size_t rank) const { std::atomic_ref<size_t>(lastRank_).store(rank, std::memory_order_relaxed); }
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
    // The starts of the blocks from rank on, after a block came there (of
    // the size given) or went from there.
    void Restart(size_t rank, bool added, size_t addedSize);
    // Moves the slots of a ranked block from keep on into a new block after
    // it; atEnd when rows come after the order's last one.
    void Split(size_t rank, size_t keep, bool atEnd);
    // Rotates a block's slots in [first, last) so that middle comes first,
    // and what they carry with them.
    void Rotate(Block& block, size_t first, size_t middle, size_t last) const;
    void EraseAt(size_t rank, size_t place);
    // The first slot of a ranked block, after it may have changed.
    void Refront(size_t rank)
    {
        const Block& block = blocks_[ranked_[rank]];
        if (block.size == 0)
            return;
        fronts_[rank] = SlotsOf(block)[0];
        std::copy_n(CarriedOf(block), width_, frontCarried_.begin() + static_cast<long>(rank * width_));
    }

    // Blocks by rank (their order); each slot's block id and place in it.
    std::vector<uint32_t> ranked_;
    // Each ranked block's first slot, side by side: a search over the blocks
    // reads these, not every block it passes.
    std::vector<ULONG> fronts_;
    // What each of them carries, width_ to a rank.
    std::vector<uint64_t> frontCarried_;
    // Where each ranked block starts, kept current as rows come and go: from
    // the start of its group of ranks, and each group's position. A row
    // moves the starts after its block's within its group and those of the
    // later groups, never those of every later block, however many the
    // table's rows make. A group's blocks span fewer rows than 16 bits
    // count: a row that moves far shifts the starts it passes a quarter as
    // many cache lines as whole positions would take.
    std::vector<uint16_t> starts_;
    std::vector<size_t> groupStarts_;
    std::vector<Block> blocks_;
    std::vector<uint32_t> rankOf_;
    // Each slot's block id and, where places are kept, its place in it: the
    // two side by side, read in one go.
    struct Where {
        uint32_t block = kNone;
        uint32_t place = kNone;
    };
    std::vector<Where> where_;
    size_t count_ = 0;
    // A key search finds a row's place in a block, and its row is then read
    // or placed there by position: the block it ended in, which that
    // position's lookup checks before it searches. Any rank will do, since
    // it is checked; read and written as an atomic, so that two threads
    // reading the order at once still only read it.
    mutable size_t lastRank_ = 0;
    // The size a block splits before it reaches.
    size_t full_;
    // The blocks whose places are behind, and whether places are deferred.
    size_t unplaced_ = 0;
    bool deferring_ = false;
    bool keepsPlaces_;
    // The values carried beside each slot: one, a mark, or none.
    size_t width_;
};

template <class Pred> size_t CKeyOrder::PartitionPoint(Pred pred) const
{
    if (count_ == 0)
        return 0;
    const Spot spot = PartitionSpot(pred);
    return Start(spot.rank) + spot.place;
}

template <class Carry> void CKeyOrder::Recarry(Carry carry)
{
    if (width_ == 0)
        return;
    for (const uint32_t id : ranked_) {
        Block& block = blocks_[id];
        for (size_t i = 0; i < block.size; ++i)
            Write(block, i, carry(SlotsOf(block)[i], CarriedIn(block, i)));
    }
    for (size_t rank = 0; rank < ranked_.size(); ++rank)
        Refront(rank);
}

namespace keyorder {

// The first index in [first, last) that fails a test that holds for every
// index before some index and for none after it; last when all pass.
template <class Test> size_t FirstFailing(size_t first, size_t last, Test passes)
{
    while (first < last) {
        const size_t middle = (first + last) / 2;
        if (passes(middle))
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

} // namespace keyorder

template <class Pred> size_t CKeyOrder::FirstFailingRank(size_t first, size_t last, Pred pred) const
{
    return keyorder::FirstFailing(first, last, [&](size_t r) { return AskFront(pred, r); });
}

template <class Pred> CKeyOrder::Spot CKeyOrder::Within(size_t failing, Pred pred) const
{
    if (failing == 0)
        return Spot{};
    const Block& block = blocks_[ranked_[failing - 1]];
    const size_t size = block.size;
    const Spot spot{failing - 1, keyorder::FirstFailing(1, size, [&](size_t i) { return Ask(pred, block, i); })};
    // A spot past a block's last slot is the next block's first position.
    Remember(spot.place < size || failing == ranked_.size() ? failing - 1 : failing);
    return spot;
}

template <class Pred> CKeyOrder::Spot CKeyOrder::PartitionSpot(Pred pred) const
{
    if (count_ == 0)
        return Spot{};
    return Within(FirstFailingRank(0, ranked_.size(), pred), pred);
}

template <class Pred> CKeyOrder::Spot CKeyOrder::PartitionSpotFrom(Spot from, bool forward, Pred pred) const
{
    const size_t rank = from.rank;
    const size_t at = from.place;
    const Block& block = blocks_[ranked_[rank]];
    const size_t size = block.size;
    const auto inOwn = [&](size_t i) { return Ask(pred, block, i); };
    const auto front = [&](size_t r) { return AskFront(pred, r); };
    if (forward) {
        if (at + 1 < size && !inOwn(size - 1))
            return Spot{rank, keyorder::FirstFailing(at + 1, size - 1, inOwn)};
        // Ranks at twice the distance each time, until one fails.
        size_t low = rank;
        size_t step = 1;
        size_t probe = rank + 1;
        while (probe < ranked_.size() && front(probe)) {
            low = probe;
            step *= 2;
            probe = rank + step;
        }
        const size_t failing = FirstFailingRank(low + 1, std::min(probe, ranked_.size()), pred);
        if (failing - 1 == rank)
            return Spot{rank, size};
        return Within(failing, pred);
    }
    if (at > 0 && inOwn(0))
        return Spot{rank, keyorder::FirstFailing(1, at, inOwn)};
    size_t high = rank;
    size_t step = 1;
    while (step <= rank && !front(rank - step)) {
        high = rank - step;
        step *= 2;
    }
    // Above the rank whose first slot passed, or from the first rank.
    return Within(FirstFailingRank(step > rank ? 0 : rank - step + 1, high, pred), pred);
}

} // namespace vogprovider
