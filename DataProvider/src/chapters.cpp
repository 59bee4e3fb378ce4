#include "chapters.h"

#include <oledb/types.h>

#include <algorithm>

namespace vogprovider {

CFilter::CFilter(const CFilter& other) { *this = other; }

CFilter& CFilter::operator=(const CFilter& other)
{
    if (this == &other)
        return *this;
    groups.clear();
    for (const auto& group : other.groups) {
        std::vector<CFilterCondition> copy;
        for (const CFilterCondition& c : group)
            copy.push_back({c.column, c.type, c.operand ? std::unique_ptr<AsnType>(c.operand->Clone()) : nullptr, c.op});
        groups.push_back(std::move(copy));
    }
    sort = other.sort;
    return *this;
}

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

int CFilter::CompareKeys(const RowValues& a, const RowValues& b) const
{
    for (const CSortKey& key : sort) {
        int r = key.type->CompareForSort(a[key.column], b[key.column]);
        if (key.descending)
            r = -r;
        if (r)
            return r;
    }
    return 0;
}

CChapter::~CChapter()
{
    for (CFilterChapter* l : listeners_)
        l->Orphan();
}

void CChapter::RemoveListener(CFilterChapter* listener)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end())
        listeners_.erase(it);
}

void CChapter::PassOn(long oldPosition, long newPosition)
{
    for (CFilterChapter* l : std::vector<CFilterChapter*>(listeners_))
        l->OnSourceChange(oldPosition, newPosition);
}

void CChapter::PassResetting()
{
    fetch_ = -1;
    backward_ = false;
    for (CFilterChapter* l : std::vector<CFilterChapter*>(listeners_))
        l->PassResetting();
}

void CChapter::PassReset()
{
    for (CFilterChapter* l : std::vector<CFilterChapter*>(listeners_)) {
        l->Empty();
        l->PassReset();
    }
}

CFilterChapterBase::CFilterChapterBase(CTableBase& table, CRowSource& source, CFilter filter)
    : CChapter(table, source), filter_(std::move(filter))
{
}

void CFilterChapterBase::Rebuild()
{
    rows_.clear();
    const size_t count = source_.GetRowCount();
    for (size_t p = 0; p < count; ++p) {
        const RowValues* values = ValuesAt(source_, p);
        if (values && (filter_.groups.empty() || Accepts(*values)))
            rows_.push_back(p);
    }
    if (!filter_.sort.empty())
        std::stable_sort(rows_.begin(), rows_.end(), [this](size_t a, size_t b) { return Compare(a, b) < 0; });
    inverse_.assign(count, -1);
    Reindex(0);
}

void CFilterChapterBase::Empty()
{
    rows_.clear();
    inverse_.clear();
    fetch_ = -1;
}

void CFilterChapterBase::Reindex(size_t from, size_t end)
{
    for (size_t i = from; i < std::min(end, rows_.size()); ++i)
        inverse_[rows_[i]] = static_cast<long>(i);
}

long CFilterChapterBase::GetPosition(ULONG rowIndex) const
{
    const long source = source_.GetPosition(rowIndex);
    return source >= 0 && static_cast<size_t>(source) < inverse_.size() ? inverse_[source] : -1;
}

int CFilterChapterBase::Compare(size_t a, size_t b) const
{
    if (const int r = filter_.CompareKeys(*ValuesAt(source_, a), *ValuesAt(source_, b)))
        return r;
    return a < b ? -1 : (a > b ? 1 : 0);
}

long CFilterChapterBase::Place(size_t sourcePosition) const
{
    // The first place whose row sorts after the new one.
    auto it = std::upper_bound(rows_.begin(), rows_.end(), sourcePosition,
                               [this](size_t value, size_t row) { return Compare(value, row) < 0; });
    return static_cast<long>(it - rows_.begin());
}

long CFilterChapterBase::Remove(size_t sourcePosition)
{
    const long place = inverse_[sourcePosition];
    if (place < 0)
        return -1;
    rows_.erase(rows_.begin() + place);
    inverse_[sourcePosition] = -1;
    Reindex(static_cast<size_t>(place));
    if (place < fetch_)
        --fetch_;
    return place;
}

long CFilterChapterBase::Insert(size_t sourcePosition)
{
    const RowValues* values = ValuesAt(source_, sourcePosition);
    if (!values || !Accepts(*values))
        return -1;
    const long place = Place(sourcePosition);
    rows_.insert(rows_.begin() + place, sourcePosition);
    Reindex(static_cast<size_t>(place));
    if (place < fetch_)
        ++fetch_;
    return place;
}

