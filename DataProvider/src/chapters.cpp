/*
 * Keeps ordered lists of row indices in step with a table and tells the chapters stacked above
 * about every change. A default chapter attaches itself to the table: OnRowChanging runs while the
 * old state can still be read, and OnRowChanged applies the change, lets the chapters above follow
 * through PassOn and then completes the notification. A filter chapter places the changed row
 * again in OnSourceChange, which calls PassOn only when the row was or is in its list. A reset
 * travels up in two passes, fetch positions first and the orders afterwards. The constructors fill
 * a list with Rebuild before they register for changes.
 */
#include "chapters.h"

#include <oledb/types.h>

#include <algorithm>

namespace vogprovider {

CFilter::CFilter(const CFilter& other) { *this = other; }

// Each condition owns its operand, so operands are cloned, while the type pointers are shared
// between the copies.
CFilter& CFilter::operator=(const CFilter& other)
{
    // Without this test the clear below would destroy the groups about to be copied.
    if (this == &other)
        return *this;
    groups.clear();
    for (const auto& group : other.groups) {
        std::vector<CFilterCondition> copy;
        for (const CFilterCondition& c : group)
            copy.push_back(
                {c.column, c.type, c.operand ? std::unique_ptr<AsnType>(c.operand->Clone()) : nullptr, c.op});
        groups.push_back(std::move(copy));
    }
    sort = other.sort;
    return *this;
}

// One group whose conditions all hold is enough: with groups {A, B} and {C}, a row passes on A and
// B together or on C alone. No groups at all pass every row, and so does an empty group, since
// nothing in it can fail.
bool CFilter::Matches(const RowValues& values) const
{
    if (groups.empty())
        return true;
    for (const auto& group : groups) {
        bool all = true;
        for (const CFilterCondition& c : group)
            if (!c.type->Match(values[c.column], c.operand.get(), c.op)) {
                all = false;
                break;
            }
        if (all)
            return true;
    }
    return false;
}

namespace {

// The order of two rows by the sort keys, each row's key value i given by its
// getter.
template <class A, class B> int CompareSortKeys(const std::vector<CSortKey>& sort, A a, B b)
{
    // The first key that differs decides and later keys are not read. If key 0 gives 0 and a
    // descending key 1 gives 1, the result is -1.
    for (size_t i = 0; i < sort.size(); ++i) {
        const CSortKey& key = sort[i];
        int r = key.type->CompareForSort(a(i), b(i));
        if (key.descending)
            r = -r;
        if (r)
            return r;
    }
    return 0;
}

} // namespace

int CFilter::CompareKeys(const RowValues& a, const RowValues& b) const
{
    return CompareSortKeys(
        sort, [&](size_t i) { return a[sort[i].column]; }, [&](size_t i) { return b[sort[i].column]; });
}

// The two sides are indexed differently: a by sort key number, b by table column.
int CFilter::CompareKeys(const AsnType* const* a, const RowValues& b) const
{
    return CompareSortKeys(
        sort, [&](size_t i) { return a[i]; }, [&](size_t i) { return b[sort[i].column]; });
}

CChapter::~CChapter()
{
    // Orphaned listeners forget this chapter, so their destructors do not call RemoveListener on
    // an object that is gone.
    for (CFilterChapter* l : listeners_)
        l->Orphan();
}

void CChapter::RemoveListener(CFilterChapter* listener)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end())
        listeners_.erase(it);
}

void CChapter::PassOn(ULONG rowIndex)
{
    // Most chapters have no view chapter over them.
    if (listeners_.empty())
        return;
    // RemoveListener erases from listeners_, which would invalidate a loop running directly over
    // it, hence the snapshot.
    for (CFilterChapter* l : CPointerSnapshot<CFilterChapter>(listeners_))
        l->OnSourceChange(rowIndex);
}

// Only fetch positions are dropped here, level by level; the orders keep their rows until
// PassReset.
void CChapter::PassResetting()
{
    fetch_ = -1;
    backward_ = false;
    for (CFilterChapter* l : CPointerSnapshot<CFilterChapter>(listeners_))
        l->PassResetting();
}

void CChapter::PassReset()
{
    // Each listener is emptied before its own listeners are, so no chapter is cleared ahead of the
    // one it reads.
    for (CFilterChapter* l : CPointerSnapshot<CFilterChapter>(listeners_)) {
        l->Empty();
        l->PassReset();
    }
}

