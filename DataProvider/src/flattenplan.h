// How a reply record of one table is flattened into its column values,
// worked out once from the record's descriptor, and how a stored row keeps
// them.
//
// A decoded record is a tree of group values, each with a pointer for every
// member its type may carry, and most of a record's bytes are those of its
// groups: a row carries a few of the many members its type names. A stored
// row keeps its leaf values alone (the mapped values and bit strings the
// columns read, and those without a column that the record carries, such as
// its command, or its sequence context's numbers, which are the leaves of a
// group) in one block: a presence bit per leaf and per group, where each
// present leaf's value lies in the block (by its rank among the present
// ones), and the values themselves, made in the block or moved into it. A
// column is read from the block by its leaf's rank.
//
// A leaf's class is one of the runtime's mapped values or a bit string, or a
// named type of one of them that adds no member: none holds a pointer into
// itself, so a value is moved by copying its bytes, and a copy of its bytes
// shares what it holds by pointer with the value it was copied from. A
// stored price points at decimals that every row with as many shares (a
// small count; a price keeps larger ones as its own), which it lets go of
// before it is destroyed.
#pragma once

#include "tablemeta.h"

#include <vogmsg/asnsink.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace Vog {
class AsnSequenceContext;
}

namespace vogprovider {

// The bits set in a word. The build assumes no counting instruction, and
// the library's count is a call: a column's read counts a word or two. The
// compiler knows this count for what it is, and the functions that count
// the most are built a second time for a processor that has the
// instruction.
inline size_t CountBits(uint64_t w)
{
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<size_t>((w * 0x0101010101010101u) >> 56);
}

// Where a live change's reply meets the stored row, as Merge found it: each
// stored value the reply replaces beside the reply's value that replaces it
// and its size, the values each block holds, and the block the row moves
// to when the reply adds leaves. Commit and Abort go straight to them
// instead of walking both rows' bits again. A reply carries a few values as
// a rule: they are kept here, and only more of them on the heap.
class CMergeTrace {
public:
    CMergeTrace() = default;
    CMergeTrace(const CMergeTrace&) = delete;
    CMergeTrace& operator=(const CMergeTrace&) = delete;

private:
    friend class CFlattenPlan;
    struct Met {
        AsnType* stored;
        AsnType* reply;
        uint32_t size;
        // A price, and whether the reply took the stored one's decimals.
        bool price;
        bool took;
    };
    // Room for count of them; may throw std::bad_alloc.
    void Reserve(size_t count)
    {
        if (count > kInline) {
            more_.resize(count);
            first_ = more_.data();
        }
    }

    static constexpr size_t kInline = 16;
    Met inline_[kInline];
    std::vector<Met> more_;
    Met* first_ = inline_;
    size_t met_ = 0;
    size_t stored_ = 0;
    size_t reply_ = 0;
    size_t merged_ = 0;
    CRowLeaves* moved_ = nullptr;
};

class CFlattenPlan {
public:
    CFlattenPlan() = default;
    // The plan of a record whose columns BuildColumns accepted.
    explicit CFlattenPlan(const AsnTypeDesc* record);
    // A decode's sink reads the plan's own tables in place.
    CFlattenPlan(const CFlattenPlan&) = delete;
    CFlattenPlan& operator=(const CFlattenPlan&) = delete;

    // The value of a column of a stored row: null where its member is
    // absent, the shared Boolean values for a bit's column.
    const AsnType* Value(const CRowLeaves& row, size_t column) const
    {
        if (column >= columns_.size())
            return nullptr;
        const Column& c = columns_[column];
        const AsnType* value = LeafValue(row, c.leaf);
        if (c.bit < 0 || !value)
            return value;
        return static_cast<const AsnBits*>(value)->GetBit(static_cast<AsnLen>(c.bit)) ? &SharedTrue() : &SharedFalse();
    }
    // The value of one of the record's own members that is a leaf, by its
    // place among the record's members; null where it is absent or a group.
    const AsnType* MemberValue(const CRowLeaves& row, size_t member) const
    {
        if (member >= root_.count || memberNodes_[member] < 0)
            return nullptr;
        return LeafValue(row, static_cast<uint32_t>(memberNodes_[member]));
    }
    // The place among the record's own members of the one named so; -1 for
    // none.
    int32_t MemberOf(const char* name) const;