long CFilterChapterBase::Move(size_t sourcePosition, long from)
{
    // Only the rows between the old and the new place change places, so a
    // live change of a sort key costs the distance it moves, not the chapter.
    const auto begin = rows_.begin();
    const auto sortsBefore = [this](size_t value, size_t row) { return Compare(value, row) < 0; };
    long to = 0;
    if (from > 0 && Compare(sourcePosition, rows_[from - 1]) < 0) {
        to = static_cast<long>(std::upper_bound(begin, begin + from, sourcePosition, sortsBefore) - begin);
        std::rotate(begin + to, begin + from, begin + from + 1);
        Reindex(static_cast<size_t>(to), static_cast<size_t>(from) + 1);
    } else {
        const auto after = std::upper_bound(begin + from + 1, rows_.end(), sourcePosition, sortsBefore);
        to = static_cast<long>(after - begin) - 1;
        std::rotate(begin + from, begin + from + 1, after);
        Reindex(static_cast<size_t>(from), static_cast<size_t>(to) + 1);
    }
    // As a removal from the old place and an insertion at the new one.
    if (from < fetch_)
        --fetch_;
    if (to < fetch_)
        ++fetch_;
    return to;
}

bool CFilterChapterBase::OnSourceChange(long oldPosition, long newPosition)
{
    long oldPlace = -1;
    long newPlace = -1;
    if (oldPosition >= 0 && newPosition == oldPosition) {
        const size_t p = static_cast<size_t>(oldPosition);
        oldPlace = inverse_[p];
        const RowValues* values = ValuesAt(source_, p);
        const bool accepted = values && Accepts(*values);
        const bool inOrder = oldPlace >= 0 && accepted &&
                             (oldPlace == 0 || Compare(rows_[oldPlace - 1], p) < 0) &&
                             (static_cast<size_t>(oldPlace) + 1 == rows_.size() || Compare(p, rows_[oldPlace + 1]) < 0);
        if (inOrder) {
            newPlace = oldPlace;
        } else if (oldPlace >= 0 && accepted) {
            newPlace = Move(p, oldPlace);
        } else {
            Remove(p);
            newPlace = Insert(p);
        }
    } else {
        if (oldPosition >= 0) {
            const size_t o = static_cast<size_t>(oldPosition);
            oldPlace = Remove(o);
            inverse_.erase(inverse_.begin() + oldPosition);
            for (size_t& r : rows_)
                if (r > o)
                    --r;
            Reindex(0);
        }
        if (newPosition >= 0) {
            const size_t n = static_cast<size_t>(newPosition);
            inverse_.insert(inverse_.begin() + newPosition, -1);
            for (size_t& r : rows_)
                if (r >= n)
                    ++r;
            Reindex(0);
            newPlace = Insert(n);
        }
    }
    if (oldPlace < 0 && newPlace < 0)
        return false;
    PassOn(oldPlace, newPlace);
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
    remembered_ = GetPosition(bookmark);
}

void CNullChapter::OnRowChanged(ULONG bookmark, RowChange kind)
{
    const long now = GetPosition(bookmark);
    switch (kind) {
    case RowChange::Insert:
        if (now >= 0 && now < fetch_)
            ++fetch_;
        PassOn(-1, now);
        break;
    case RowChange::Delete:
        if (remembered_ >= 0 && remembered_ < fetch_)
            --fetch_;
        PassOn(remembered_, -1);
        break;
    case RowChange::Update:
        PassOn(now, now);
        break;
    }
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
    Rebuild();
    table_.Attach(this);
}

CNullFilterChapter::~CNullFilterChapter() { table_.Detach(this); }

void CNullFilterChapter::OnRowChanging(ULONG bookmark, RowChange kind, const RowValues* values)
{
    oldSource_ = kind == RowChange::Insert ? -1 : source_.GetPosition(bookmark);
    visibleBefore_ = kind != RowChange::Insert && GetPosition(bookmark) >= 0;
    visibleAfter_ = kind != RowChange::Delete && values && Accepts(*values);
    reported_ = visibleBefore_ && visibleAfter_ ? RowChange::Update
                : visibleBefore_               ? RowChange::Delete
                                               : RowChange::Insert;
    if (visibleBefore_ || visibleAfter_)
        owner_.OnRowNotify(bookmark, reported_, DBEVENTPHASE_ABOUTTODO);
}

void CNullFilterChapter::OnRowChanged(ULONG bookmark, RowChange kind)
{
    const long now = kind == RowChange::Delete ? -1 : source_.GetPosition(bookmark);
    OnSourceChange(oldSource_, now);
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
    if (sourceChapter_)
        sourceChapter_->RemoveListener(this);
}

void CFilterChapter::Release()
{
    if (--refs_ == 0)
        delete this;
}

} // namespace vogprovider