// The initialisers read members set just before them, so the declaration order in the class
// matters. A sort by one numeric key gives heldKeys_ 1 and numbered_ true; three keys give
// heldKeys_ 3 and held pointers; five keys exceed kHeldKeys, so heldKeys_ is 0 and comparisons
// read the rows themselves.
CFilterChapterBase::CFilterChapterBase(CTableBase& table, CRowSource& source, CFilter filter)
    : CChapter(table, source), filter_(std::move(filter)),
      order_(false, filter_.sort.size() == 1 && filter_.sort[0].type->OrdersByNumber()),
      heldKeys_(filter_.sort.size() <= Sought::kHeldKeys ? filter_.sort.size() : 0),
      numbered_(heldKeys_ == 1 && filter_.sort[0].type->OrdersByNumber()),
      descending_(numbered_ && filter_.sort[0].descending), tieOrder_(source.TieOrder())
{
}

int64_t CFilterChapterBase::SourceOrderOf(ULONG rowIndex) const
{
    // The source's key order works with slots, which start at 0, while the source itself takes row
    // indices, which start at 1.
    return tieOrder_ ? tieOrder_->OrderOf(rowIndex - 1) : source_.OrderOf(rowIndex);
}

void CFilterChapterBase::Rebuild()
{
    order_.Clear();
    std::vector<ULONG> slots;
    const size_t count = source_.GetRowCount();
    slots.reserve(count);
    for (size_t p = 0; p < count; ++p) {
        const ULONG rowIndex = source_.GetRowIndex(p);
        const RowValues* values = table_.GetRowValues(rowIndex);
        // The rows come from the source already, so without filter groups there is nothing left to
        // test.
        if (values && (filter_.groups.empty() || Accepts(*values)))
            slots.push_back(rowIndex - 1);
    }
    // Gathered in source order, so a stable sort by the keys alone leaves
    // rows with equal keys in source order.
    if (!filter_.sort.empty())
        std::stable_sort(slots.begin(), slots.end(), [this](ULONG a, ULONG b) {
            return filter_.CompareKeys(*table_.GetRowValues(a + 1), *table_.GetRowValues(b + 1)) < 0;
        });
    order_.Reserve(slots.size());
    // Slots are added in their final sequence, so each place equals the number of rows already in
    // the order and no search is needed.
    for (size_t place = 0; place < slots.size(); ++place) {
        double number = 0;
        if (heldKeys_) {
            const Sought row(filter_, slots[place] + 1, *table_.GetRowValues(slots[place] + 1));
            HoldKeys(row);
            number = numbered_ ? HeldOf(row) : 0;
        }
        order_.PrepareInsert(place, slots[place]);
        order_.Insert(place, slots[place], number);
    }
}

void CFilterChapterBase::Empty()
{
    // The held keys point into the rows' records, so they must go together with the order.
    order_.Clear();
    keys_.clear();
    fetch_ = -1;
}

CFilterChapterBase::Sought::Sought(const CFilter& filter, ULONG index, const RowValues& rowValues)
    : rowIndex(index), values(rowValues), keysHeld(filter.sort.size() <= kHeldKeys)
{
    if (keysHeld)
        for (size_t i = 0; i < filter.sort.size(); ++i) {
            const AsnType* key = values[filter.sort[i].column];
            keys[i] = filter.sort[i].type->IsNull(key) ? nullptr : key;
        }
    // The number stays 0 when the key is null, so only keys[0] tells a missing value from a real
    // zero.
    if (keysHeld && filter.sort.size() == 1 && keys[0] && filter.sort[0].type->OrdersByNumber())
        number = filter.sort[0].type->SortNumber(*keys[0]);
}

void CFilterChapterBase::HoldKeys(const Sought& row)
{
    if (numbered_ || !heldKeys_)
        return;
    // Each slot has its own run of heldKeys_ entries: row index 5 with two keys is slot 4 and uses
    // entries 8 and 9. The array grows to the highest slot placed, and entries skipped by the
    // growth are null.
    const size_t first = (row.rowIndex - 1) * heldKeys_;
    if (keys_.size() < first + heldKeys_)
        keys_.resize(first + heldKeys_);
    std::copy(row.keys, row.keys + heldKeys_, keys_.begin() + static_cast<long>(first));
}

size_t CFilterChapterBase::Place(const Sought& row) const
{
    return Searched(row, [&](auto pred) { return order_.PartitionPoint(pred); });
}

