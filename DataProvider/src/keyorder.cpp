#include "keyorder.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vogprovider {

size_t CKeyOrder::BlockAt(size_t position) const
{
    const size_t last = std::atomic_ref<size_t>(lastRank_).load(std::memory_order_relaxed);
    if (last < ranked_.size()) {
        const size_t start = Start(last);
        if (position >= start && position - start < blocks_[ranked_[last]].size)
            return last;
    }
    const size_t group = static_cast<size_t>(std::upper_bound(groupStarts_.begin(), groupStarts_.end(), position) -
                                             groupStarts_.begin()) -
        1;
    const auto first = starts_.begin() + static_cast<long>(group * kGroup);
    const auto end = starts_.begin() + static_cast<long>(std::min((group + 1) * kGroup, starts_.size()));
    const size_t rank =
        static_cast<size_t>(std::upper_bound(first, end, position - groupStarts_[group]) - starts_.begin()) - 1;
    Remember(rank);
    return rank;
}

ULONG CKeyOrder::at(size_t position) const
{
    const size_t rank = BlockAt(position);
    return SlotsOf(blocks_[ranked_[rank]])[position - Start(rank)];
}

size_t CKeyOrder::PlaceIn(uint32_t id, ULONG slot) const
{
    const ULONG* first = SlotsOf(blocks_[id]);
    const size_t count = blocks_[id].size;
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen slots compared at once.
    const __m128i sought = _mm_set1_epi32(static_cast<int>(slot));
    for (; i + 16 <= count; i += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(first + i);
        const __m128i a = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(p), sought),
                                          _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), sought));
        const __m128i b = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), sought),
                                          _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), sought));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
        if (hits)
            return i + static_cast<size_t>(__builtin_ctz(hits));
    }
#endif
    while (first[i] != slot)
        ++i;
    return i;
}

ULONG CKeyOrder::Beside(Spot spot, bool after) const
{
    const Block& block = blocks_[ranked_[spot.rank]];
    const ULONG* slots = SlotsOf(block);
    if (after)
        return spot.place + 1 < block.size ? slots[spot.place + 1] : fronts_[spot.rank + 1];
    if (spot.place > 0)
        return slots[spot.place - 1];
    const Block& before = blocks_[ranked_[spot.rank - 1]];
    return SlotsOf(before)[before.size - 1];
}

void CKeyOrder::Allocate(Block& block, size_t cap, size_t head) const
{
    // Nothing changes until the new room is there.
    std::unique_ptr<std::byte[]> memory(new std::byte[cap * (sizeof(ULONG) + width_ * sizeof(uint64_t))]);
    auto* carried = reinterpret_cast<uint64_t*>(memory.get());
    auto* slots = reinterpret_cast<ULONG*>(memory.get() + cap * width_ * sizeof(uint64_t));
    if (block.size) {
        std::memcpy(slots + head, SlotsOf(block), block.size * sizeof(ULONG));
        if (width_)
            std::memcpy(carried + head * width_, CarriedOf(block), block.size * width_ * sizeof(uint64_t));
    }
    block.memory = std::move(memory);
    block.slots = slots;
    block.head = static_cast<uint16_t>(head);
    block.cap = static_cast<uint16_t>(cap);
}

void CKeyOrder::OpenAt(Block& block, size_t place) const
{
    // The slots before the place go one toward the front where that moves
    // fewer of them, or where the back has no room.
    const size_t after = block.size - place;
    const bool backFull = block.head + block.size == block.cap;
    if (after == 0 && !backFull) {
        // After the last slot, as rows loading in key order come.
        ++block.size;
        return;
    }
    if (block.head > 0 && (backFull || place < after)) {
        ULONG* slots = SlotsOf(block);
        std::memmove(slots - 1, slots, place * sizeof(ULONG));
        if (width_) {
            uint64_t* carried = CarriedOf(block);
            std::memmove(carried - width_, carried, place * width_ * sizeof(uint64_t));
        }
        --block.head;
    } else {
        ULONG* slots = SlotsOf(block) + place;
        std::memmove(slots + 1, slots, after * sizeof(ULONG));
        if (width_) {
            uint64_t* carried = CarriedOf(block) + place * width_;
            std::memmove(carried + width_, carried, after * width_ * sizeof(uint64_t));
        }
    }
    ++block.size;
}

void CKeyOrder::CloseAt(Block& block, size_t place) const
{
    const size_t after = block.size - place - 1;
    if (place < after) {
        ULONG* slots = SlotsOf(block);
        std::memmove(slots + 1, slots, place * sizeof(ULONG));
        if (width_) {
            uint64_t* carried = CarriedOf(block);
            std::memmove(carried + width_, carried, place * width_ * sizeof(uint64_t));
        }
        ++block.head;
    } else {
        ULONG* slots = SlotsOf(block) + place;
        std::memmove(slots, slots + 1, after * sizeof(ULONG));
        if (width_) {
            uint64_t* carried = CarriedOf(block) + place * width_;
            std::memmove(carried, carried + width_, after * width_ * sizeof(uint64_t));
        }
    }
    --block.size;
}