    // A reply's octets decoded by decode (a reply type's BDecSink) straight
    // into a new block, the one Take makes of the record the reply type's own
    // decode gives, without making the record's groups. Null when the octets
    // are not of the alternative choice (the record's), or do not decode: the
    // reply type's own decode then tells why. On std::bad_alloc nothing is
    // kept. With context, a record whose first member is a sequence context
    // that it carries sets context to it, as the context's own assignment
    // would: a block keeps a context's numbers as leaves of a group, not as
    // a value of its own.
    CRowLeaves* Decode(const char* bytes, size_t length, AsnSinkDecode decode, int32_t choice,
                       Vog::AsnSequenceContext* context = nullptr) const;

    // Takes the leaf values out of record into a new block, leaving record
    // only its groups: those held by pointer are handed over, those held in
    // place copied. On std::bad_alloc the record may have lost some of its
    // leaves, and nothing is kept.
    CRowLeaves* Take(AsnType& record) const;
    // Frees a block and its values; nothing for null.
    void Free(CRowLeaves* row) const;

    // A live change: a block that reads as the stored row with the reply's
    // values where the reply carries them, the stored row's elsewhere,
    // without a copy of either: it points at them. Inside the mapped values
    // both carry the reply's value takes the stored one's members it has
    // none of, as the records' Underlay does. Until Commit or Abort the
    // stored row and the reply read as they did, and the merged block as the
    // changed row; neither may be freed meanwhile. met keeps what Commit and
    // Abort need of it. On std::bad_alloc nothing has changed.
    CRowLeaves* Merge(const CRowLeaves& stored, CRowLeaves& reply, CMergeTrace& met) const;
    // The merged row becomes the stored one: the block it is kept in now,
    // which the caller owns. The stored values the reply replaced are freed
    // and the reply's take their places; the others stay where they are,
    // unless the reply adds leaves, when the row moves to a block of its
    // own, made by Merge. Frees the reply's and the merged block.
    CRowLeaves* Commit(CRowLeaves* stored, CRowLeaves* reply, CRowLeaves* merged, const CMergeTrace& met) const;
    // Drops the merged block: the reply lets go of what it shares with the
    // stored row; both are as they were.
    void Abort(CRowLeaves* merged, const CMergeTrace& met) const;

    // Puts a stored row's values into record, a fresh record of the plan's
    // type, without copying those held by pointer, so that it encodes as the
    // row. groups keeps the record's groups for Release, which must follow,
    // however Compose ended; false when a group could not be made.
    bool Compose(const CRowLeaves& row, AsnType& record, std::vector<AsnType*>& groups) const;
    // Takes the row's values back out of a composed record, freeing none.
    void Release(const CRowLeaves& row, AsnType& record, const std::vector<AsnType*>& groups) const;

private:
    struct Column {
        // The leaf the column reads.
        uint32_t leaf = 0;
        // The bit a bit string's column shows, -1 for any other column.
        int32_t bit = -1;
    };
    // A group or a leaf of the record, in the order of its descriptor.
    struct Node {
        // The member's name as its parent's descriptor holds it, so that a
        // generated class finds it by its address.
        const char* name = nullptr;
        // The parent's group, -1 for the record itself.
        int32_t parent = -1;
        // The group's or the leaf's own number.
        uint32_t index = 0;
        // Its place among the references a walk over a record gathers.
        uint32_t ref = 0;
        // A leaf's value's bytes.
        uint32_t size = 0;
        bool leaf = false;
        // A leaf that is a price, whose decimals a stored row shares.
        bool price = false;
    };
    // Members of a group next to each other that are all leaves, whose
    // leaves then follow in order: from the member member on, count of them,
    // the first of them the leaf leaf.
    struct LeafRun {
        uint32_t member = 0;
        uint32_t count = 0;
        uint32_t leaf = 0;
    };
    // Where a walk gathers a group's members: the group's own place, then
    // its members' from first on; its leaves' runs from runs_[firstRun] on.
    struct GroupRefs {
        uint32_t self = 0;
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t firstRun = 0;
        uint32_t runCount = 0;
    };
    struct TakeScratch;
    struct DecodeScratch;
    class BlockSink;
    const AsnType* LeafValue(const CRowLeaves& row, uint32_t leaf) const
    {
        const uint64_t* bits = Bits(row);
        const uint64_t mask = uint64_t{1} << (leaf % 64);
        const uint64_t word = bits[leaf / 64];
        if (!(word & mask))
            return nullptr;
        size_t rank = CountBits(word & (mask - 1));
        for (uint32_t w = 0; w < leaf / 64; ++w)
            rank += CountBits(bits[w]);
        return ValueAt(row, rank);
    }
    static TakeScratch& Scratch(size_t refs, size_t leaves, size_t groups);
    size_t Gather(AsnType* const* refs, const GroupRefs& block, TakeScratch& scratch, size_t count) const;
    // Leaves built without columns are those of a sequence context.
    void BuildMembers(const AsnSe_MemberDesc* members, int32_t parent, bool columns = true);
    void Build(const AsnTypeDesc* desc, const char* name, int32_t parent, uint32_t ref, bool columns);

