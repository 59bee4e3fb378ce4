#include "keyorder.h"

#include <algorithm>

namespace vogprovider {

void CKeyOrder::RefreshStarts() const
{
    starts_.resize(ranked_.size());
    for (size_t rank = staleFrom_; rank < ranked_.size(); ++rank)
        starts_[rank] = rank ? starts_[rank - 1] + blocks_[ranked_[rank - 1]].slots.size() : 0;
    staleFrom_ = ranked_.size();
}

size_t CKeyOrder::BlockAt(size_t position) const
{
    if (staleFrom_ < ranked_.size())
        RefreshStarts();
    return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) - 1;
}

ULONG CKeyOrder::at(size_t position) const
{
    const size_t rank = BlockAt(position);
    return blocks_[ranked_[rank]].slots[position - starts_[rank]];
}

long CKeyOrder::PositionOf(ULONG slot) const
{
    if (slot >= blockOf_.size() || blockOf_[slot] == kNone)
        return -1;
    const uint32_t id = blockOf_[slot];
    if (staleFrom_ <= rankOf_[id])
        RefreshStarts();
    return static_cast<long>(starts_[rankOf_[id]] + placeOf_[slot]);
}

void CKeyOrder::Renumber(size_t rank, size_t from)
{
    const uint32_t id = ranked_[rank];
    const std::vector<ULONG>& slots = blocks_[id].slots;
    for (size_t i = from; i < slots.size(); ++i) {
        blockOf_[slots[i]] = id;
        placeOf_[slots[i]] = static_cast<uint32_t>(i);
    }
}

size_t CKeyOrder::RankFor(size_t position) const
{
    // An append goes to the last block; any other place to the block holding
    // the row now there.
    return position == count_ ? ranked_.size() - 1 : BlockAt(position);
}

void CKeyOrder::PrepareInsert(size_t position, ULONG slot)
{
    if (ranked_.empty()) {
        blocks_.emplace_back();
        ranked_.push_back(0);
        rankOf_.push_back(0);
        staleFrom_ = 0;
    }
    if (slot >= blockOf_.size()) {
        blockOf_.resize(slot + 1, kNone);
        placeOf_.resize(slot + 1, kNone);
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
    if (staleFrom_ < ranked_.size())
        RefreshStarts();
    Block& block = blocks_[ranked_[rank]];
    const size_t place = position - starts_[rank];
    block.slots.insert(block.slots.begin() + static_cast<long>(place), slot);
    Renumber(rank, place);
    ++count_;
    staleFrom_ = std::min(staleFrom_, rank + 1);
}

void CKeyOrder::Split(size_t rank)
{
    const auto id = static_cast<uint32_t>(blocks_.size());
    blocks_.emplace_back();
    Block& full = blocks_[ranked_[rank]];
    Block& half = blocks_.back();
    const size_t keep = full.slots.size() / 2;
    half.slots.reserve(2 * kBlock);
    half.slots.assign(full.slots.begin() + static_cast<long>(keep), full.slots.end());
    full.slots.resize(keep);
    ranked_.insert(ranked_.begin() + static_cast<long>(rank) + 1, id);
    rankOf_.push_back(0);
    for (size_t r = rank + 1; r < ranked_.size(); ++r)
        rankOf_[ranked_[r]] = static_cast<uint32_t>(r);
    Renumber(rank + 1, 0);
    staleFrom_ = std::min(staleFrom_, rank + 1);
}

void CKeyOrder::Erase(size_t position)
{
    const size_t rank = BlockAt(position);
    Block& block = blocks_[ranked_[rank]];
    const size_t place = position - starts_[rank];
    const ULONG slot = block.slots[place];
    block.slots.erase(block.slots.begin() + static_cast<long>(place));
    blockOf_[slot] = kNone;
    placeOf_[slot] = kNone;
    Renumber(rank, place);
    --count_;
    staleFrom_ = std::min(staleFrom_, rank + 1);
    // An empty block leaves the order, so that every block in it holds a row.
    if (block.slots.empty() && ranked_.size() > 1) {
        ranked_.erase(ranked_.begin() + static_cast<long>(rank));
        for (size_t r = rank; r < ranked_.size(); ++r)
            rankOf_[ranked_[r]] = static_cast<uint32_t>(r);
        staleFrom_ = std::min(staleFrom_, rank);
    }
}

void CKeyOrder::Clear()
{
    ranked_.clear();
    starts_.clear();
    blocks_.clear();
    rankOf_.clear();
    blockOf_.clear();
    placeOf_.clear();
    count_ = 0;
    staleFrom_ = 0;
}

void CKeyOrder::Reserve(size_t rows)
{
    blockOf_.reserve(blockOf_.size() + rows);
    placeOf_.reserve(placeOf_.size() + rows);
}

} // namespace vogprovider
