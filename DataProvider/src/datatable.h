// A data table: the rows of one query reply type in key order, loaded from
// the host page by page and kept current by every later reply row.
#pragma once

#include "flattenplan.h"
#include "keyhash.h"
#include "keyorder.h"
#include "sinks.h"
#include "tables.h"

#include <comwrel/comwrel.h>
#include <com/atl.h>

#include <deque>

namespace vogprovider {

class CDataTable : public CTableBase {
public:
    CDataTable(CDataTableMeta& meta, bool permanent, std::unique_ptr<ParamValues> params);
    ~CDataTable() override;

    // False when the request could not be made for this table.
    bool RequestValid() const { return requestBody_ != nullptr; }
    HRESULT Load();
    void SetAbortStatus(HRESULT hr) { abort_ = hr; }

    // The transport's events for this table's target.
    void OnReceive(LONG type, const char* bytes, size_t length);
    void OnPoll();

    // Applies one decoded reply row; E_OUTOFMEMORY when the row could not be
    // stored (the table is then unchanged).
    HRESULT Apply(std::unique_ptr<Vog::VogQueryRep> row);

    size_t GetRowCount() const override { return order_.size(); }
    ULONG GetRowIndex(size_t position) const override { return order_.at(position) + 1; }
    long GetPosition(ULONG rowIndex) const override;
    int64_t OrderOf(ULONG rowIndex) const override { return rowIndex ? order_.OrderOf(rowIndex - 1) : -1; }
    const CKeyOrder* TieOrder() const override { return &order_; }
    ULONG FindBookmark(ULONG bookmark) const override { return GetPosition(bookmark) >= 0 ? bookmark : 0; }
    bool Contains(ULONG rowIndex) const override { return PlacedSlot(rowIndex) != nullptr; }
    const RowValues* GetRowValues(ULONG rowIndex) const override;
    ULONG GetBookmark(ULONG rowIndex) const override { return rowIndex; }

    bool IsComplete() const { return complete_; }
    bool IsChanged() const { return changed_; }
    bool IsPermanent() const { return permanent_; }
    const ParamValues* Params() const { return params_.get(); }
    Vog::VogQueryReq& Request() { return request_; }
    CDataTableMeta& DataMeta() const { return dataMeta_; }

    // The disk cache of a permanent table.
    bool ReadCache();
    bool WriteCache();

private:
    // A reply row as it comes: its decoded record, or its block made
    // straight from the octets.
    struct Reply {
        std::unique_ptr<Vog::VogQueryRep> record;
        CStoredRow stored;
    };
    HRESULT Apply(Reply&& row);
    // A reply decoded as a record: what its block could not be made of.
    HRESULT ApplyDecoded(LONG type, const char* bytes, size_t length);
    // A slot holds a row exactly while the row is in the key order.
    using Slot = CStoredRow;
    const Slot* PlacedSlot(ULONG rowIndex) const;
    const AsnType* const* StoredKey(ULONG slot) const { return &keys_[slot * dataMeta_.GetKeyCount()]; }
    // Reads a row's key values into key_; false when one of them is absent.
    bool ReadKey(const RowValues& values);
    // Keeps the key values of the row stored in slot, in room made for them.
    void KeepKey(ULONG slot, const AsnType* const* key);
    HRESULT ApplyRow(Reply&& row);
    bool BuildRequest();
    // The hash of a row's key, when every key column's type has one; the
    // key's values by column, as a row's values or as the values alone.
    template <class Key> bool HashKey(const Key& key, size_t& hash) const;
    // A row's mark as its search made it, for its placing; not ready when
    // the search made none that placing can carry.
    struct Mark {
        uint64_t mark = 0;
        bool ready = false;
    };
    // Whether the row with these key values is there, with its slot when it
    // is, else the position it goes to; hash is the key's, or null.
    size_t FindRow(const AsnType* const* key, const size_t* hash, bool& found, ULONG& slot, Mark* made = nullptr) const;
    // The slot of the row with these key values by their hash; false when
    // the hash does not find it (it may still be there).
    bool FindHashed(const AsnType* const* key, size_t hash, ULONG& slot) const;
    template <class A, class B> int CompareKeys(const A& a, const B& b) const;
    // The mark a row with these key values carries in the key order: the
    // bytes of its first key's text that follow those every stored text
    // shares, as many as a mark holds, first byte highest; 0 for a null.
    // Marks order rows as their keys do wherever they differ, so a search
    // compares the keys only where the marks are equal. Ready is false for
    // a text that does not share those bytes (its mark would not order it).
    uint64_t KeyMark(const AsnType* const* key, bool& ready) const;
    uint64_t MarkOf(const char* text, bool& ready) const;
    // The mark of a row about to be placed, after the shared bytes shrank
    // to those its text shares too (every placed row's mark made again);
    // made is the mark its search made, when it is ready.
    CKeyOrder::Carried Carry(const AsnType* const* key, const Mark& made);
    // key is the row's key values, read from it once: they are the reply's
    // own values, which the stored row keeps.
    void Insert(size_t position, CStoredRow row, const AsnType* const* key, const size_t* hash, const Mark& mark);
    void Update(ULONG slot, CStoredRow row);
    // A decoded record's values, taken out of it.
    CStoredRow TakeRow(AsnType& record) const;
    const CFlattenPlan& Plan() const { return dataMeta_.Plan(); }
    void Delete(ULONG slot);
    void Reset();
    void ClearRows();