    size_t Words() const { return leafWords_ + groupWords_; }
    static const uint64_t* Bits(const CRowLeaves& row) { return reinterpret_cast<const uint64_t*>(&row); }
    static uint64_t* Bits(CRowLeaves& row) { return reinterpret_cast<uint64_t*>(&row); }
    // By rank, where each value lies, in words from the block's start, and
    // after the last the block's end. A merged block's first is 0 (no value
    // lies in the bits); the stored and the reply's block follow in the next
    // words, then its own slots, in words from the stored block's start or,
    // with kReplied, from the reply's. A stored row's block that ends within
    // 256 words (nearly every row) keeps its slots as bytes, after a first
    // word kNarrow that no 16-bit slot is.
    const uint16_t* Slots(const CRowLeaves& row) const
    {
        return reinterpret_cast<const uint16_t*>(Bits(row) + Words());
    }
    uint16_t* Slots(CRowLeaves& row) const { return reinterpret_cast<uint16_t*>(Bits(row) + Words()); }
    static AsnType* At(const CRowLeaves& row, size_t slot)
    {
        return reinterpret_cast<AsnType*>(const_cast<uint64_t*>(Bits(row)) + slot);
    }
    static constexpr uint16_t kReplied = 0x8000;
    static constexpr uint16_t kNarrow = 0xFFFF;
    static constexpr size_t kNarrowWords = 256;
    static const uint8_t* NarrowSlots(const uint16_t* slots) { return reinterpret_cast<const uint8_t*>(slots + 1); }
    static uint8_t* NarrowSlots(uint16_t* slots) { return reinterpret_cast<uint8_t*>(slots + 1); }
    bool Narrow(const CRowLeaves& row) const { return Slots(row)[0] == kNarrow; }
    // A stored row's slot of rank i, whatever its width.
    size_t SlotOf(const CRowLeaves& row, size_t i) const
    {
        const uint16_t* slots = Slots(row);
        return slots[0] == kNarrow ? NarrowSlots(slots)[i] : slots[i];
    }
    // Writes a stored row's slots from the first on.
    class SlotWriter {
    public:
        SlotWriter(const CFlattenPlan& plan, CRowLeaves& row)
            : wide_(plan.Slots(row)), narrow_(wide_[0] == kNarrow ? NarrowSlots(wide_) : nullptr)
        {
        }
        void operator()(size_t slot)
        {
            if (narrow_)
                *narrow_++ = static_cast<uint8_t>(slot);
            else
                *wide_++ = static_cast<uint16_t>(slot);
        }

