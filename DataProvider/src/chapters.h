// Chapters: ordered lists of a table's rows, possibly filtered and sorted,
// layered on the table or on another chapter. A rowset reads its table
// through its default chapter, which follows every change of the table,
// keeps the fetch position on the same row and raises the rowset's row and
// rowset notifications through the chapter's owner; views add filter
// chapters on top of a default chapter.
#pragma once

#include "keyorder.h"
#include "tables.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vogprovider {

// What a default chapter tells its rowset: a row change or a rowset change
// in a phase (DBEVENTPHASE_ABOUTTODO, then DBEVENTPHASE_DIDEVENT).
class CChapterOwner {
public:
    virtual ~CChapterOwner() = default;
    virtual void OnRowNotify(ULONG bookmark, RowChange kind, DWORD phase) = 0;
    virtual void OnRowsetNotify(DWORD phase) = 0;
    // Keeps the owner alive while the table tells a change.
    virtual void Hold() {}
    virtual void Unhold() {}
};

struct CFilterCondition {
    size_t column = 0;
    const CDataType* type = nullptr;
    std::unique_ptr<AsnType> operand;
    DBCOMPAREOP op = DBCOMPAREOPS_EQ;
};

struct CSortKey {
    size_t column = 0;
    const CDataType* type = nullptr;
    bool descending = false;
};

// What a view asks for: OR-groups of AND-conditions, and the sort keys.
class CFilter {
public:
    CFilter() = default;
    CFilter(const CFilter& other);
    CFilter& operator=(const CFilter& other);
    CFilter(CFilter&&) = default;
    CFilter& operator=(CFilter&&) = default;

    std::vector<std::vector<CFilterCondition>> groups;
    std::vector<CSortKey> sort;

    bool Matches(const RowValues& values) const;
    // The keys' order, 0 when every key is equal.
    int CompareKeys(const RowValues& a, const RowValues& b) const;
    // The same, with a's key values already looked up, one per sort key.
    int CompareKeys(const AsnType* const* a, const RowValues& b) const;
    // The same, with both rows' key values looked up and null wherever their
    // type takes them for null.
    int CompareHeldKeys(const AsnType* const* a, const AsnType* const* b) const;
};

class CFilterChapter;

class CChapter : public CRowSource {
public:
    CChapter(CTableBase& table, CRowSource& source) : table_(table), source_(source) {}
    ~CChapter() override;

    long FetchPosition() const { return fetch_; }
    void SetFetchPosition(long position, bool backward)
    {
        fetch_ = position;
        backward_ = backward;
    }
    bool FetchedBackward() const { return backward_; }
    CTableBase& Table() const { return table_; }
    CRowSource& Source() const { return source_; }

    void AddListener(CFilterChapter* listener) { listeners_.push_back(listener); }
    void RemoveListener(CFilterChapter* listener);

protected:
    // Hands the change of a row one level up.
    void PassOn(ULONG rowIndex);
    void PassResetting();
    void PassReset();

    CTableBase& table_;
    CRowSource& source_;
    long fetch_ = -1;
    bool backward_ = false;
    std::vector<CFilterChapter*> listeners_;
};

// The filtered and sorted rows of a source, held by their row indices in
// blocks: a row that comes, goes or moves costs a block and the comparisons
// that find its place, never the rows it passes, and a row in the source
// keeps its index whatever else the source inserts or removes.
class CFilterChapterBase : public CChapter {
public:
    CFilterChapterBase(CTableBase& table, CRowSource& source, CFilter filter);

    size_t GetRowCount() const override { return order_.size(); }
    ULONG GetRowIndex(size_t position) const override { return order_.at(position) + 1; }
    long GetPosition(ULONG rowIndex) const override { return rowIndex ? order_.PositionOf(rowIndex - 1) : -1; }
    // Its OrderOf is GetPosition, which the order's OrderOf is too.
    const CKeyOrder* TieOrder() const override { return &order_; }
    ULONG FindBookmark(ULONG bookmark) const override { return source_.FindBookmark(bookmark); }
    bool Contains(ULONG rowIndex) const override { return rowIndex && order_.Placed(rowIndex - 1); }
    bool KeepsKeyOrder() const override { return filter_.sort.empty() && source_.KeepsKeyOrder(); }
    bool Accepts(const RowValues& values) const override { return source_.Accepts(values) && filter_.Matches(values); }
    const CFilter& Filter() const { return filter_; }

