#include "keyorder.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vogprovider {

size_t CKeyOrder::BlockAt(size_t position) const
{
    const size_t last = std::atomic_ref<size_t>(lastRank_).load(std::memory_order_relaxed);
    if (last < ranked_.size()) {
        const size_t start = Start(last);
        if (position >= start && position - start < blocks_[ranked_[last]].slots.size())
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
    return blocks_[ranked_[rank]].slots[position - Start(rank)];
}

size_t CKeyOrder::PlaceIn(uint32_t id, ULONG slot) const
{
    const ULONG* first = blocks_[id].slots.data();
    const size_t count = blocks_[id].slots.size();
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
    const std::vector<ULONG>& slots = blocks_[ranked_[spot.rank]].slots;
    if (after)
        return spot.place + 1 < slots.size() ? slots[spot.place + 1] : fronts_[spot.rank + 1];
    return spot.place > 0 ? slots[spot.place - 1] : blocks_[ranked_[spot.rank - 1]].slots.back();
}

void CKeyOrder::Renumber(size_t rank, size_t from)
{
    if (!keepsPlaces_)
        return;
    const std::vector<ULONG>& slots = blocks_[ranked_[rank]].slots;
    for (size_t i = from; i < slots.size(); ++i)
        where_[slots[i]].place = static_cast<uint32_t>(i);
}

void CKeyOrder::ShiftStarts(size_t rank, bool up)
{
    const size_t step = up ? 1 : static_cast<size_t>(-1);
    const size_t group = rank / kGroup;
    const size_t end = std::min((group + 1) * kGroup, starts_.size());
    for (size_t r = rank + 1; r < end; ++r)
        starts_[r] += step;
    for (size_t g = group + 1; g < groupStarts_.size(); ++g)
        groupStarts_[g] += step;
}

void CKeyOrder::Restart(size_t rank)
{
    size_t position = rank ? Start(rank - 1) + blocks_[ranked_[rank - 1]].slots.size() : 0;
    // Room for a rank more was made before the blocks changed.
    starts_.resize(ranked_.size());
    groupStarts_.resize((ranked_.size() + kGroup - 1) / kGroup);
    for (size_t r = rank; r < ranked_.size(); ++r) {
        if (r % kGroup == 0)
            groupStarts_[r / kGroup] = position;
        starts_[r] = position - groupStarts_[r / kGroup];
        position += blocks_[ranked_[r]].slots.size();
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
        Room(starts_, 1);
        Room(groupStarts_, 1);
        Room(rankOf_, 1);
        blocks_.emplace_back();
        ranked_.push_back(0);
        fronts_.push_back(0);
        starts_.push_back(0);
        groupStarts_.push_back(0);
        rankOf_.push_back(0);
    }
    if (slot >= where_.size()) {
        Room(where_, slot + 1);
        where_.resize(slot + 1);
    }
    size_t rank = RankFor(position);
    if (blocks_[ranked_[rank]].slots.size() + 1 >= 2 * kBlock) {
        Split(rank);
        rank = RankFor(position);
    }
    std::vector<ULONG>& slots = blocks_[ranked_[rank]].slots;
    if (slots.capacity() < 2 * kBlock)
        slots.reserve(2 * kBlock);
}

void CKeyOrder::Insert(size_t position, ULONG slot)
{
    const size_t rank = RankFor(position);
    const uint32_t id = ranked_[rank];
    Block& block = blocks_[id];
    const size_t place = position - Start(rank);
    block.slots.insert(block.slots.begin() + static_cast<long>(place), slot);
    where_[slot].block = id;
    if (place == 0)
        fronts_[rank] = slot;
    Renumber(rank, place);
    ShiftStarts(rank, true);
    ++count_;
}

void CKeyOrder::Split(size_t rank)
{
    const auto id = static_cast<uint32_t>(blocks_.size());
    // Everything that can fail comes before the first change.
    Room(starts_, starts_.size() + 1);
    Room(groupStarts_, starts_.size() / kGroup + 1);
    Room(ranked_, ranked_.size() + 1);
    Room(fronts_, fronts_.size() + 1);
    Room(rankOf_, rankOf_.size() + 1);
    Room(blocks_, blocks_.size() + 1);
    Block room;
    room.slots.reserve(2 * kBlock);
    blocks_.push_back(std::move(room));
    Block& full = blocks_[ranked_[rank]];
    Block& half = blocks_.back();
    const size_t keep = full.slots.size() / 2;
    half.slots.assign(full.slots.begin() + static_cast<long>(keep), full.slots.end());
    full.slots.resize(keep);
    ranked_.insert(ranked_.begin() + static_cast<long>(rank) + 1, id);
    fronts_.insert(fronts_.begin() + static_cast<long>(rank) + 1, half.slots.front());
    Restart(rank + 1);
    rankOf_.push_back(0);
    for (size_t r = rank + 1; r < ranked_.size(); ++r)
        rankOf_[ranked_[r]] = static_cast<uint32_t>(r);
    for (const ULONG s : half.slots)
        where_[s].block = id;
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
    const ULONG slot = block.slots[place];
    block.slots.erase(block.slots.begin() + static_cast<long>(place));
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
    std::vector<ULONG>& slots = blocks_[ranked_[rank]].slots;
    if (!slots.empty() || ranked_.size() == 1)
        return;
    std::vector<ULONG>().swap(slots);
    ranked_.erase(ranked_.begin() + static_cast<long>(rank));
    fronts_.erase(fronts_.begin() + static_cast<long>(rank));
    for (size_t r = rank; r < ranked_.size(); ++r)
        rankOf_[ranked_[r]] = static_cast<uint32_t>(r);
    Restart(rank);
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
                starts_[k] -= step;
            return;
        }
        for (const size_t stop = std::min(end, last + 1); r < stop; ++r)
            starts_[r] += step;
    }
}