double CKeyOrder::NumberBeside(Spot spot, bool after) const
{
    const Block& block = blocks_[ranked_[spot.rank]];
    uint64_t mark = 0;
    if (after)
        mark = spot.place + 1 < block.size ? MarkIn(block, spot.place + 1) : frontCarried_[(spot.rank + 1) * width_];
    else if (spot.place > 0)
        mark = MarkIn(block, spot.place - 1);
    else
        mark = MarkIn(blocks_[ranked_[spot.rank - 1]], blocks_[ranked_[spot.rank - 1]].size - 1u);
    return std::bit_cast<double>(mark);
}

CKeyOrder::Carried CKeyOrder::CarriedBeside(Spot spot, bool after) const
{
    const Block& block = blocks_[ranked_[spot.rank]];
    if (after)
        return spot.place + 1 < block.size ? CarriedIn(block, spot.place + 1) : FrontCarried(spot.rank + 1);
    if (spot.place > 0)
        return CarriedIn(block, spot.place - 1);
    const Block& before = blocks_[ranked_[spot.rank - 1]];
    return CarriedIn(before, before.size - 1u);
}

void CKeyOrder::Renumber(size_t rank, size_t from)
{
    if (!keepsPlaces_)
        return;
    Block& block = blocks_[ranked_[rank]];
    if (deferring_ || block.unplaced) {
        if (!block.unplaced) {
            block.unplaced = true;
            ++unplaced_;
        }
        return;
    }
    const ULONG* slots = SlotsOf(block);
    for (size_t i = from; i < block.size; ++i)
        where_[slots[i]].place = static_cast<uint32_t>(i);
}

void CKeyOrder::DeferPlaces() { deferring_ = keepsPlaces_; }

void CKeyOrder::Settle()
{
    deferring_ = false;
    if (unplaced_ == 0)
        return;
    for (Block& block : blocks_) {
        if (!block.unplaced)
            continue;
        for (size_t i = 0; i < block.size; ++i)
            where_[SlotsOf(block)[i]].place = static_cast<uint32_t>(i);
        block.unplaced = false;
    }
    unplaced_ = 0;
}

void CKeyOrder::Compact()
{
    // Shrinking asks for memory and may be refused: what is kept is then
    // kept, and nothing is lost.
    for (Block& block : blocks_) {
        if (block.cap == block.size)
            continue;
        try {
            if (block.size)
                Allocate(block, block.size, 0);
            else
                Free(block);
        } catch (const std::bad_alloc&) {
        }
    }
    where_.shrink_to_fit();
}

void CKeyOrder::ShiftStarts(size_t rank, bool up)
{
    const size_t step = up ? 1 : static_cast<size_t>(-1);
    const size_t group = rank / kGroup;
    const size_t end = std::min((group + 1) * kGroup, starts_.size());
    for (size_t r = rank + 1; r < end; ++r)
        starts_[r] = static_cast<uint16_t>(starts_[r] + step);
    for (size_t g = group + 1; g < groupStarts_.size(); ++g)
        groupStarts_[g] += step;
}

void CKeyOrder::Restart(size_t rank, bool added, size_t addedSize)
{
    // Worked out from the starts as they were, not from every later block's
    // size: the blocks lie anywhere in memory, the starts side by side. One
    // pass up the ranks: each new start is the old one of the rank below
    // (added) or above (removed), read before it is written over; a group's
    // old position is kept aside once its new one is written.
    const size_t old = starts_.size();
    const size_t size = added ? old + 1 : old - 1;
    size_t keptGroup = SIZE_MAX;
    size_t keptStart = 0;
    const auto was = [&](size_t r) {
        const size_t g = r / kGroup;
        return (g == keptGroup ? keptStart : groupStarts_[g]) + starts_[r];
    };
    // Room for a rank more was made before the blocks changed.
    if (added) {
        starts_.push_back(0);
        groupStarts_.resize((size + kGroup - 1) / kGroup);
    }
    // The old start of the rank that comes next, read before it is written.
    size_t next = added ? was(rank - 1) + addedSize : (rank + 1 < old ? was(rank + 1) : 0);
    for (size_t r = rank; r < size; ++r) {
        const size_t start = next;
        if (added)
            next = r < old ? was(r) : 0;
        else if (r + 2 < old)
            next = was(r + 2);
        const size_t g = r / kGroup;
        if (r % kGroup == 0) {
            keptGroup = g;
            keptStart = groupStarts_[g];
            groupStarts_[g] = start;
        }
        starts_[r] = static_cast<uint16_t>(start - groupStarts_[g]);
    }
    if (!added) {
        starts_.pop_back();
        groupStarts_.resize((size + kGroup - 1) / kGroup);
    }
}

