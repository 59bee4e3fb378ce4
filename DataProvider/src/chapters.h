// Chapters: ordered lists of a table's rows, possibly filtered and sorted,
// layered on the table or on another chapter. A rowset reads its table
// through its default chapter, which follows every change of the table,
// keeps the fetch position on the same row and raises the rowset's row and
// rowset notifications through the chapter's owner; views add filter
// chapters on top of a default chapter.
#pragma once

#include "tables.h"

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
    const RowValues* ValuesAt(const CRowSource& source, size_t position) const
    {
        return table_.GetRowValues(source.GetRowIndex(position));
    }

    void AddListener(CFilterChapter* listener) { listeners_.push_back(listener); }
    void RemoveListener(CFilterChapter* listener);

protected:
    // Hands a change one level up.
    void PassOn(long oldPosition, long newPosition);
    void PassResetting();
    void PassReset();

    CTableBase& table_;
    CRowSource& source_;
    long fetch_ = -1;
    bool backward_ = false;
    std::vector<CFilterChapter*> listeners_;
};

// The filtered and sorted rows of a source: source positions in chapter
// order and, for each source position, its place here (-1 when absent).
class CFilterChapterBase : public CChapter {
public:
    CFilterChapterBase(CTableBase& table, CRowSource& source, CFilter filter);

    size_t GetRowCount() const override { return rows_.size(); }
    ULONG GetRowIndex(size_t position) const override { return source_.GetRowIndex(rows_[position]); }
    long GetPosition(ULONG rowIndex) const override;
    ULONG FindBookmark(ULONG bookmark) const override { return source_.FindBookmark(bookmark); }
    bool KeepsKeyOrder() const override { return filter_.sort.empty() && source_.KeepsKeyOrder(); }
    bool Accepts(const RowValues& values) const override
    {
        return source_.Accepts(values) && filter_.Matches(values);
    }
    const CFilter& Filter() const { return filter_; }

    // A change one level down: old and new source positions (-1 for none).
    // True when the row was or is in this chapter.
    bool OnSourceChange(long oldPosition, long newPosition);
    void Empty();

protected:
    void Rebuild();

private:
    // Sort order of two source positions: keys, then source order.
    int Compare(size_t a, size_t b) const;
    long Place(size_t sourcePosition) const;
    long Remove(size_t sourcePosition);
    long Insert(size_t sourcePosition);
    // Moves a held row whose sort key changed from its place to its new one.
    long Move(size_t sourcePosition, long from);
    // The places of the rows at places from to end (default: the last).
    void Reindex(size_t from, size_t end = static_cast<size_t>(-1));

    CFilter filter_;
    std::vector<size_t> rows_;
    std::vector<long> inverse_;
};

// The default chapter of a rowset without a filter: the source as it is.
class CNullChapter : public CChapter, public CTableListener {
public:
    CNullChapter(CChapterOwner& owner, CTableBase& table, CRowSource& source);
    ~CNullChapter() override;

    size_t GetRowCount() const override { return source_.GetRowCount(); }
    ULONG GetRowIndex(size_t position) const override { return source_.GetRowIndex(position); }
    long GetPosition(ULONG rowIndex) const override { return source_.GetPosition(rowIndex); }
    ULONG FindBookmark(ULONG bookmark) const override { return source_.FindBookmark(bookmark); }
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
    long oldSource_ = -1;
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
