// The metadata of one provider table, derived from a protocol type
// descriptor: its columns (named by the full member path), key columns,
// request parameters and bookmark column; flattening a reply row into
// column values and filling a request from parameter values.
#pragma once

#include "datatypes.h"

#include <vogmsg/asndesc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vogprovider {

class CTableMgr;
class CTableMeta;
class CTableBase;
class CFlattenPlan;
// A stored row's block of values, which only its flatten plan reads.
class CRowLeaves;

struct CColumnDef {
    std::string name;
    std::string description;
    std::string memberName;
    bool optional = false;
    bool key = false;
    const CDataType* type = nullptr;
    CTableMeta* owner = nullptr;
    CTableMeta* reference = nullptr;
    DBORDINAL ordinal = 0;

    DBCOLUMNFLAGS Flags() const;
};

// A row's column values: one value per column, null where the member is
// absent, pointing into the row's stored values (or at the shared Boolean
// values). A data table's row keeps no column list of its own: each column
// is found in the row's block of values as it is asked for, by the table's
// flatten plan.
class RowValues {
public:
    RowValues() = default;
    // The two columns of an enumeration row.
    RowValues(const AsnType* first, const AsnType* second) : head_(reinterpret_cast<uintptr_t>(first)), second_(second)
    {
    }
    // The columns of a stored row, as plan reads them from its block.
    static RowValues Of(const CFlattenPlan* plan, const CRowLeaves* row)
    {
        RowValues values;
        values.head_ = reinterpret_cast<uintptr_t>(plan) | kPlanned;
        values.row_ = row;
        return values;
    }

    const AsnType* operator[](size_t column) const;
    const CFlattenPlan* Plan() const
    {
        return head_ & kPlanned ? reinterpret_cast<const CFlattenPlan*>(head_ & ~kPlanned) : nullptr;
    }
    const CRowLeaves* Leaves() const { return head_ & kPlanned ? row_ : nullptr; }

private:
    // Every stored row holds one: two words, not three. A plan and a value
    // are both on a word's boundary, so the lowest bit of the first word
    // tells a stored row's plan from the first of two columns.
    static constexpr uintptr_t kPlanned = 1;
    uintptr_t head_ = 0;
    union {
        // The second of two columns, without a plan.
        const AsnType* second_ = nullptr;
        const CRowLeaves* row_;
    };
};
// Parameter values, owned; null where no value is given.
using ParamValues = std::vector<std::unique_ptr<AsnType>>;

class CTableMeta {
public:
    CTableMeta(CTableMgr& mgr, const AsnTypeDesc* desc);
    virtual ~CTableMeta();
    CTableMeta(const CTableMeta&) = delete;
    CTableMeta& operator=(const CTableMeta&) = delete;

    virtual const char* GetTableType() const = 0;
    virtual bool HasMandatoryParameters() const { return false; }
    virtual size_t GetRowCount() const = 0;
    virtual bool IsPermanent() const { return true; }
    virtual bool IsOpen() const { return true; }
    virtual void CreateSharedTable() {}
    virtual void ReloadSharedTable() {}
    // A table with a reference for the caller.
    virtual HRESULT OpenTable(CTableBase** table, ParamValues* params) = 0;
    virtual void ForgetTable(CTableBase*) {}

    const char* GetName() const { return desc_->name; }
    const std::string& GetDisplayText() const { return displayText_; }
    const AsnTypeDesc* GetDesc() const { return desc_; }
    CTableMgr& GetTableMgr() const { return mgr_; }
    size_t GetColumnCount() const { return columns_.size(); }
    const CColumnDef& GetColumn(size_t i) const { return *columns_[i]; }
    size_t GetParamCount() const { return params_.size(); }
    const CColumnDef& GetParam(size_t i) const { return *params_[i]; }
    const CColumnDef& GetBookmarkColumn() const { return bookmark_; }
    size_t GetKeyCount() const { return keyCount_; }

    // How this table's reply records are flattened and its rows stored.
    const CFlattenPlan& Plan() const { return *plan_; }
    // Writes the parameter values into a request record.
    void FillRequest(AsnType& request, const ParamValues& params) const;

    static int CountLeaves(const AsnTypeDesc* desc);

protected:
    using Columns = std::vector<std::unique_ptr<CColumnDef>>;
    // False when the record is no SEQUENCE led by a sequence context or holds
    // a member the columns cannot show; a reply must also yield a column,
    // while a request may have no parameter at all.
    bool BuildColumns(const AsnTypeDesc* record, Columns& out, bool request = false);
    bool FindKey();
    // The name map's text for a column's path: the table's name, the
    // separator and the path, then each shorter name after a separator
    // character; null when none is mapped. text is room for the names.
    const char* FindDescription(const std::string& path, std::string& text) const;

    CTableMgr& mgr_;
    const AsnTypeDesc* desc_;
    std::string displayText_;
    Columns columns_;
    Columns params_;
    CColumnDef bookmark_;
    size_t keyCount_ = 0;
    // The command member's name, empty when the record carries none.
    std::string commandMember_;
    const AsnTypeDesc* requestDesc_ = nullptr;
    // Set once the reply's columns and key were accepted.
    std::unique_ptr<const CFlattenPlan> plan_;
};

// The base type reached through aliases that the factory does not know;
// sets mapping when the factory knows a step.
const AsnTypeDesc* ResolveType(const AsnTypeDesc* desc, const CTypeMapping** mapping);
bool IsSequenceContext(const AsnTypeDesc* desc);
bool IsRepCommand(const AsnTypeDesc* desc);

} // namespace vogprovider