size_t CKeyOrder::RankFor(size_t position) const
{
    // An append goes to the last block; any other place to the block holding
    // the row now there.
    return position == count_ ? ranked_.size() - 1 : BlockAt(position);
}

namespace {

// Room for count entries, growing by half again at least, without changing
// what the vector holds.
template <class V> void Room(V& v, size_t count)
{
    if (v.capacity() < count)
        v.reserve(std::max(count, v.capacity() + v.capacity() / 2));
}

} // namespace

// Every array makes its room before any of them changes, so that running out
// of memory on the way leaves the order as it was.
void CKeyOrder::PrepareInsert(size_t position, ULONG slot)
{
    if (ranked_.empty()) {
        Room(blocks_, 1);
        Room(ranked_, 1);
        Room(fronts_, 1);
        Room(frontCarried_, width_);
        Room(starts_, 1);
        Room(groupStarts_, 1);
        Room(rankOf_, 1);
        blocks_.emplace_back();
        ranked_.push_back(0);
        fronts_.push_back(0);
        frontCarried_.resize(width_);
        starts_.push_back(0);
        groupStarts_.push_back(0);
        rankOf_.push_back(0);
    }
    if (slot >= where_.size()) {
        Room(where_, slot + 1);
        where_.resize(slot + 1);
    }
    size_t rank = RankFor(position);
    const size_t size = blocks_[ranked_[rank]].size;
    if (size + 1 >= full_) {
        // A table's rows placed after its last one (a load in key order)
        // leave the block they fill full: halves would stay half empty for
        // good. A view's rows move: its blocks keep room for them.
        Split(rank, keepsPlaces_ && position == count_ ? size - 1 : size / 2, position == count_);
        rank = RankFor(position);
    }
    MakeRoom(blocks_[ranked_[rank]]);
}

void CKeyOrder::Insert(size_t position, ULONG slot, Carried carried)
{
    const size_t rank = RankFor(position);
    const uint32_t id = ranked_[rank];
    Block& block = blocks_[id];
    const size_t place = position - Start(rank);
    OpenAt(block, place);
    Put(block, place, slot, carried);
    where_[slot].block = id;
    if (place == 0)
        Refront(rank);
    Renumber(rank, place);
    ShiftStarts(rank, true);
    ++count_;
}

void CKeyOrder::Split(size_t rank, size_t keep, bool atEnd)
{
    const auto id = static_cast<uint32_t>(blocks_.size());
    // Everything that can fail comes before the first change.
    Room(starts_, starts_.size() + 1);
    Room(groupStarts_, starts_.size() / kGroup + 1);
    Room(ranked_, ranked_.size() + 1);
    Room(fronts_, fronts_.size() + 1);
    Room(frontCarried_, frontCarried_.size() + width_);
    Room(rankOf_, rankOf_.size() + 1);
    Room(blocks_, blocks_.size() + 1);
    Block& full = blocks_[ranked_[rank]];
    const size_t moved = full.size - keep;
    // A block split off the end of an order filled in order gets its rows
    // at its end: its room is all there.
    Block room;
    Allocate(room, full_, atEnd ? 0 : (full_ - moved) / 2);
    std::memcpy(SlotsOf(room), SlotsOf(full) + keep, moved * sizeof(ULONG));
    if (width_)
        std::memcpy(CarriedOf(room), CarriedOf(full) + keep * width_, moved * width_ * sizeof(uint64_t));
    room.size = static_cast<uint16_t>(moved);
    full.size = static_cast<uint16_t>(keep);
    blocks_.push_back(std::move(room));
    const Block& half = blocks_.back();
    if (width_)
        frontCarried_.insert(frontCarried_.begin() + static_cast<long>((rank + 1) * width_), CarriedOf(half),
                             CarriedOf(half) + width_);
    ranked_.insert(ranked_.begin() + static_cast<long>(rank) + 1, id);
    fronts_.insert(fronts_.begin() + static_cast<long>(rank) + 1, SlotsOf(half)[0]);
    Restart(rank + 1, true, keep);
    rankOf_.push_back(0);
    for (size_t r = rank + 1; r < ranked_.size(); ++r)
        rankOf_[ranked_[r]] = static_cast<uint32_t>(r);
    for (size_t i = 0; i < half.size; ++i)
        where_[SlotsOf(half)[i]].block = id;
    Renumber(rank + 1, 0);
}

void CKeyOrder::Erase(size_t position)
{
    const size_t rank = BlockAt(position);
    EraseAt(rank, position - Start(rank));
}

void CKeyOrder::EraseSlot(ULONG slot)
{
    const Spot spot = SpotOf(slot);
    EraseAt(spot.rank, spot.place);
}

