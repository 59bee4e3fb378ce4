/*
 * Implements the reference-counted tables and the metadata that opens them. An enumeration has one
 * table, filled at construction; a reply type has a shared table for requests without parameters
 * and one table for each distinct set of parameters. OpenTable returns an open table with an added
 * reference or makes and loads a new one, and the last Release takes the table out of its metadata
 * through ForgetTable before deleting it.
 */
#include "tables.h"

#include "datatable.h"
#include "flattenplan.h"
#include "tablemgr.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace vogprovider {

// The metadata forgets the table first, so that no later open can find one being deleted. After
// this call the caller must not use the table unless it holds another reference.
void CTableBase::Release()
{
    if (--refs_ == 0) {
        meta_.ForgetTable(this);
        delete this;
    }
}

void CTableBase::Detach(CTableListener* listener)
{
    // Removes one entry: a listener attached twice must be detached twice, and an unknown one is
    // ignored.
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end())
        listeners_.erase(it);
}

CEnumTable::CEnumTable(CTableMeta& meta, const AsnTypeDesc* desc) : CTableBase(meta)
{
    for (const AsnNameDesc* n = desc->getnames(); n && n->name; ++n) {
        Row row;
        row.value = std::make_unique<AsnInt>(n->value);
        // The display name map has priority; a value without an entry shows its own name.
        const char* text = meta.GetTableMgr().LookupName(n->name);
        row.description = std::make_unique<AsnOcts>(text ? text : n->name);
        rows_.push_back(std::move(row));
    }
    // FindBookmark searches by halves and needs this order. Equal values keep the order of their
    // declaration.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const Row& a, const Row& b) { return int32_t(*a.value) < int32_t(*b.value); });
    for (Row& row : rows_)
        row.values = {row.value.get(), row.description.get()};
}

// The bookmark is the enumeration value itself, and the result a row index counted from 1. With
// values 0, 2 and 5, bookmark 2 gives row 2, while 3 lands on the 5, does not match and gives 0.
ULONG CEnumTable::FindBookmark(ULONG bookmark) const
{
    const auto value = static_cast<int32_t>(bookmark);
    auto it = std::lower_bound(rows_.begin(), rows_.end(), value,
                               [](const Row& r, int32_t v) { return int32_t(*r.value) < v; });
    return it != rows_.end() && int32_t(*it->value) == value ? static_cast<ULONG>(it - rows_.begin() + 1) : 0;
}

const RowValues* CEnumTable::GetRowValues(ULONG rowIndex) const
{
    return GetPosition(rowIndex) >= 0 ? &rows_[rowIndex - 1].values : nullptr;
}

ULONG CEnumTable::GetBookmark(ULONG rowIndex) const
{
    // A row whose value is 0 also has bookmark 0, so this result alone does not tell that the row
    // is missing.
    return GetPosition(rowIndex) >= 0 ? static_cast<ULONG>(int32_t(*rows_[rowIndex - 1].value)) : 0;
}

CEnumTableMeta::CEnumTableMeta(CTableMgr& mgr, const AsnTypeDesc* desc) : CTableMeta(mgr, desc)
{
    auto value = std::make_unique<CColumnDef>();
    value->name = value->description = value->memberName = "Value";
    value->key = true;
    value->type = &IntType();
    value->owner = this;
    value->ordinal = 1;
    auto description = std::make_unique<CColumnDef>();
    description->name = description->description = description->memberName = "Description";
    description->type = &OctsType();
    description->owner = this;
    description->ordinal = 2;
    columns_.push_back(std::move(value));
    columns_.push_back(std::move(description));
    keyCount_ = 1;
    // The table starts with one reference, which belongs to this metadata and is given back in the
    // destructor.
    table_ = new CEnumTable(*this, desc);
}

CEnumTableMeta::~CEnumTableMeta() { table_->Release(); }

HRESULT CEnumTableMeta::OpenTable(CTableBase** table, ParamValues*)
{
    table_->Retain();
    *table = table_;
    return S_OK;
}