void CFilterChapterBase::Remove(ULONG rowIndex, size_t place)
{
    order_.EraseSlot(rowIndex - 1);
    // A row leaving from below the fetch position shifts it down: with fetch_ 5, removing place 2
    // gives 4.
    if (static_cast<long>(place) < fetch_)
        --fetch_;
}

// Returns the new place, or -1 when the row has no values or does not pass the filter, in which
// case nothing is changed.
long CFilterChapterBase::Insert(ULONG rowIndex)
{
    const RowValues* values = table_.GetRowValues(rowIndex);
    if (!values || !Accepts(*values))
        return -1;
    const Sought row(filter_, rowIndex, *values);
    HoldKeys(row);
    const size_t place = Place(row);
    order_.PrepareInsert(place, rowIndex - 1);
    order_.Insert(place, rowIndex - 1, numbered_ ? HeldOf(row) : 0);
    if (static_cast<long>(place) < fetch_)
        ++fetch_;
    return static_cast<long>(place);
}

long CFilterChapterBase::Move(const Sought& row, CKeyOrder::Spot from, long place, bool afterPrevious)
{
    // A changed key mostly moves its row a little way: the search starts
    // from the old place, toward the side the row's neighbours show, and
    // the move changes only the blocks of the two places.
    const CKeyOrder::Spot to =
        Searched(row, [&](auto pred) { return order_.PartitionSpotFrom(from, afterPrevious, pred); });
    // The move counts for the fetch position as a removal followed by an insertion, so the second
    // test uses the value already lowered. With fetch_ 5, a move from place 2 to 7 lowers it to 4,
    // and 7 is not below 4, so it stays there.
    const auto now = static_cast<long>(order_.Move(from, to));
    if (place < fetch_)
        --fetch_;
    if (now < fetch_)
        ++fetch_;
    return now;
}

// Compares whether the row was held with whether it is accepted now: both means it stays or moves,
// only held means it is removed, only accepted means it is inserted, and neither leaves the
// chapter untouched and returns false.
bool CFilterChapterBase::OnSourceChange(ULONG rowIndex)
{
    // Index 0 is no row, and subtracting 1 from it would wrap to a huge slot.
    const bool held = rowIndex && order_.Placed(rowIndex - 1);
    const CKeyOrder::Spot at = held ? order_.SpotOf(rowIndex - 1) : CKeyOrder::Spot{};
    const long oldPlace = held ? static_cast<long>(order_.PositionAt(at)) : -1;
    long newPlace = -1;
    const RowValues* values = source_.Contains(rowIndex) ? table_.GetRowValues(rowIndex) : nullptr;
    const bool accepted = values && Accepts(*values);
    if (held && accepted) {
        const Sought row(filter_, rowIndex, *values);
        // The held keys are renewed even if the row keeps its place, because the change may have
        // replaced the values they point to.
        HoldKeys(row);
        // Move takes no number, so the new one has to be stored at the old spot before the row is
        // moved.
        if (numbered_)
            order_.SetNumber(at, HeldOf(row));
        // The row's order against its neighbour before or after it.
        const auto versus = [&](bool after) {
            const ULONG other = order_.Beside(at, after) + 1;
            return numbered_ ? Compare(row, other, order_.NumberBeside(at, after)) : Compare(row, other);
        };
        // A row still between its two neighbours needs no search. The first row has nothing before
        // it and the last nothing after it, so those sides count as in order.
        const bool afterPrevious = oldPlace == 0 || versus(false) > 0;
        const bool beforeNext = static_cast<size_t>(oldPlace) + 1 == order_.size() || versus(true) < 0;
        const bool inOrder = afterPrevious && beforeNext;
        newPlace = inOrder ? oldPlace : Move(row, at, oldPlace, afterPrevious);
    } else {
        if (held)
            Remove(rowIndex, static_cast<size_t>(oldPlace));
        if (accepted)
            newPlace = Insert(rowIndex);
    }
    if (oldPlace < 0 && newPlace < 0)
        return false;
    // A row that kept its place is passed on too, since a chapter above may filter or sort by
    // other columns.
    PassOn(rowIndex);
    return true;
}

CNullChapter::CNullChapter(CChapterOwner& owner, CTableBase& table, CRowSource& source)
    : CChapter(table, source), owner_(owner)
{
    table_.Attach(this);
}