    // A row of the source came, went or changed (whether it is in the source
    // now is asked of the source). True when the row was or is in this chapter.
    bool OnSourceChange(ULONG rowIndex);
    void Empty();

protected:
    void Rebuild();

private:
    // A row being placed, compared many times in one search: its values
    // and its sort keys' values looked up once, its order in the source once a
    // tie needs it.
    struct Sought {
        Sought(const CFilter& filter, ULONG index, const RowValues& rowValues);
        ULONG rowIndex;
        const RowValues& values;
        // Few keys are the rule; a longer sort reads its keys as it goes.
        // A held key is null where its type takes the value for null.
        static constexpr size_t kHeldKeys = 4;
        const AsnType* keys[kHeldKeys] = {};
        bool keysHeld = false;
        // The one sort key's number, for a type that orders by it.
        double number = 0;
        mutable int64_t order = -2;
    };
    // Sort order of two rows: keys, then source order. A numbered sort
    // compares with the number held beside the other row's slot.
    int Compare(const Sought& a, ULONG b) const;
    int Compare(const Sought& a, ULONG b, double held) const;
    // The numbers alone, 0 where they tie.
    int CompareNumbers(const Sought& a, double held) const;
    // The source order of two rows whose keys are equal.
    int CompareSourceOrder(const Sought& a, ULONG b) const;
    // Out of line: a search meets a tie at few of its steps, and its inline
    // steps stay short.
    int64_t SourceOrderOf(ULONG rowIndex) const;
    // The search the order's pred needs: with the held numbers for a numbered
    // sort.
    template <class Search> auto Searched(const Sought& row, Search search) const;
    // Keeps the sort key values of a row that is placed (a numbered sort
    // keeps its number in the order instead).
    void HoldKeys(const Sought& row);
    static double HeldOf(const Sought& row) { return HeldNumber::Of(row.number, row.keys[0] != nullptr).number; }
    // The first place whose row sorts after this one.
    size_t Place(const Sought& row) const;
    void Remove(ULONG rowIndex, size_t place);
    long Insert(ULONG rowIndex);
    // Moves a held row whose sort key changed from its place to its new one:
    // after it when it still sorts after the row before it (or has none),
    // before it otherwise.
    long Move(const Sought& row, CKeyOrder::Spot from, long place, bool afterPrevious);

    CFilter filter_;
    // Places to row slots (row index - 1) and back. A view's rows are read
    // by place, and a row's place is looked up once for a change: its
    // block is read for it rather than kept current for every row.
    CKeyOrder order_;
    // The sort key values of every held row, heldKeys_ of them per row slot
    // (none for a sort of more keys than a sought row holds), read from the
    // row's record when it was placed (null where the type takes the value
    // for null): a search compares with them without looking the columns up,
    // or testing them for null, in every row it passes. A row's record changes
    // only with a change the source tells, and every such change places the
    // row again, so the values kept are always the record's own.
    size_t heldKeys_ = 0;
    std::vector<const AsnType*> keys_;
    // A sort by one key whose type orders by a number holds the number
    // itself, and whether the value is there, instead of the value, beside
    // the row's slot in the order: a search reads it in the block it reads
    // the slot from instead of in the row's record, or in an array by slot,
    // wherever in memory those are.
    // A row without a value holds a NaN no number is held as: a number that
    // is NaN is held as the ordinary one, which it orders as (a NaN orders
    // equal to everything). Eight bytes a row, twice as many in a cache line
    // as a number and a flag.
    struct HeldNumber {
        double number = 0;
        static constexpr uint64_t kMissing = 0x7ff4'0000'0000'0001; // a signalling NaN
        static HeldNumber Of(double number, bool present)
        {
            if (!present)
                return HeldNumber{std::bit_cast<double>(kMissing)};
            return HeldNumber{std::isnan(number) ? std::numeric_limits<double>::quiet_NaN() : number};
        }
        bool Present() const { return std::bit_cast<uint64_t>(number) != kMissing; }
    };
    bool numbered_ = false;
    // The one key's direction, for a numbered sort: read at every step of a
    // search.
    bool descending_ = false;
    // The source's TieOrder, asked once: the source outlives the chapter.
    const CKeyOrder* tieOrder_;
};

// A search compares at every step it takes: the comparisons are inline.
inline int CFilter::CompareHeldKeys(const AsnType* const* a, const AsnType* const* b) const
{
    for (size_t i = 0; i < sort.size(); ++i) {
        // The order of CompareForSort, whose null tests the held values had.
        int r = a[i] && b[i] ? sort[i].type->Compare(*a[i], *b[i]) : (a[i] == b[i] ? 0 : (a[i] ? 1 : -1));
        if (sort[i].descending)
            r = -r;
        if (r)
            return r;
    }
    return 0;
}

