// Tables of rows: the reference-counted base with its attached listeners,
// the row-source operations that tables and chapters share, the enumeration
// system tables and the metadata of both kinds of table.
#pragma once

#include "tablemeta.h"

#include <vogmsg/VOG.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vogprovider {

enum class RowChange { Insert = 0, Delete = 1, Update = 2 };

class CKeyOrder;

class CRowSource {
public:
    virtual ~CRowSource() = default;
    virtual size_t GetRowCount() const = 0;
    // Row index of a position (0-based).
    virtual ULONG GetRowIndex(size_t position) const = 0;
    // Position of a row index, -1 when the row is not in this source.
    virtual long GetPosition(ULONG rowIndex) const = 0;
    // Row index of a bookmark, 0 when the bookmark names no row.
    virtual ULONG FindBookmark(ULONG bookmark) const = 0;
    virtual bool KeepsKeyOrder() const { return true; }
    virtual bool Accepts(const RowValues&) const { return true; }
    // Whether a row index is in this source: GetPosition >= 0, without
    // working out the position.
    virtual bool Contains(ULONG rowIndex) const { return GetPosition(rowIndex) >= 0; }
    // A number that orders the rows of this source as their positions do, -1
    // for a row not in it: a source that keeps each row's block and place
    // answers it without working the position out.
    virtual int64_t OrderOf(ULONG rowIndex) const { return GetPosition(rowIndex); }
    // The order whose OrderOf(rowIndex - 1) answers OrderOf for every row
    // index but 0, where there is one: a sorted view breaks each tie with it
    // directly instead of through the chapters under it.
    virtual const CKeyOrder* TieOrder() const { return nullptr; }
};

// What a table tells the objects attached to it.
class CTableListener {
public:
    virtual ~CTableListener() = default;
    virtual void OnRowChanging(ULONG bookmark, RowChange kind, const RowValues* values) = 0;
    virtual void OnRowChanged(ULONG bookmark, RowChange kind) = 0;
    virtual void OnResetting() = 0;
    virtual void OnReset() = 0;
    // Kept alive from the first phase of a change to the last, even when
    // its owner lets it go inside a notification.
    virtual void Hold() {}
    virtual void Unhold() {}
};

// A copy of a list of pointers taken before they are called, as a call may
// change the list. A list has a few of them as a rule: they are kept in the
// copy itself, and only more of them on the heap, so that telling them of a
// change allocates nothing.
template <class T> class CPointerSnapshot {
public:
    explicit CPointerSnapshot(const std::vector<T*>& list) : count_(list.size())
    {
        T* const* from = list.data();
        // One or two as a rule: copied one by one, with no loop made for
        // long lists around them.
        switch (count_) {
        case 4: inline_[3] = from[3]; [[fallthrough]];
        case 3: inline_[2] = from[2]; [[fallthrough]];
        case 2: inline_[1] = from[1]; [[fallthrough]];
        case 1: inline_[0] = from[0]; [[fallthrough]];
        case 0: break;
        default:
            more_ = std::make_unique<T*[]>(count_);
            first_ = more_.get();
            std::copy(from, from + count_, more_.get());
        }
    }
    CPointerSnapshot(const CPointerSnapshot&) = delete;
    CPointerSnapshot& operator=(const CPointerSnapshot&) = delete;
    T* const* begin() const { return first_; }
    T* const* end() const { return first_ + count_; }

private:
    static constexpr size_t kInline = 4;
    static_assert(kInline == 4, "the constructor names each place kept in the copy");
    // Only the first count_ are set.
    T* inline_[kInline];
    std::unique_ptr<T*[]> more_;
    T* const* first_ = inline_;
    size_t count_ = 0;
};

// The listeners attached when a change starts, each held until every phase
// of the change was told: one that goes inside a notification still gets
// the later phases and is destroyed only once the round is over.
// Every change of a table makes one, listened to or not (a load's rows
// mostly are not): inline, so that a round of no listeners costs no call.
class CListenerRound {
public:
    explicit CListenerRound(const std::vector<CTableListener*>& attached) : listeners(attached)
    {
        for (CTableListener* l : listeners)
            l->Hold();
    }
    ~CListenerRound()
    {
        for (CTableListener* l : listeners)
            l->Unhold();
    }
    CListenerRound(const CListenerRound&) = delete;
    CListenerRound& operator=(const CListenerRound&) = delete;

