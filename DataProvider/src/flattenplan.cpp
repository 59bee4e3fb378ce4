#include "flattenplan.h"

#include <vogmsg/COMMONTYPES.h>
#include <vogmsg/asnbuffer.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Where the processor has a counting instruction (the choice is made once,
// as the program loads) the counts of a row's bits are that instruction. A
// sanitizer's code cannot run in the resolver that makes the choice (it runs
// while the program is relocated, before the sanitizer has started), so a
// sanitized build keeps the plain count. clang clones a function only where
// every declaration asks for it, and its declarations in the header do not:
// clang keeps the plain count too.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__clang__)
#define VOG_PLAIN_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VOG_PLAIN_COUNT 1
#endif
#endif
#ifdef VOG_PLAIN_COUNT
#define VOG_COUNTING
#else
#define VOG_COUNTING [[gnu::target_clones("popcnt", "default")]]
#endif

namespace vogprovider {

// Every read of a column counts a word or two of the row's bits.
VOG_COUNTING const AsnType* RowValues::operator[](size_t column) const
{
    if (head_ & kPlanned)
        return row_ ? Plan()->Value(*row_, column) : nullptr;
    return column == 0 ? reinterpret_cast<const AsnType*>(head_) : (column == 1 ? second_ : nullptr);
}

namespace {

const AsnSe_MemberDesc* MembersOf(const AsnTypeDesc* desc)
{
    while (desc && desc->type == AsnTypeDesc::ALIAS)
        desc = static_cast<const AsnAliasTypeDesc*>(desc)->alias;
    return static_cast<const AsnSe_TypeDesc*>(desc)->members;
}

// The bytes of a leaf's value, by the type its mapping names (or a bit
// string): the named types of these add no member of their own.
size_t LeafSize(const AsnTypeDesc* desc)
{
    if (desc->type == AsnTypeDesc::BIT_STRING)
        return sizeof(AsnBits);
    if (desc->type == AsnTypeDesc::ENUMERATED)
        return sizeof(AsnEnum);
    if (desc == &Vog::AsnRepCommand::_desc)
        return sizeof(Vog::AsnRepCommand);
    if (desc == &Vog::AsnLongTextStr::_desc || desc == &AsnOcts::_desc)
        return sizeof(AsnOcts);
    if (desc == &AsnInt::_desc || desc == &Vog::AsnDate::_desc)
        return sizeof(AsnInt);
    if (desc == &AsnBool::_desc)
        return sizeof(AsnBool);
    if (desc == &AsnReal::_desc)
        return sizeof(AsnReal);
    if (desc == &Vog::AsnFixedReal::_desc)
        return sizeof(Vog::AsnFixedReal);
    if (desc == &Vog::AsnFixedInt::_desc)
        return sizeof(Vog::AsnFixedInt);
    if (desc == &Vog::AsnLongInt::_desc)
        return sizeof(Vog::AsnLongInt);
    if (desc == &Vog::AsnDateTime::_desc)
        return sizeof(Vog::AsnDateTime);
    if (desc == &Vog::AsnDateTimeMS::_desc)
        return sizeof(Vog::AsnDateTimeMS);
    return 0;
}

// A value's bytes copied: a few words, each size its own copy rather than a
// call.
void CopyValue(void* place, const AsnType* value, size_t size)
{
    const void* from = value;
    switch (size) {
    case 16: std::memcpy(place, from, 16); break;
    case 24: std::memcpy(place, from, 24); break;
    case 32: std::memcpy(place, from, 32); break;
    case 40: std::memcpy(place, from, 40); break;
    default: std::memcpy(place, from, size); break;
    }
}

// Moves a value made on its own into place, giving its block back without
// a destructor: its bytes, and what it holds, are the moved value's now.
void MoveValue(void* place, AsnType* value, size_t size)
{
    CopyValue(place, value, size);
    AsnType::operator delete(value, size);
}

// A price's decimals are a small count: a stored price points at one of
// these, shared by every row, instead of at a number of its own. What a
// price holds by pointer a reader only reads; the table's numbers are
// constant, and never freed.
constexpr int32_t kLeastDecimals = -16;
constexpr size_t kSharedDecimals = 64;

template <size_t... I> constexpr std::array<AsnInt, sizeof...(I)> MakeDecimals(std::index_sequence<I...>)
{
    return {AsnInt(kLeastDecimals + static_cast<int32_t>(I))...};
}

constinit const std::array<AsnInt, kSharedDecimals> sharedDecimals =
    MakeDecimals(std::make_index_sequence<kSharedDecimals>());

bool IsShared(const AsnInt* decimals)
{
    const auto at = reinterpret_cast<std::uintptr_t>(decimals);
    return at >= reinterpret_cast<std::uintptr_t>(sharedDecimals.data()) &&
        at < reinterpret_cast<std::uintptr_t>(sharedDecimals.data() + kSharedDecimals);
}

// The price's decimals of its own, where the shared ones hold their count,
// given back for those. A decode makes them a plain number, which holds
// nothing: its block goes back without a destructor.
void ShareDecimals(AsnType& value, bool decoded)
{
    auto& price = static_cast<Vog::AsnFixedReal&>(value);
    AsnInt* own = price.decimals;
    if (!own || IsShared(own))
        return;
    const int64_t at = static_cast<int64_t>(static_cast<int32_t>(*own)) - kLeastDecimals;
    if (at < 0 || at >= static_cast<int64_t>(kSharedDecimals))
        return;
    price.decimals = const_cast<AsnInt*>(&sharedDecimals[static_cast<size_t>(at)]);
    if (decoded)
        AsnType::operator delete(own, sizeof(AsnInt));
    else
        delete own;
}

// A price about to be destroyed lets go of shared decimals.
void UnshareDecimals(AsnType& value)
{
    auto& price = static_cast<Vog::AsnFixedReal&>(value);
    if (IsShared(price.decimals))
        price.decimals = nullptr;
}

} // namespace

// What a walk over a record gathers, reused from one walk to the next.
struct CFlattenPlan::TakeScratch {
    std::vector<AsnType*> refs;
    // By present leaf: its value, taken out of its group.
    std::vector<AsnType*> values;
    // By present leaf: the leaf, and its place among its group's members.
    std::vector<uint32_t> present;
    std::vector<uint32_t> members;
    // By group: whether the record holds it; where the present leaves of
    // the record's own members (0) and of each group (1 on) end.
    std::vector<uint8_t> groups;
    std::vector<size_t> ends;
};

CFlattenPlan::TakeScratch& CFlattenPlan::Scratch(size_t refs, size_t leaves, size_t groups)
{
    static thread_local TakeScratch scratch;
    if (scratch.refs.size() < refs)
        scratch.refs.resize(refs);
    if (scratch.present.size() < leaves) {
        scratch.values.resize(leaves);
        scratch.present.resize(leaves);
        scratch.members.resize(leaves);
    }
    if (scratch.groups.size() < groups + 1) {
        scratch.groups.resize(groups + 1);
        scratch.ends.resize(groups + 1);
    }
    return scratch;
}

CFlattenPlan::CFlattenPlan(const AsnTypeDesc* record)
{
    BuildMembers(MembersOf(record), -1);
    // Leaves are numbered in the order of the references a walk gathers, so
    // that a walk finds a row's leaves in order.
    std::vector<int32_t> nodeOfRef(refs_, -1);
    for (size_t i = 0; i < nodes_.size(); ++i)
        nodeOfRef[nodes_[i].ref] = static_cast<int32_t>(i);
    std::vector<uint32_t> leafOfNode(nodes_.size(), 0);
    refLeaves_.assign(refs_, -1);
    for (uint32_t r = 0; r < refs_; ++r) {
        Node& n = nodes_[static_cast<size_t>(nodeOfRef[r])];
        if (!n.leaf)
            continue;
        leafOfNode[static_cast<size_t>(nodeOfRef[r])] = n.index = leaves_++;
        refLeaves_[r] = static_cast<int32_t>(n.index);
        leafNodes_.push_back(n);
        leafSizes_.push_back(static_cast<uint8_t>(n.size));
    }
    priceBits_.assign((leaves_ + 63) / 64, 0);
    for (const Node& n : leafNodes_)
        if (n.price)
            priceBits_[n.index / 64] |= uint64_t{1} << (n.index % 64);
    for (Column& c : columns_)
        c.leaf = leafOfNode[c.leaf];
    if (context_ >= 0) {
        const GroupRefs& g = groupRefs_[static_cast<size_t>(context_)];
        for (uint32_t m = 0; m < 2 && m < g.count; ++m)
            contextNumbers_[m] = refLeaves_[g.first + m];
    }
    for (const Node& n : nodes_)
        if (!n.leaf)
            groupNodes_.push_back(n);
    // Leaves of members next to each other are numbered one after the
    // other, as their references are.
    const auto markRuns = [&](GroupRefs& g) {
        g.firstRun = static_cast<uint32_t>(runs_.size());
        for (uint32_t m = 0; m < g.count; ++m) {
            const int32_t leaf = refLeaves_[g.first + m];
            if (leaf < 0)
                continue;
            if (runs_.size() > g.firstRun && runs_.back().member + runs_.back().count == m)
                ++runs_.back().count;
            else
                runs_.push_back({m, 1, static_cast<uint32_t>(leaf)});
        }
        g.runCount = static_cast<uint32_t>(runs_.size()) - g.firstRun;
    };
    markRuns(root_);
    for (GroupRefs& g : groupRefs_)
        markRuns(g);
    leafWords_ = (leaves_ + 63) / 64;
    for (const uint8_t size : leafSizes_)
        roomWords_ += size / sizeof(uint64_t);
    groupWords_ = (groups_ + 63) / 64;
    memberNodes_.assign(refs_, 0);
    sinkRecord_ = {memberNodes_.data(), root_.count};
    for (const GroupRefs& g : groupRefs_)
        sinkGroups_.push_back({memberNodes_.data() + g.first, g.count});
    std::vector<uint32_t> depths(groups_, 0);
    for (const Node& n : nodes_) {
        memberNodes_[n.ref] = n.leaf ? static_cast<int32_t>(n.index) : ~static_cast<int32_t>(n.index);
        if (!n.leaf) {
            // Groups come after their parents.
            depths[n.index] = (n.parent < 0 ? 1 : depths[static_cast<size_t>(n.parent)]) + 1;
            depth_ = std::max(depth_, depths[n.index]);
        }
    }
}

int32_t CFlattenPlan::MemberOf(const char* name) const
{
    for (const Node& n : nodes_)
        if (n.parent < 0 && std::strcmp(n.name, name) == 0)
            return static_cast<int32_t>(n.ref);
    return -1;
}

void CFlattenPlan::BuildMembers(const AsnSe_MemberDesc* members, int32_t parent, bool columns)
{
    // A group's members take the next places of a walk's references, in the
    // order its _getrefs writes them.
    uint32_t ref = refs_;
    for (const AsnSe_MemberDesc* m = members; m->name; ++m)
        ++refs_;
    if (parent < 0)
        root_.count = refs_ - ref;
    for (const AsnSe_MemberDesc* m = members; m->name; ++m)
        Build(m->desc, m->name, parent, ref++, columns);
}

void CFlattenPlan::Build(const AsnTypeDesc* desc, const char* name, int32_t parent, uint32_t ref, bool columns)
{
    const CTypeMapping* mapping = nullptr;
    desc = ResolveType(desc, &mapping);
    Node node;
    node.name = name;
    node.parent = parent;
    node.ref = ref;
    // A sequence context has no column, and a value of its own would hold
    // its numbers by pointer, each made apart: its numbers are the row's
    // leaves instead, decoded in place.
    const bool context = desc == &Vog::AsnSequenceContext::_desc;
    if (context)
        mapping = nullptr;
    if (mapping || desc->type == AsnTypeDesc::BIT_STRING) {
        // Columns name the leaf's node until the leaves are numbered.
        const auto at = static_cast<uint32_t>(nodes_.size());
        node.leaf = true;
        node.size = static_cast<uint32_t>(LeafSize(desc));
        // A type this plan cannot size is no column's: BuildColumns takes
        // none such.
        if (node.size == 0 || node.size > UINT8_MAX)
            throw std::logic_error("a leaf of a type without a known size");
        node.price = desc == &Vog::AsnFixedReal::_desc;
        nodes_.push_back(node);
        if (!columns)
            return;
        if (mapping) {
            // Every column of a mapped value reads the value itself.
            for (int i = 0; i < mapping->GetColumnCount(); ++i)
                columns_.push_back({at, -1});
        } else {
            for (const AsnNameDesc* n = desc->getnames(); n && n->name; ++n)
                columns_.push_back({at, n->value});
        }
        return;
    }
    node.index = groups_++;
    nodes_.push_back(node);
    const AsnSe_MemberDesc* members = static_cast<const AsnSe_TypeDesc*>(desc)->members;
    size_t count = 0;
    for (const AsnSe_MemberDesc* m = members; m->name; ++m)
        ++count;
    if (context && parent < 0 && ref == 0)
        context_ = static_cast<int32_t>(node.index);
    groupRefs_.push_back({ref, refs_, static_cast<uint32_t>(count)});
    BuildMembers(members, static_cast<int32_t>(node.index), columns && !context);
}

size_t CFlattenPlan::Present(const CRowLeaves& row) const
{
    size_t count = 0;
    for (size_t w = 0; w < leafWords_; ++w)
        count += CountBits(Bits(row)[w]);
    return count;
}

void CFlattenPlan::MoveIn(CRowLeaves& row, AsnType* const* values, const uint32_t* leaves, size_t count) const
{
    SlotWriter slots(*this, row);
    auto slot = static_cast<uint16_t>(HeadOf(row, count));
    for (size_t i = 0; i < count; ++i) {
        const size_t size = leafSizes_[leaves[i]];
        slots(slot);
        MoveValue(At(row, slot), values[i], size);
        if (IsPrice(leaves[i]))
            ShareDecimals(*At(row, slot), false);
        slot = static_cast<uint16_t>(slot + size / sizeof(uint64_t));
    }
}

// Adds to present the leaves of a block of refs that are there, in order,
// and to members their places in the block.
size_t CFlattenPlan::Gather(AsnType* const* refs, const GroupRefs& block, TakeScratch& scratch, size_t count) const
{
    uint32_t* present = scratch.present.data();
    uint32_t* members = scratch.members.data();
    // Read once: what is written here could be them, for all the compiler
    // knows.
    const LeafRun* run = runs_.data() + block.firstRun;
    const LeafRun* const end = run + block.runCount;
    AsnType* const* const group = refs + block.first;
    size_t n = count;
    for (; run != end; ++run) {
        // A row carries few of the leaves its groups name: a run of absent
        // ones is passed eight at a time, and no leaf takes a branch.
        uint32_t member = run->member;
        uint32_t leaf = run->leaf;
        AsnType* const* at = group + member;
        AsnType* const* const last = at + run->count;
        const auto one = [&](AsnType* const* ref) {
            const auto k = static_cast<uint32_t>(ref - at);
            present[n] = leaf + k;
            members[n] = member + k;
            n += *ref != nullptr;
        };
        for (; last - at >= 8; at += 8, member += 8, leaf += 8) {
            if (!(reinterpret_cast<std::uintptr_t>(at[0]) | reinterpret_cast<std::uintptr_t>(at[1]) |
                  reinterpret_cast<std::uintptr_t>(at[2]) | reinterpret_cast<std::uintptr_t>(at[3]) |
                  reinterpret_cast<std::uintptr_t>(at[4]) | reinterpret_cast<std::uintptr_t>(at[5]) |
                  reinterpret_cast<std::uintptr_t>(at[6]) | reinterpret_cast<std::uintptr_t>(at[7])))
                continue;
            for (AsnType* const* ref = at; ref != at + 8; ++ref)
                one(ref);
        }
        for (AsnType* const* ref = at; ref != last; ++ref)
            one(ref);
    }
    return n;
}

CRowLeaves* CFlattenPlan::Take(AsnType& record) const
{
    TakeScratch& scratch = Scratch(refs_, leaves_, groups_);
    AsnType** refs = scratch.refs.data();
    uint8_t* groups = scratch.groups.data();
    // Every member of every group the record holds, in one call a group;
    // groups come in the order of their references, after their parents, so
    // that the leaves come in order.
    record._getrefs(refs);
    size_t count = Gather(refs, root_, scratch, 0);
    scratch.ends[0] = count;
    for (uint32_t g = 0; g < groups_; ++g) {
        const GroupRefs& at = groupRefs_[g];
        const int32_t parent = groupNodes_[g].parent;
        AsnType* group = parent < 0 || groups[parent] ? refs[at.self] : nullptr;
        groups[g] = group != nullptr;
        if (group) {
            group->_getrefs(refs + at.first);
            count = Gather(refs, at, scratch, count);
        }
        scratch.ends[g + 1] = count;
    }
    AsnType** values = scratch.values.data();
    // The leaves are handed over a group at a time.
    const uint32_t* members = scratch.members.data();
    size_t begin = 0;
    for (uint32_t g = 0; g <= groups_; ++g) {
        const size_t end = scratch.ends[g];
        if (end > begin)
            (g == 0 ? &record : refs[groupRefs_[g - 1].self])->_takerefs(members + begin, end - begin, values + begin);
        begin = end;
    }
    const uint32_t* present = scratch.present.data();
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += leafSizes_[present[i]];
    CRowLeaves* row = nullptr;
    if (std::find(values, values + count, nullptr) == values + count) {
        try {
            row = Allocate(count, bytes);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!row) {
        for (size_t i = 0; i < count; ++i)
            delete values[i];
        throw std::bad_alloc();
    }
    MoveIn(*row, values, present, count);
    uint64_t* bits = Bits(*row);
    for (size_t i = 0; i < count; ++i)
        bits[present[i] / 64] |= uint64_t{1} << (present[i] % 64);
    for (uint32_t g = 0; g < groups_; ++g)
        if (groups[g])
            bits[leafWords_ + g / 64] |= uint64_t{1} << (g % 64);
    return row;
}

// What a decode into a block gathers, reused from one decode to the next:
// by leaf its value, where the bits say it is there.
struct CFlattenPlan::DecodeScratch {
    std::vector<uint64_t> bits;
    std::vector<AsnType*> values;
    // Where the leaves' values are made, in the order of the octets.
    std::vector<uint64_t> room;
    std::vector<AsnLeafSink::Members> path;
};

// Takes a record's leaves as its decode makes them, in the order of the
// octets, and puts them in the plan's order once the record is whole. Until
// then it owns them, and frees them unless it made a block of them.
class CFlattenPlan::BlockSink final : public AsnLeafSink {
public:
    [[gnu::always_inline]] BlockSink(const CFlattenPlan& plan, int32_t choice) : plan_(plan)
    {
        static thread_local DecodeScratch scratch;
        if (scratch.bits.size() < plan.Words())
            scratch.bits.resize(plan.Words());
        if (scratch.values.size() < plan.leaves_)
            scratch.values.resize(plan.leaves_);
        if (scratch.room.size() < plan.roomWords_)
            scratch.room.resize(plan.roomWords_);
        if (scratch.path.size() < plan.depth_)
            scratch.path.resize(plan.depth_);
        choice_ = choice;
        record_ = plan.sinkRecord_;
        groups_ = plan.sinkGroups_.data();
        path_ = scratch.path.data();
        maxDepth_ = plan.depth_;
        leafBits_ = scratch.bits.data();
        groupBits_ = leafBits_ + plan.leafWords_;
        values_ = scratch.values.data();
        room_ = reinterpret_cast<char*>(scratch.room.data());
        roomNext_ = room_;
        roomEnd_ = room_ + plan.roomWords_ * sizeof(uint64_t);
        std::fill_n(leafBits_, plan.Words(), 0);
    }
    ~BlockSink()
    {
        for (size_t w = 0; w < plan_.leafWords_; ++w) {
            for (uint64_t left = leafBits_[w]; left; left &= left - 1) {
                AsnType* value = values_[w * 64 + static_cast<size_t>(std::countr_zero(left))];
                if (InRoom(value))
                    value->~AsnType();
                else
                    delete value;
            }
        }
    }
    BlockSink(const BlockSink&) = delete;
    BlockSink& operator=(const BlockSink&) = delete;

    // The block of a record decoded whole; null for anything else. Built
    // into the decode, whose counts of bits are then the instruction's.
    [[gnu::always_inline]] CRowLeaves* Block(Vog::AsnSequenceContext* context)
    {
        if (!entered_ || foreign_ || depth_ != 0)
            return nullptr;
        const uint8_t* sizes = plan_.leafSizes_.data();
        const size_t count = plan_.Present(*reinterpret_cast<const CRowLeaves*>(leafBits_));
        const size_t made = static_cast<size_t>(roomNext_ - room_);
        size_t bytes = made;
        // Values are made on their own only where the room ran out.
        if (placed_ != count)
            for (size_t w = 0; w < plan_.leafWords_; ++w)
                for (uint64_t left = leafBits_[w]; left; left &= left - 1) {
                    const size_t leaf = w * 64 + static_cast<size_t>(std::countr_zero(left));
                    bytes += InRoom(values_[leaf]) ? 0 : sizes[leaf];
                }
        CRowLeaves* row = plan_.Allocate(count, bytes, false);
        // The context's numbers are at hand here, before they are ranked.
        if (context && plan_.context_ >= 0 &&
            (groupBits_[plan_.context_ / 64] & (uint64_t{1} << (plan_.context_ % 64)))) {
            try {
                Number(plan_.contextNumbers_[0], context->seqNum);
                Number(plan_.contextNumbers_[1], context->recNum);
            } catch (const std::bad_alloc&) {
                plan_.Deallocate(row, count);
                throw;
            }
        }
        // Nothing fails from here on: the prices let go of their own
        // decimals where the shared ones do.
        for (size_t w = 0; w < plan_.leafWords_; ++w)
            for (uint64_t left = leafBits_[w] & plan_.priceBits_[w]; left; left &= left - 1)
                ShareDecimals(*values_[w * 64 + static_cast<size_t>(std::countr_zero(left))], true);
        std::copy_n(leafBits_, plan_.Words(), Bits(*row));
        // The values made in the room go over in one copy, as they lie; those
        // made on their own follow.
        const size_t head = plan_.HeadOf(*row, count);
        std::memcpy(static_cast<void*>(At(*row, static_cast<uint16_t>(head))), room_, made);
        size_t slot = head + made / sizeof(uint64_t);
        // Read once: the slots written here could be them, for all the
        // compiler knows.
        AsnType* const* const values = values_;
        const char* const room = room_;
        // The slots of either width, each by a loop of its own.
        const auto place = [&](auto* slots) {
            for (size_t w = 0; w < plan_.leafWords_; ++w) {
                for (uint64_t left = leafBits_[w]; left; left &= left - 1) {
                    const size_t leaf = w * 64 + static_cast<size_t>(std::countr_zero(left));
                    AsnType* value = values[leaf];
                    const auto at = static_cast<size_t>(reinterpret_cast<const char*>(value) - room);
                    using Slot = std::remove_reference_t<decltype(*slots)>;
                    if (at < made) [[likely]] {
                        *slots++ = static_cast<Slot>(head + at / sizeof(uint64_t));
                        continue;
                    }
                    *slots++ = static_cast<Slot>(slot);
                    MoveValue(At(*row, slot), value, sizes[leaf]);
                    slot += sizes[leaf] / sizeof(uint64_t);
                }
                leafBits_[w] = 0;
            }
        };
        uint16_t* slots = plan_.Slots(*row);
        if (slots[0] == kNarrow)
            place(NarrowSlots(slots));
        else
            place(slots);
        // A leaf's value is made in the room by its own type's size.
        assert(slot == plan_.SlotOf(*row, count));
        return row;
    }

private:
    // A number of the context set as the context's own assignment does.
    void Number(int32_t leaf, Vog::AsnSequenceNumber*& number) const
    {
        const auto at = static_cast<uint32_t>(leaf);
        if (leaf < 0 || !(leafBits_[at / 64] & (uint64_t{1} << (at % 64)))) {
            delete number;
            number = nullptr;
            return;
        }
        if (!number)
            number = new Vog::AsnSequenceNumber;
        *number = static_cast<int32_t>(static_cast<const AsnInt&>(*values_[at]));
    }
    bool InRoom(const AsnType* value) const
    {
        const auto* at = reinterpret_cast<const char*>(value);
        return at >= room_ && at < roomNext_;
    }

    const CFlattenPlan& plan_;
    char* room_ = nullptr;
};

VOG_COUNTING CRowLeaves* CFlattenPlan::Decode(const char* bytes, size_t length, AsnSinkDecode decode, int32_t choice,
                                              Vog::AsnSequenceContext* context) const
{
    if (length > UINT_MAX)
        return nullptr;
    BlockSink sink(*this, choice);
    if (!Vog::AsnBuffer::Decode(bytes, static_cast<unsigned>(length), decode, sink))
        return nullptr;
    return sink.Block(context);
}

void CFlattenPlan::UnsharePrices(const CRowLeaves& row) const
{
    const uint64_t* bits = Bits(row);
    size_t before = 0;
    for (size_t w = 0; w < leafWords_; ++w) {
        for (uint64_t left = bits[w] & priceBits_[w]; left; left &= left - 1)
            UnshareDecimals(*ValueAt(row, before + CountBits(bits[w] & ((left & (~left + 1)) - 1))));
        before += CountBits(bits[w]);
    }
}

VOG_COUNTING void CFlattenPlan::Free(CRowLeaves* row) const
{
    if (!row)
        return;
    const size_t count = Present(*row);
    UnsharePrices(*row);
    for (size_t i = 0; i < count; ++i)
        ValueAt(*row, i)->~AsnType();
    Deallocate(row, count);
}

// A price's decimals shared by every row are the same pointer for the same
// count: whether the reply took the stored price's is told by the trace,
// not by pointers.
void CFlattenPlan::Meet(CMergeTrace::Met& met, AsnType* stored, AsnType* reply, uint32_t size, bool price)
{
    met.stored = stored;
    met.reply = reply;
    met.size = size;
    met.price = price;
    met.took = false;
    if (!price) [[likely]] {
        reply->_underlay(*stored);
        return;
    }
    auto& theirs = static_cast<Vog::AsnFixedReal&>(*stored);
    auto& ours = static_cast<Vog::AsnFixedReal&>(*reply);
    if (!ours.decimals && theirs.decimals) {
        ours.decimals = theirs.decimals;
        met.took = true;
    }
}

inline void CFlattenPlan::LetGo(const CMergeTrace::Met& met)
{
    if (!met.price)
        met.stored->_unshare(*met.reply);
    else if (met.took)
        static_cast<Vog::AsnFixedReal*>(met.stored)->decimals = nullptr;
    else
        UnshareDecimals(*met.stored);
    met.stored->~AsnType();
}

VOG_COUNTING CRowLeaves* CFlattenPlan::Merge(const CRowLeaves& stored, CRowLeaves& reply, CMergeTrace& met) const
{
    const uint64_t* s = Bits(stored);
    const uint64_t* r = Bits(reply);
    const uint8_t* sizes = leafSizes_.data();
    size_t count = 0;
    size_t carried = 0;
    size_t kept = 0;
    uint64_t added = 0;
    for (size_t w = 0; w < leafWords_; ++w) {
        count += CountBits(s[w] | r[w]);
        carried += CountBits(r[w]);
        kept += CountBits(s[w]);
        added |= r[w] & ~s[w];
    }
    // Room for all it may meet before anything is shared, and the block the
    // row moves to when its values do not fit in its own.
    met.Reserve(carried);
    CRowLeaves* merged = AllocateMerged(count, stored, reply);
    if (added) {
        size_t bytes = (SlotOf(stored, kept) - HeadOf(stored, kept)) * sizeof(uint64_t);
        for (size_t w = 0; w < leafWords_; ++w)
            for (uint64_t more = r[w] & ~s[w]; more; more &= more - 1)
                bytes += sizes[w * 64 + static_cast<size_t>(std::countr_zero(more))];
        try {
            met.moved_ = Allocate(count, bytes, false);
        } catch (const std::bad_alloc&) {
            Deallocate(merged, count);
            throw;
        }
    }
    uint64_t* m = Bits(*merged);
    for (size_t w = 0; w < Words(); ++w)
        m[w] = s[w] | r[w];
    uint16_t* into = MergedSlots(*merged);
    CMergeTrace::Met* meets = met.first_;
    met.stored_ = kept;
    met.reply_ = carried;
    met.merged_ = count;
    // Both blocks are stored rows' own, never merged ones. Their widths are
    // read once: the slots written here could be theirs, for all the
    // compiler knows.
    size_t mine = 0;
    const uint16_t* const oursWide = Slots(reply);
    const uint8_t* const oursNarrow = oursWide[0] == kNarrow ? NarrowSlots(oursWide) : nullptr;
    const auto ours = [&](size_t i) -> size_t { return oursNarrow ? oursNarrow[i] : oursWide[i]; };
    const uint16_t* const theirsWide = Slots(stored);
    const uint8_t* const theirsNarrow = theirsWide[0] == kNarrow ? NarrowSlots(theirsWide) : nullptr;
    const auto theirs = [&](size_t i) -> size_t { return theirsNarrow ? theirsNarrow[i] : theirsWide[i]; };
    // A live change mostly carries new values of members the row has: the
    // merged row is then the stored one with those values replaced.
    if (!added) {
        CopySlots(stored, 0, kept, into);
        size_t before = 0;
        for (size_t w = 0; w < leafWords_; ++w) {
            const uint64_t prices = priceBits_[w];
            for (uint64_t left = r[w]; left; left &= left - 1) {
                const uint64_t bit = left & (~left + 1);
                uint16_t& at = into[before + CountBits(s[w] & (bit - 1))];
                AsnType* replaced = At(stored, at);
                const size_t slot = ours(mine++);
                AsnType* value = At(reply, slot);
                Meet(*meets++, replaced, value, sizes[w * 64 + static_cast<size_t>(std::countr_zero(bit))],
                     prices & bit);
                at = static_cast<uint16_t>(slot | kReplied);
            }
            before += CountBits(s[w]);
        }
        met.met_ = static_cast<size_t>(meets - met.first_);
        return merged;
    }
    // A reply carries few of a row's leaves: the stored values between two
    // of its leaves go over as one run.
    size_t before = 0;
    size_t taken = 0;
    for (size_t w = 0; w < leafWords_; ++w) {
        const uint64_t prices = priceBits_[w];
        for (uint64_t left = r[w]; left; left &= left - 1) {
            const uint64_t bit = left & (~left + 1);
            const size_t at = before + CountBits(s[w] & (bit - 1));
            into = CopySlots(stored, taken, at, into);
            taken = at;
            const size_t slot = ours(mine++);
            AsnType* value = At(reply, slot);
            // Inside a mapped value both carry, as the records' Underlay does.
            if (s[w] & bit)
                Meet(*meets++, At(stored, theirs(taken++)), value,
                     sizes[w * 64 + static_cast<size_t>(std::countr_zero(bit))], prices & bit);
            *into++ = static_cast<uint16_t>(slot | kReplied);
        }
        before += CountBits(s[w]);
    }
    CopySlots(stored, taken, before, into);
    met.met_ = static_cast<size_t>(meets - met.first_);
    return merged;
}

CRowLeaves* CFlattenPlan::Commit(CRowLeaves* stored, CRowLeaves* reply, CRowLeaves* merged,
                                 const CMergeTrace& met) const
{
    const CMergeTrace::Met* const first = met.first_;
    const CMergeTrace::Met* const last = first + met.met_;
    CRowLeaves* row = met.moved_;
    if (!row) {
        // Every value the reply carries takes the place of the one it
        // replaces; the row stays where it is.
        for (const CMergeTrace::Met* at = first; at != last; ++at) {
            LetGo(*at);
            CopyValue(at->stored, at->reply, at->size);
        }
        // The groups the reply carries, though none of their leaves is new.
        std::copy_n(Bits(*merged), Words(), Bits(*stored));
        row = stored;
    } else {
        // The row's values, the reply's and those it keeps, move to the
        // block Merge made, their bits with them.
        std::copy_n(Bits(*merged), Words(), Bits(*row));
        SlotWriter slots(*this, *row);
        size_t slot = HeadOf(*row, met.merged_);
        size_t rank = 0;
        const uint64_t* bits = Bits(*row);
        for (size_t w = 0; w < leafWords_; ++w) {
            for (uint64_t left = bits[w]; left; left &= left - 1) {
                const size_t size = leafSizes_[w * 64 + static_cast<size_t>(std::countr_zero(left))];
                slots(slot);
                CopyValue(At(*row, slot), MergedAt(*merged, rank++), size);
                slot += size / sizeof(uint64_t);
            }
        }
        for (const CMergeTrace::Met* at = first; at != last; ++at)
            LetGo(*at);
        Deallocate(stored, met.stored_);
    }
    Deallocate(reply, met.reply_);
    Deallocate(merged, met.merged_);
    return row;
}

void CFlattenPlan::Abort(CRowLeaves* merged, const CMergeTrace& met) const
{
    for (const CMergeTrace::Met* at = met.first_; at != met.first_ + met.met_; ++at) {
        if (!at->price)
            at->reply->_unshare(*at->stored);
        else if (at->took)
            static_cast<Vog::AsnFixedReal*>(at->reply)->decimals = nullptr;
    }
    Deallocate(merged, met.merged_);
    if (met.moved_)
        Deallocate(met.moved_, met.merged_);
}

bool CFlattenPlan::Compose(const CRowLeaves& row, AsnType& record, std::vector<AsnType*>& groups) const
{
    groups.assign(groups_, nullptr);
    const uint64_t* bits = Bits(row);
    // Groups come before their members' groups.
    for (const Node& n : groupNodes_) {
        AsnType* parent = n.parent < 0 ? &record : groups[static_cast<size_t>(n.parent)];
        if (parent && (bits[leafWords_ + n.index / 64] & (uint64_t{1} << (n.index % 64))))
            if (!(groups[n.index] = parent->_getref(n.name, true)))
                return false;
    }
    size_t rank = 0;
    for (const Node& n : leafNodes_) {
        if (!(bits[n.index / 64] & (uint64_t{1} << (n.index % 64))))
            continue;
        AsnType* parent = n.parent < 0 ? &record : groups[static_cast<size_t>(n.parent)];
        AsnType* value = ValueAt(row, rank++);
        // A fresh group holds no member by pointer: nothing comes back.
        if (parent)
            parent->_swapref(n.name, value);
    }
    return true;
}

void CFlattenPlan::Release(const CRowLeaves& row, AsnType& record, const std::vector<AsnType*>& groups) const
{
    const uint64_t* bits = Bits(row);
    for (const Node& n : leafNodes_) {
        AsnType* parent = n.parent < 0 ? &record : groups[static_cast<size_t>(n.parent)];
        if (parent && (bits[n.index / 64] & (uint64_t{1} << (n.index % 64))))
            parent->_swapref(n.name, nullptr);
    }
}

} // namespace vogprovider