CNullChapter::~CNullChapter() { table_.Detach(this); }

void CNullChapter::OnRowChanging(ULONG bookmark, RowChange kind, const RowValues*)
{
    owner_.OnRowNotify(bookmark, kind, DBEVENTPHASE_ABOUTTODO);
    // Only a row that goes moves the fetch position by the place it had.
    remembered_ = kind == RowChange::Delete ? GetPosition(bookmark) : -1;
}

void CNullChapter::OnRowChanged(ULONG bookmark, RowChange kind)
{
    switch (kind) {
    case RowChange::Insert: {
        // The inserted row is in the source by now, so its place can be asked for; -1 means the
        // source does not show it.
        const long now = GetPosition(bookmark);
        if (now >= 0 && now < fetch_)
            ++fetch_;
        break;
    }
    case RowChange::Delete:
        // The deleted row has no place any more, so the one saved by OnRowChanging is used.
        if (remembered_ >= 0 && remembered_ < fetch_)
            --fetch_;
        break;
    case RowChange::Update: break;
    }
    PassOn(bookmark);
    // The whole table always shows the row, whatever its view chapters saw:
    // the change announced before it happened is completed here.
    owner_.OnRowNotify(bookmark, kind, DBEVENTPHASE_DIDEVENT);
}

void CNullChapter::OnResetting()
{
    owner_.OnRowsetNotify(DBEVENTPHASE_ABOUTTODO);
    PassResetting();
}

void CNullChapter::OnReset()
{
    PassReset();
    owner_.OnRowsetNotify(DBEVENTPHASE_DIDEVENT);
}

CNullFilterChapter::CNullFilterChapter(CChapterOwner& owner, CTableBase& table, CRowSource& source, CFilter filter)
    : CFilterChapterBase(table, source, std::move(filter)), owner_(owner)
{
    // The list is complete before the table can report a change to it.
    Rebuild();
    table_.Attach(this);
}

CNullFilterChapter::~CNullFilterChapter() { table_.Detach(this); }

// Works out what the change means for this view, which may differ from what happened in the table.
// With a filter of values above 10, an update from 5 to 20 is reported as an insert and one from
// 20 to 5 as a delete. This must run before the change, as Contains still answers from the old
// order.
void CNullFilterChapter::OnRowChanging(ULONG bookmark, RowChange kind, const RowValues* values)
{
    visibleBefore_ = kind != RowChange::Insert && Contains(bookmark);
    visibleAfter_ = kind != RowChange::Delete && values && Accepts(*values);
    reported_ = visibleBefore_ && visibleAfter_ ? RowChange::Update
        : visibleBefore_                        ? RowChange::Delete
                                                : RowChange::Insert;
    if (visibleBefore_ || visibleAfter_)
        owner_.OnRowNotify(bookmark, reported_, DBEVENTPHASE_ABOUTTODO);
}

void CNullFilterChapter::OnRowChanged(ULONG bookmark, RowChange kind)
{
    // Brings this chapter and those above it up to date before the owner hears that the change is
    // done. The flags saved by OnRowChanging keep both notifications paired and of the same kind.
    OnSourceChange(bookmark);
    if (visibleBefore_ || visibleAfter_)
        owner_.OnRowNotify(bookmark, reported_, DBEVENTPHASE_DIDEVENT);
}

void CNullFilterChapter::OnResetting()
{
    owner_.OnRowsetNotify(DBEVENTPHASE_ABOUTTODO);
    PassResetting();
}

void CNullFilterChapter::OnReset()
{
    // This chapter empties itself first, since PassReset clears only its listeners.
    Empty();
    PassReset();
    owner_.OnRowsetNotify(DBEVENTPHASE_DIDEVENT);
}

CFilterChapter::CFilterChapter(CChapter& source, CFilter filter)
    : CFilterChapterBase(source.Table(), source, std::move(filter)), sourceChapter_(&source)
{
    Rebuild();
    source.AddListener(this);
}

CFilterChapter::~CFilterChapter()
{
    // The pointer is null if the source chapter was destroyed first and called Orphan.
    if (sourceChapter_)
        sourceChapter_->RemoveListener(this);
}

void CFilterChapter::Release()
{
    // The count starts at 1 for the creator. The last Release deletes the object, so the caller
    // must not touch it afterwards.
    if (--refs_ == 0)
        delete this;
}

} // namespace vogprovider