    CDataTableMeta& dataMeta_;
    AdvisedTarget target_;
    std::vector<Slot> slots_;
    // Whether the first key column sorts by its text: the key order then
    // carries each row's mark.
    bool marked_;
    CKeyOrder order_;
    // The leading bytes every stored first key's text shares (nulls aside),
    // no more than kShared of them; set once such a text is stored.
    static constexpr size_t kShared = 32;
    std::string shared_;
    bool sharing_ = false;
    CKeyHash hashed_;
    size_t growth_ = 1;
    Vog::VogQueryReq request_;
    AsnType* requestBody_ = nullptr;
    // The body's sequence context, which every reply row moves on: looked
    // up by name once, not per row; null until then.
    AsnType* requestContext_ = nullptr;
    bool permanent_;
    bool static_;
    bool complete_ = false;
    bool changed_ = false;
    int received_ = 0;
    bool ended_ = false;
    HRESULT abort_ = S_OK;
    std::unique_ptr<ParamValues> params_;
    // The key values of the row being applied, read from it once.
    std::vector<const AsnType*> key_;
    // The key values of every stored row, GetKeyCount() of them per slot,
    // read from its record when it was stored: a search over the key order
    // compares with them without going through the records of the rows it
    // passes.
    std::vector<const AsnType*> keys_;
    // Set while a row is applied; rows that come meanwhile wait in turn.
    bool applying_ = false;
    std::deque<Reply> deferred_;
    // The place of the command member among the record's own, looked up
    // once; -1 until then.
    int32_t commandMember_ = -1;
};

template <class A, class B> int CDataTable::CompareKeys(const A& a, const B& b) const
{
    for (size_t i = 0; i < dataMeta_.GetKeyCount(); ++i)
        if (int r = dataMeta_.GetColumn(i).type->CompareForSort(a[i], b[i]))
            return r;
    return 0;
}

template <class Key> bool CDataTable::HashKey(const Key& key, size_t& hash) const
{
    hash = 0;
    for (size_t i = 0; i < dataMeta_.GetKeyCount(); ++i) {
        size_t h = 0;
        if (!dataMeta_.GetColumn(i).type->SortHash(key[i], h))
            return false;
        hash = hash * 1000003u ^ h;
    }
    return true;
}

} // namespace vogprovider