void CKeyOrder::EraseAt(size_t rank, size_t place)
{
    Block& block = blocks_[ranked_[rank]];
    const ULONG slot = SlotsOf(block)[place];
    CloseAt(block, place);
    where_[slot] = Where{};
    if (place == 0)
        Refront(rank);
    Renumber(rank, place);
    ShiftStarts(rank, false);
    --count_;
    Drop(rank);
}

// An empty block leaves the order, so that every block in it holds a row.
void CKeyOrder::Drop(size_t rank)
{
    Block& block = blocks_[ranked_[rank]];
    if (block.size || ranked_.size() == 1)
        return;
    Free(block);
    ranked_.erase(ranked_.begin() + static_cast<long>(rank));
    fronts_.erase(fronts_.begin() + static_cast<long>(rank));
    frontCarried_.erase(frontCarried_.begin() + static_cast<long>(rank * width_),
                        frontCarried_.begin() + static_cast<long>((rank + 1) * width_));
    for (size_t r = rank; r < ranked_.size(); ++r)
        rankOf_[ranked_[r]] = static_cast<uint32_t>(r);
    Restart(rank, false, 0);
}

void CKeyOrder::ShiftRange(size_t first, size_t last, bool up)
{
    const size_t step = up ? 1 : static_cast<size_t>(-1);
    size_t r = first;
    while (r <= last) {
        const size_t group = r / kGroup;
        const size_t begin = group * kGroup;
        const size_t end = std::min(begin + kGroup, starts_.size());
        if (r == begin) {
            // A group's first block starts where the group does: the group
            // moves, and the blocks of it beyond the range move back.
            groupStarts_[group] += step;
            if (last + 1 >= end) {
                r = end;
                continue;
            }
            for (size_t k = last + 1; k < end; ++k)
                starts_[k] = static_cast<uint16_t>(starts_[k] - step);
            return;
        }
        for (const size_t stop = std::min(end, last + 1); r < stop; ++r)
            starts_[r] = static_cast<uint16_t>(starts_[r] + step);
    }
}

void CKeyOrder::Rotate(Block& block, size_t first, size_t middle, size_t last) const
{
    ULONG* slots = SlotsOf(block);
    std::rotate(slots + first, slots + middle, slots + last);
    if (width_) {
        uint64_t* carried = CarriedOf(block);
        std::rotate(carried + first * width_, carried + middle * width_, carried + last * width_);
    }
}

size_t CKeyOrder::Move(Spot from, Spot to)
{
    uint32_t id = ranked_[from.rank];
    const size_t at = from.place;
    const ULONG slot = SlotsOf(blocks_[id])[at];
    if (to.rank == from.rank) {
        // Within its own block: the slots between the two places shift by one.
        Block& block = blocks_[id];
        size_t now = at;
        if (to.place > at + 1) {
            Rotate(block, at, at + 1, to.place);
            Renumber(from.rank, at);
            now = to.place - 1;
        } else if (to.place < at) {
            Rotate(block, to.place, at, at + 1);
            Renumber(from.rank, to.place);
            now = to.place;
        }
        Refront(from.rank);
        return Start(from.rank) + now;
    }
    if (blocks_[ranked_[to.rank]].size + 1u >= full_) {
        // The only step that can fail, and it changes no position.
        const size_t keep = blocks_[ranked_[to.rank]].size / 2u;
        Split(to.rank, keep, false);
        from.rank = rankOf_[id];
        if (to.place > keep)
            to = Spot{to.rank + 1, to.place - keep};
    }
    Block& room = blocks_[ranked_[to.rank]];
    MakeRoom(room);
    Block& source = blocks_[id];
    const Carried carried = CarriedIn(source, at);
    CloseAt(source, at);
    if (at == 0)
        Refront(from.rank);
    Renumber(from.rank, at);
    const uint32_t target = ranked_[to.rank];
    OpenAt(room, to.place);
    Put(room, to.place, slot, carried);
    where_[slot].block = target;
    if (to.place == 0)
        Refront(to.rank);
    Renumber(to.rank, to.place);
    if (from.rank < to.rank)
        ShiftRange(from.rank + 1, to.rank, false);
    else
        ShiftRange(to.rank + 1, from.rank, true);
    const size_t now = Start(to.rank) + to.place;
    Drop(from.rank);
    return now;
}

void CKeyOrder::Clear()
{
    ranked_.clear();
    fronts_.clear();
    frontCarried_.clear();
    starts_.clear();
    groupStarts_.clear();
    blocks_.clear();
    rankOf_.clear();
    where_.clear();
    count_ = 0;
    unplaced_ = 0;
}

void CKeyOrder::Reserve(size_t rows) { where_.reserve(where_.size() + rows); }

} // namespace vogprovider