    private:
        uint16_t* wide_;
        uint8_t* narrow_;
    };
    // Copies a stored row's slots from from to to as 16-bit ones.
    uint16_t* CopySlots(const CRowLeaves& row, size_t from, size_t to, uint16_t* into) const
    {
        const uint16_t* slots = Slots(row);
        if (slots[0] != kNarrow)
            return std::copy(slots + from, slots + to, into);
        return Widen(NarrowSlots(slots) + from, to - from, into);
    }
    static uint16_t* Widen(const uint8_t* __restrict from, size_t count, uint16_t* __restrict into)
    {
        for (size_t i = 0; i < count; ++i)
            into[i] = from[i];
        return into + count;
    }
    // A merged block's two blocks, and its slots.
    const CRowLeaves* const* Merged(const CRowLeaves& row) const
    {
        return reinterpret_cast<const CRowLeaves* const*>(Bits(row) + Words() + 1);
    }
    uint16_t* MergedSlots(CRowLeaves& row) const { return reinterpret_cast<uint16_t*>(Bits(row) + Words() + 3); }
    AsnType* MergedAt(const CRowLeaves& row, size_t rank) const
    {
        const uint16_t slot = reinterpret_cast<const uint16_t*>(Bits(row) + Words() + 3)[rank];
        return At(*Merged(row)[slot >> 15], slot & (kReplied - 1));
    }
    AsnType* ValueAt(const CRowLeaves& row, size_t rank) const
    {
        const uint16_t* slots = Slots(row);
        if (slots[0] == kNarrow)
            return At(row, NarrowSlots(slots)[rank]);
        return slots[0] ? At(row, slots[rank]) : MergedAt(row, rank);
    }
    size_t Present(const CRowLeaves& row) const;
    bool IsPrice(size_t leaf) const { return (priceBits_[leaf / 64] >> (leaf % 64)) & 1; }
    // The prices of a row let go of the decimals they share.
    void UnsharePrices(const CRowLeaves& row) const;
    // A stored value and the reply's that replaces it met in a merge, the
    // reply's then reading as the merged value.
    static void Meet(CMergeTrace::Met& met, AsnType* stored, AsnType* reply, uint32_t size, bool price);
    // Destroys a replaced value, but for what it shares with the reply.
    [[gnu::always_inline]] static void LetGo(const CMergeTrace::Met& met);
    // Where the values of a block of count of them start, in words, with
    // 16-bit slots and with narrow ones, and in a stored row's block.
    size_t Head(size_t count) const { return Words() + (count + 1 + 3) / 4; }
    size_t NarrowHead(size_t count) const { return Words() + (count + 1 + 2 + 7) / 8; }
    size_t HeadOf(const CRowLeaves& row, size_t count) const { return Narrow(row) ? NarrowHead(count) : Head(count); }
    // A block for count values of bytes bytes, its bits clear unless the
    // caller writes them, the end of its slots set.
    CRowLeaves* Allocate(size_t count, size_t bytes, bool clear = true) const
    {
        const bool narrow = NarrowHead(count) + bytes / sizeof(uint64_t) < kNarrowWords;
        const size_t words = (narrow ? NarrowHead(count) : Head(count)) + bytes / sizeof(uint64_t);
        // A slot is a word's number, and a merged block's tells the block
        // too: no block of a plan's leaves comes near.
        if (words >= kReplied)
            throw std::bad_alloc();
        // The values' own pools, as the values were before they were kept
        // here.
        auto* row = static_cast<CRowLeaves*>(AsnType::operator new(words * sizeof(uint64_t)));
        if (clear)
            std::fill_n(Bits(*row), Words(), 0);
        // The first slot tells a stored row's block from a merged one, so
        // that a block given back before its values are in is sized as made.
        uint16_t* slots = Slots(*row);
        if (narrow) {
            slots[0] = kNarrow;
            NarrowSlots(slots)[count] = static_cast<uint8_t>(words);
        } else {
            slots[0] = static_cast<uint16_t>(Head(count));
            slots[count] = static_cast<uint16_t>(words);
        }
        return row;
    }
    // A merged block of stored and reply for count values; its bits are the
    // caller's to write.
    CRowLeaves* AllocateMerged(size_t count, const CRowLeaves& stored, const CRowLeaves& reply) const
    {
        auto* row = static_cast<CRowLeaves*>(AsnType::operator new(MergedWords(count) * sizeof(uint64_t)));
        Bits(*row)[Words()] = 0;
        auto** blocks = reinterpret_cast<const CRowLeaves**>(Bits(*row) + Words() + 1);
        blocks[0] = &stored;
        blocks[1] = &reply;
        return row;
    }
    size_t MergedWords(size_t count) const { return Words() + 3 + (count + 3) / 4; }
    // Gives back a block of count values, or of those its bits count.
    void Deallocate(CRowLeaves* row, size_t count) const
    {
        const uint16_t* slots = Slots(*row);
        AsnType::operator delete(row, (slots[0] ? SlotOf(*row, count) : MergedWords(count)) * sizeof(uint64_t));
    }
    // Moves the values of count leaves into row from their own blocks, in
    // the order of the leaves, from the first slot on.
    void MoveIn(CRowLeaves& row, AsnType* const* values, const uint32_t* leaves, size_t count) const;

