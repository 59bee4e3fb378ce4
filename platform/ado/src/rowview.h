// The rows of a recordset: those of its rowset that pass the filter, in
// the order of the sort keys and, among equals, in the rowset's order. The
// view holds each of its rows' handles, keeps the values the filter and
// the sort look at, and follows single row changes; it knows nothing of a
// current record.
#pragma once

#include "criteria.h"
#include "keys.h"

#include <com/atl.h>
#include <oledb/oledb.h>

#include <memory>
#include <string>
#include <vector>

namespace ado {

struct FieldInfo {
    std::u16string name;
    std::u16string folded;
    DBORDINAL ordinal = 0;
    DBTYPE type = DBTYPE_EMPTY;
};

// A term compiled against the view's fields.
struct FieldTerm {
    size_t field = 0;
    CompareOp op = CompareOp::Equal;
    Key literal;
};

class RowView {
public:
    RowView() = default;
    ~RowView();
    RowView(const RowView&) = delete;
    RowView& operator=(const RowView&) = delete;

    // Takes the rowset's columns; holds no rows until Rebuild.
    HRESULT Bind(IRowset* rowset);
    // Gives back every row and accessor and lets the rowset go.
    void Unbind();
    IRowset* Rowset() const { return rowset_; }

    // The columns of the rowset but its bookmark.
    const std::vector<FieldInfo>& Fields() const { return fields_; }
    // A field by name without regard to case; -1 for none.
    long FieldIndex(std::u16string_view name) const;

    // The filter (none: every row) and the sort keys (none: the rowset's
    // order) from now on; false, with error set and nothing changed, when
    // they name a column the rowset lacks or a value of the wrong type.
    bool SetCriteria(const Criteria* filter, const std::vector<SortKey>& sort, std::string& error);
    bool CompileTerm(const Term& term, FieldTerm& out, std::string& error) const;
    // Reads every row of the rowset again.
    HRESULT Rebuild();

    size_t Count() const { return rows_.size(); }
    HROW Handle(size_t index) const { return rows_.at(index).handle; }
    const std::vector<BYTE>& Bookmark(size_t index) const { return rows_.at(index).bookmark; }
    bool HasBookmarks() const { return bookmarkSize_ > 0; }
    long IndexOf(HROW row) const;
    long IndexOfBookmark(const BYTE* bookmark, size_t size) const;

    // A field's value of a row; VT_NULL for a null.
    HRESULT ReadValue(size_t field, HROW row, VARIANT* out);
    // Whether a row satisfies a term; a failed read is an error.
    HRESULT Satisfies(const FieldTerm& term, HROW row, bool& satisfied);

    // Where a changed row was in the view and where it is now (-1: not in it).
    struct Moved {
        long before = -1;
        long after = -1;
    };
    Moved Insert(HROW row);
    Moved Update(HROW row);
    Moved Remove(HROW row);

private:
    struct Row {
        HROW handle = DB_NULL_HROW;
        std::vector<BYTE> bookmark;
        std::vector<Key> keys;
    };
    struct Node {
        Criteria::Kind kind = Criteria::Kind::Term;
        size_t slot = 0;
        CompareOp op = CompareOp::Equal;
        Key literal;
        std::unique_ptr<Node> left, right;
    };
    struct SortSlot {
        size_t slot = 0;
        bool descending = false;
    };

    std::unique_ptr<Node> Compile(const Criteria& criteria, std::vector<size_t>& slots, std::string& error) const;
    static size_t SlotOf(std::vector<size_t>& slots, size_t field);
    static bool Passes(const Node* node, const Row& row);
    HRESULT CreateFetchAccessor();
    void ReleaseFetchAccessor();
    bool Read(HROW handle, Row& row);
    // The rowset's order of two rows, by their bookmarks: <0, 0, >0.
    int RowsetOrder(const Row& a, const Row& b) const;
    bool Before(const Row& a, const Row& b) const;
    size_t PlaceFor(const Row& row) const;
    // Whether an updated row keeps its place among its neighbours.
    bool StaysAt(const Row& row, size_t at) const;
    void InsertAt(size_t place, Row row);
    void EraseAt(size_t index);
    void Hold(HROW row);
    void LetGo(HROW row);
    void LetGoAll();

    CComPtr<IRowset> rowset_;
    CComPtr<IAccessor> accessors_;
    CComPtr<IRowsetLocate> locate_;
    CComPtr<IDataConvert> convert_;
    std::vector<FieldInfo> fields_;
    DBLENGTH bookmarkSize_ = 0;

    std::unique_ptr<Node> filter_;
    std::vector<size_t> slots_; // the field of each key slot
    std::vector<SortSlot> sort_;

    HACCESSOR fetch_ = 0;
    std::vector<DBLENGTH> slotOffsets_;
    DBLENGTH bookmarkOffset_ = 0;
    DBLENGTH rowBufferSize_ = 0;
    std::vector<HACCESSOR> fieldAccessors_;

    std::vector<Row> rows_;
    // The rows' handles in the same order, where a search for one is quick.
    std::vector<HROW> handles_;
};

} // namespace ado