    const CPointerSnapshot<CTableListener> listeners;
};

class CTableBase : public CRowSource {
public:
    explicit CTableBase(CTableMeta& meta) : meta_(meta) {}
    ~CTableBase() override = default;

    void Retain() { ++refs_; }
    void Release();
    void Attach(CTableListener* listener) { listeners_.push_back(listener); }
    void Detach(CTableListener* listener);
    CTableMeta& Meta() const { return meta_; }

    virtual const RowValues* GetRowValues(ULONG rowIndex) const = 0;
    virtual ULONG GetBookmark(ULONG rowIndex) const = 0;

protected:
    std::vector<CTableListener*> listeners_;

private:
    CTableMeta& meta_;
    long refs_ = 1;
};

// A reference on a table for the length of a change: a consumer that lets
// the table's last rowset go inside a notification must not free the table
// while the change is still being written into it.
class CTableHold {
public:
    explicit CTableHold(CTableBase& table) : table_(table) { table_.Retain(); }
    ~CTableHold() { table_.Release(); }
    CTableHold(const CTableHold&) = delete;
    CTableHold& operator=(const CTableHold&) = delete;

private:
    CTableBase& table_;
};

class CEnumTable : public CTableBase {
public:
    CEnumTable(CTableMeta& meta, const AsnTypeDesc* desc);
    size_t GetRowCount() const override { return rows_.size(); }
    ULONG GetRowIndex(size_t position) const override { return static_cast<ULONG>(position + 1); }
    long GetPosition(ULONG rowIndex) const override
    {
        return rowIndex >= 1 && rowIndex <= rows_.size() ? static_cast<long>(rowIndex - 1) : -1;
    }
    ULONG FindBookmark(ULONG bookmark) const override;
    const RowValues* GetRowValues(ULONG rowIndex) const override;
    ULONG GetBookmark(ULONG rowIndex) const override;

private:
    struct Row {
        std::unique_ptr<AsnInt> value;
        std::unique_ptr<AsnOcts> description;
        RowValues values;
    };
    std::vector<Row> rows_;
};

class CEnumTableMeta : public CTableMeta {
public:
    CEnumTableMeta(CTableMgr& mgr, const AsnTypeDesc* desc);
    ~CEnumTableMeta() override;
    const char* GetTableType() const override { return "SYSTEM TABLE"; }
    size_t GetRowCount() const override { return table_->GetRowCount(); }
    HRESULT OpenTable(CTableBase** table, ParamValues* params) override;

private:
    CEnumTable* table_;
};

class CDataTable;

class CDataTableMeta : public CTableMeta {
public:
    CDataTableMeta(CTableMgr& mgr, const AsnTypeDesc* desc, int32_t choice);
    ~CDataTableMeta() override;
    bool IsValid() const { return !invalid_; }
    // Why the type is not offered as a table; empty when it is.
    const std::string& InvalidReason() const { return reason_; }

    const char* GetTableType() const override { return "TABLE"; }
    bool HasMandatoryParameters() const override { return mandatoryParams_; }
    size_t GetRowCount() const override;
    bool IsPermanent() const override { return permanent_; }
    bool IsOpen() const override { return shared_ != nullptr; }
    void CreateSharedTable() override;
    void ReloadSharedTable() override;
    HRESULT OpenTable(CTableBase** table, ParamValues* params) override;
    void ForgetTable(CTableBase* table) override;

    int32_t ChoiceId() const { return choice_; }
    bool IsStatic() const { return static_; }
    const std::string& CommandMember() const { return commandMember_; }
    const AsnTypeDesc* RequestDesc() const { return requestDesc_; }
    // The reference that the log-on keeps on a permanent table.
    CDataTable* SharedTable() const { return shared_; }

private:
    HRESULT OpenParamTable(CTableBase** table, ParamValues* params);

    int32_t choice_;
    bool permanent_ = false;
    bool static_ = false;
    bool mandatoryParams_ = false;
    bool invalid_ = false;
    std::string reason_;
    CDataTable* shared_ = nullptr;
    std::vector<CDataTable*> paramTables_;
};

} // namespace vogprovider