inline int CFilterChapterBase::CompareSourceOrder(const Sought& a, ULONG b) const
{
    if (a.order == -2)
        a.order = SourceOrderOf(a.rowIndex);
    const int64_t ob = SourceOrderOf(b);
    return a.order < ob ? -1 : (a.order > ob ? 1 : 0);
}

inline int CFilterChapterBase::CompareNumbers(const Sought& a, double number) const
{
    const HeldNumber held{number};
    const bool present = a.keys[0] != nullptr;
    // Only a NaN can be the missing number: a number is there as a rule.
    const bool heldPresent = held.number == held.number || held.Present();
    // The order of CompareHeldKeys.
    int r = present && heldPresent ? CompareSortNumbers(a.number, held.number)
                                   : (present == heldPresent ? 0 : (present ? 1 : -1));
    return descending_ ? -r : r;
}

inline int CFilterChapterBase::Compare(const Sought& a, ULONG b, double number) const
{
    const int r = CompareNumbers(a, number);
    return r ? r : CompareSourceOrder(a, b);
}

inline int CFilterChapterBase::Compare(const Sought& a, ULONG b) const
{
    int r = 0;
    if (heldKeys_) {
        r = filter_.CompareHeldKeys(a.keys, &keys_[(b - 1) * heldKeys_]);
    } else {
        const RowValues& other = *table_.GetRowValues(b);
        r = a.keysHeld ? filter_.CompareKeys(a.keys, other) : filter_.CompareKeys(a.values, other);
    }
    return r ? r : CompareSourceOrder(a, b);
}

template <class Search> auto CFilterChapterBase::Searched(const Sought& row, Search search) const
{
    // A numbered step reads the slot only where the numbers tie: the slots
    // lie apart from the numbers, and most steps need the number alone.
    if (numbered_)
        return search([&](const ULONG& slot, double held) {
            const int r = CompareNumbers(row, held);
            return (r ? r : CompareSourceOrder(row, slot + 1)) >= 0;
        });
    return search([&](ULONG slot) { return Compare(row, slot + 1) >= 0; });
}

// The default chapter of a rowset without a filter: the source as it is.
class CNullChapter : public CChapter, public CTableListener {
public:
    CNullChapter(CChapterOwner& owner, CTableBase& table, CRowSource& source);
    ~CNullChapter() override;

    size_t GetRowCount() const override { return source_.GetRowCount(); }
    ULONG GetRowIndex(size_t position) const override { return source_.GetRowIndex(position); }
    long GetPosition(ULONG rowIndex) const override { return source_.GetPosition(rowIndex); }
    int64_t OrderOf(ULONG rowIndex) const override { return source_.OrderOf(rowIndex); }
    const CKeyOrder* TieOrder() const override { return source_.TieOrder(); }
    ULONG FindBookmark(ULONG bookmark) const override { return source_.FindBookmark(bookmark); }
    bool Contains(ULONG rowIndex) const override { return source_.Contains(rowIndex); }
    bool Accepts(const RowValues& values) const override { return source_.Accepts(values); }

    void OnRowChanging(ULONG bookmark, RowChange kind, const RowValues* values) override;
    void OnRowChanged(ULONG bookmark, RowChange kind) override;
    void OnResetting() override;
    void OnReset() override;
    void Hold() override { owner_.Hold(); }
    void Unhold() override { owner_.Unhold(); }

private:
    CChapterOwner& owner_;
    long remembered_ = -1;
};

// The default chapter of a rowset opened through a view: the source's rows
// that pass the view's filter, in its sort order.
class CNullFilterChapter : public CFilterChapterBase, public CTableListener {
public:
    CNullFilterChapter(CChapterOwner& owner, CTableBase& table, CRowSource& source, CFilter filter);
    ~CNullFilterChapter() override;

    void OnRowChanging(ULONG bookmark, RowChange kind, const RowValues* values) override;
    void OnRowChanged(ULONG bookmark, RowChange kind) override;
    void OnResetting() override;
    void OnReset() override;
    void Hold() override { owner_.Hold(); }
    void Unhold() override { owner_.Unhold(); }

private:
    CChapterOwner& owner_;
    bool visibleBefore_ = false;
    bool visibleAfter_ = false;
    RowChange reported_ = RowChange::Update;
};

// A chapter that a view opens over a rowset's chapter: reference-counted,
// held on its source chapter, told of changes by it.
class CFilterChapter : public CFilterChapterBase {
public:
    CFilterChapter(CChapter& source, CFilter filter);
    ~CFilterChapter() override;

    void Retain() { ++refs_; }
    void Release();
    // The source chapter went away first.
    void Orphan() { sourceChapter_ = nullptr; }

private:
    CChapter* sourceChapter_;
    long refs_ = 1;
};

} // namespace vogprovider