size_t CKeyOrder::Move(Spot from, Spot to)
{
    uint32_t id = ranked_[from.rank];
    const size_t at = from.place;
    const ULONG slot = blocks_[id].slots[at];
    if (to.rank == from.rank) {
        // Within its own block: the slots between the two places shift by one.
        std::vector<ULONG>& slots = blocks_[id].slots;
        size_t now = at;
        if (to.place > at + 1) {
            std::rotate(slots.begin() + static_cast<long>(at), slots.begin() + static_cast<long>(at) + 1,
                        slots.begin() + static_cast<long>(to.place));
            Renumber(from.rank, at);
            now = to.place - 1;
        } else if (to.place < at) {
            std::rotate(slots.begin() + static_cast<long>(to.place), slots.begin() + static_cast<long>(at),
                        slots.begin() + static_cast<long>(at) + 1);
            Renumber(from.rank, to.place);
            now = to.place;
        }
        Refront(from.rank);
        return Start(from.rank) + now;
    }
    if (blocks_[ranked_[to.rank]].slots.size() + 1 >= 2 * kBlock) {
        // The only step that can fail, and it changes no position.
        const size_t keep = blocks_[ranked_[to.rank]].slots.size() / 2;
        Split(to.rank);
        from.rank = rankOf_[id];
        if (to.place > keep)
            to = Spot{to.rank + 1, to.place - keep};
    }
    std::vector<ULONG>& room = blocks_[ranked_[to.rank]].slots;
    if (room.capacity() < 2 * kBlock)
        room.reserve(2 * kBlock);
    std::vector<ULONG>& source = blocks_[id].slots;
    source.erase(source.begin() + static_cast<long>(at));
    if (at == 0)
        Refront(from.rank);
    Renumber(from.rank, at);
    const uint32_t target = ranked_[to.rank];
    room.insert(room.begin() + static_cast<long>(to.place), slot);
    where_[slot].block = target;
    if (to.place == 0)
        fronts_[to.rank] = slot;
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
    starts_.clear();
    groupStarts_.clear();
    blocks_.clear();
    rankOf_.clear();
    where_.clear();
    count_ = 0;
}

void CKeyOrder::Reserve(size_t rows) { where_.reserve(where_.size() + rows); }

} // namespace vogprovider
