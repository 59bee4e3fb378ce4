// The chapters a rowset reads through: ordered lists of a table's rows,
// possibly filtered and sorted, over the table or over another chapter.
// Each keeps its own fetch position on the same row while the table
// changes, and the rowset's default chapter turns the table's changes into
// the rowset's notifications.
#pragma once

#include "tables.h"

#include <memory>
#include <vector>

namespace vogprovider {

// A view's filter (OR-groups of AND-conditions) and sort keys.
struct CViewSpec {
    struct Condition {
        size_t column;
        const CDataType* type;
        std::shared_ptr<const AsnType> operand; // null: a null criterion
        DBCOMPAREOP op;
    };
    struct Key {
        size_t column;
        const CDataType* type;
        bool descending;
    };
    std::vector<std::vector<Condition>> groups;
    std::vector<Key> sort;

    bool Empty() const { return groups.empty() && sort.empty(); }
    bool Matches(const RowValues& values) const;
    // Sort order of two rows; 0 when the keys are equal.
    int Compare(const RowValues& a, const RowValues& b) const;
};

// Who a chapter reports to: the rowset it belongs to.
class CChapterOwner {
public:
    virtual void FireRowChange(HROW row, RowChange kind, DBEVENTPHASE phase) = 0;
    virtual void FireRowsetChange(DBEVENTPHASE phase) = 0;
    virtual void ForgetChapter(class CChapter* chapter) = 0;

protected:
    ~CChapterOwner() = default;
};

class CChapter : public CRowSource {
public:
    // source: the table or the chapter under this one; table: for the
    // rows' values; spec: empty for a whole-source chapter.
    CChapter(CChapterOwner* owner, CRowSource& source, CTableBase& table, CViewSpec spec);
    ~CChapter() override;
    CChapter(const CChapter&) = delete;
    CChapter& operator=(const CChapter&) = delete;

    size_t GetRowCount() const override;
    ULONG GetRowIndex(size_t position) const override;
    long GetPosition(ULONG rowIndex) const override;
    ULONG FindBookmark(ULONG bookmark) const override { return source_.FindBookmark(bookmark); }
    bool KeepsKeyOrder() const override { return spec_.sort.empty() && source_.KeepsKeyOrder(); }
    bool Accepts(const RowValues& values) const override
    {
        return source_.Accepts(values) && (spec_.groups.empty() || spec_.Matches(values));
    }

    const CViewSpec& Spec() const { return spec_; }
    CChapter* SourceChapter() const { return sourceChapter_; }

    // The fetch position (-1 before the first row) and direction.
    long fetch = -1;
    bool backward = false;

    // View chapters are counted; the default chapter lives with its rowset.
    ULONG refs = 1;

    // The table's notifications, for a rowset's default chapter.
    void OnRowChanging(ULONG bookmark, RowChange kind, const RowValues* values);
    void OnRowChanged(ULONG bookmark, RowChange kind);
    void OnResetting();
    void OnReset();

    // A chapter made over this one, told of every change of this one.
    void AddListener(CChapter* chapter) { listeners_.push_back(chapter); }
    void RemoveListener(CChapter* chapter);
    void SetSourceChapter(CChapter* chapter);

private:
    // The change of one row (old and new place in this chapter, -1 for
    // none) moves the fetch position and reaches the chapters above.
    void Rebuild();
    void Follow(ULONG rowIndex, long oldPlace);
    void Propagate(ULONG rowIndex, long oldPlace);

    CChapterOwner* owner_;
    CRowSource& source_;
    CTableBase& table_;
    CViewSpec spec_;
    CChapter* sourceChapter_ = nullptr;
    std::vector<CChapter*> listeners_;
    // With a spec: the chapter's rows as row indexes, in chapter order.
    std::vector<ULONG> rows_;
    // Between the two phases of one change.
    long changingPlace_ = -1;
    bool visibleBefore_ = false;
    bool visibleAfter_ = false;
    RowChange reported_ = RowChange::Update;
};

} // namespace vogprovider