CDataTableMeta::CDataTableMeta(CTableMgr& mgr, const AsnTypeDesc* desc, int32_t choice)
    : CTableMeta(mgr, desc), choice_(choice)
{
    // Request and reply belong together by having the same choice id.
    for (const AsnChoiceMemberDesc* m = Vog::VogQueryReqChoice::_desc.members; m->name; ++m)
        if (m->choiceId == choice) {
            requestDesc_ = m->desc;
            break;
        }
    // The checks run in order and stop at the first failure; the first one guards the last, which
    // needs requestDesc_.
    if (!requestDesc_)
        reason_ = "no request";
    else if (!BuildColumns(desc, columns_))
        reason_ = "reply layout";
    else if (!FindKey())
        reason_ = "no key";
    else if (!BuildColumns(requestDesc_, params_, true))
        reason_ = "request layout";
    invalid_ = !reason_.empty();
    if (invalid_)
        return;
    plan_ = std::make_unique<const CFlattenPlan>(desc);
    for (auto& p : params_)
        if (!p->optional)
            mandatoryParams_ = true;
    for (const auto& [name, isStatic] : mgr.Settings().permanentTables)
        if (name == GetName()) {
            // A permanent table is opened at Connect without parameters, so one that requires some
            // can't be permanent.
            permanent_ = !mandatoryParams_;
            static_ = isStatic;
        }
}

CDataTableMeta::~CDataTableMeta()
{
    // Each table gives back the reference this metadata stands for; a table
    // still held elsewhere must not find its metadata again.
    std::vector<CDataTable*> tables(paramTables_);
    CDataTable* shared = shared_;
    // Release may call ForgetTable, which erases from paramTables_, so the loop runs over the
    // copy.
    for (CDataTable* t : tables)
        t->Release();
    if (shared)
        shared->Release();
}

size_t CDataTableMeta::GetRowCount() const { return shared_ ? shared_->GetRowCount() : 0; }

void CDataTableMeta::CreateSharedTable()
{
    CTableBase* table = nullptr;
    // A failure is not reported: shared_ simply stays null.
    if (!shared_ && SUCCEEDED(OpenTable(&table, nullptr)))
        return;
}

void CDataTableMeta::ReloadSharedTable()
{
    if (shared_)
        shared_->Load();
}

HRESULT CDataTableMeta::OpenTable(CTableBase** table, ParamValues* params)
{
    *table = nullptr;
    // Parameters that are all optional and not given lead to the shared table below.
    if (!invalid_ && !params_.empty() && (mandatoryParams_ || params))
        return OpenParamTable(table, params);
    if (invalid_)
        return E_FAIL;
    if (shared_) {
        shared_->Retain();
        *table = shared_;
        return S_OK;
    }
    auto* made = new (std::nothrow) CDataTable(*this, permanent_, nullptr);
    if (!made)
        return E_OUTOFMEMORY;
    // Registered before loading, so that the table can be found meanwhile. If the load fails,
    // Release clears shared_ again through ForgetTable.
    shared_ = made;
    const HRESULT hr = made->Load();
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *table = made;
    return S_OK;
}

HRESULT CDataTableMeta::OpenParamTable(CTableBase** table, ParamValues* given)
{
    auto values = std::make_unique<ParamValues>();
    // The caller's values are moved out, and are gone even if the open fails.
    if (given)
        *values = std::move(*given);
    // Brings the list to one place per parameter; places not given are null.
    values->resize(params_.size());
    for (CDataTable* t : paramTables_) {
        const ParamValues& have = *t->Params();
        bool same = true;
        for (size_t i = 0; same && i < params_.size(); ++i) {
            const AsnType* a = have[i].get();
            const AsnType* b = (*values)[i].get();
            // Two missing values count as equal, a missing and a given one as different.
            same = (!a && !b) || (a && b && params_[i]->type->Compare(*a, *b) == 0);
        }
        if (same) {
            t->Retain();
            *table = t;
            return S_OK;
        }
    }
    auto* made = new (std::nothrow) CDataTable(*this, false, std::move(values));
    if (!made)
        return E_OUTOFMEMORY;
    if (!made->RequestValid()) {
        // Not yet in paramTables_, so it is deleted directly, without ForgetTable.
        delete made;
        return E_FAIL;
    }
    paramTables_.push_back(made);
    const HRESULT hr = made->Load();
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *table = made;
    return S_OK;
}

// Only drops the pointer; Release does the deleting. A table that is in neither place is ignored.
void CDataTableMeta::ForgetTable(CTableBase* table)
{
    if (table == shared_) {
        shared_ = nullptr;
        return;
    }
    auto it = std::find(paramTables_.begin(), paramTables_.end(), table);
    if (it != paramTables_.end())
        paramTables_.erase(it);
}

} // namespace vogprovider