    std::vector<Column> columns_;
    std::vector<Node> nodes_;
    // By group, in the order of the nodes.
    std::vector<GroupRefs> groupRefs_;
    uint32_t refs_ = 0;
    // The record's own members, as a group's.
    GroupRefs root_;
    // By leaf: its node; by group: its node.
    std::vector<Node> leafNodes_;
    std::vector<Node> groupNodes_;
    // By leaf: its value's bytes.
    std::vector<uint8_t> leafSizes_;
    // By leaf word: the leaves that are prices.
    std::vector<uint64_t> priceBits_;
    // By reference: the leaf it is, -1 for a group.
    std::vector<int32_t> refLeaves_;
    // Every group's runs of leaves, the record's own first.
    std::vector<LeafRun> runs_;
    // By reference (a group's members from its first on, the record's own
    // from 0): the member's leaf, or ~its group.
    std::vector<int32_t> memberNodes_;
    // How deep groups nest, the record itself one.
    uint32_t depth_ = 1;
    // What a decode's sink goes by: the record's and, by group, each
    // group's members' nodes.
    AsnLeafSink::Members sinkRecord_;
    std::vector<AsnLeafSink::Members> sinkGroups_;
    uint32_t leaves_ = 0;
    uint32_t groups_ = 0;
    // The record's first member's group when it is a sequence context, -1
    // otherwise, and the leaves of its two numbers.
    int32_t context_ = -1;
    int32_t contextNumbers_[2] = {-1, -1};
    size_t leafWords_ = 0;
    size_t groupWords_ = 0;
    // The words of all the leaves' values: a decode's room.
    size_t roomWords_ = 0;
};

// A stored row: its block of values, owned, and the column values read
// from it.
class CStoredRow {
public:
    CStoredRow() = default;
    CStoredRow(const CFlattenPlan& plan, CRowLeaves* row) : values_(RowValues::Of(&plan, row)) {}
    CStoredRow(CStoredRow&& o) noexcept : values_(o.values_) { o.values_ = RowValues(); }
    CStoredRow& operator=(CStoredRow&& o) noexcept
    {
        if (this != &o) {
            Reset();
            values_ = o.values_;
            o.values_ = RowValues();
        }
        return *this;
    }
    CStoredRow(const CStoredRow&) = delete;
    CStoredRow& operator=(const CStoredRow&) = delete;
    ~CStoredRow() { Reset(); }

    explicit operator bool() const { return values_.Leaves() != nullptr; }
    const RowValues& Values() const { return values_; }
    CRowLeaves* Leaves() const { return const_cast<CRowLeaves*>(values_.Leaves()); }
    // Gives up the block without freeing it.
    CRowLeaves* Release()
    {
        CRowLeaves* row = Leaves();
        values_ = RowValues();
        return row;
    }
    void Reset()
    {
        if (const CFlattenPlan* plan = values_.Plan())
            plan->Free(Release());
    }

private:
    RowValues values_;
};

} // namespace vogprovider
