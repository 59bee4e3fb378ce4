// The common base of the command, the view and the rowset: the table they
// are bound to and its metadata, their accessors (records shared between the
// objects made from one another, so that one handle works on each), the
// description of the table's columns, the columns rowset and conversion
// questions; and the two routines that move column values to and from the
// consumer's buffers.
#pragma once

#include "rowsetbase.h"
#include "rowsetprops.h"
#include "tables.h"

#include <oledb/oledb.h>

#include <memory>
#include <vector>

namespace vogprovider {

struct AccessorRecord {
    DBACCESSORFLAGS flags = 0;
    std::vector<DBBINDING> bindings;
    DBLENGTH rowSize = 0;
};

class CRowsetHelper : public CObjectLink,
                      public IAccessor,
                      public IColumnsInfo,
                      public IColumnsRowset,
                      public IConvertType,
                      public ISupportErrorInfo {
public:
    CRowsetHelper() = default;
    ~CRowsetHelper() override;

    // The data-conversion object; a failure fails the object's creation.
    HRESULT CreateConvert();
    // Shares the source's properties, table and accessors; with no source,
    // fresh rowset properties.
    void InitFrom(CRowsetHelper* source);
    // Keeps the table (one reference taken) and its metadata.
    virtual void SetTable(CTableBase* table);
    void SetMeta(CTableMeta* meta) { meta_ = meta; }
    // Gives back accessors, table and owner (the object's final release).
    void ReleaseHelper();

    CTableMeta* Meta() const { return meta_; }
    CTableBase* Table() const { return table_; }
    IDataConvert* Convert() const { return convert_; }
    const std::shared_ptr<CPropertyObject>& Properties() const { return props_; }
    // The record of a handle of this object, null when it holds none.
    const AccessorRecord* FindAccessor(HACCESSOR handle) const;

    // IAccessor
    HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;
    HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                           DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override;
    HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                        DBBINDING** prgBindings) override;
    HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;
    // IColumnsInfo
    HRESULT GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) override;
    HRESULT MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[]) override;
    // IColumnsRowset
    HRESULT GetAvailableColumns(DBORDINAL* pcOptColumns, DBID** prgOptColumns) override;
    HRESULT GetColumnsRowset(IUnknown* pUnkOuter, DBORDINAL cOptColumns, const DBID rgOptColumns[], REFIID riid,
                             ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppColRowset) override;
    // IConvertType
    HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags) override;
    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

protected:
    // The metadata the column methods describe; a command prepares first.
    virtual HRESULT EnsureMeta() { return meta_ ? S_OK : DB_E_NOTABLE; }
    // This object's own identity, the owner of a columns rowset.
    virtual IUnknown* Identity() = 0;

private:
    DBBINDSTATUS ValidateRowBinding(const DBBINDING& b, HRESULT& error) const;
    DBBINDSTATUS ValidateParameterBinding(const DBBINDING& b, HRESULT& error) const;
    struct Held {
        std::shared_ptr<AccessorRecord> record;
        DBREFCOUNT count;
    };
    Held* FindHeld(HACCESSOR handle);

    CComPtr<IDataConvert> convert_;
    std::shared_ptr<CPropertyObject> props_;
    CTableMeta* meta_ = nullptr;
    CTableBase* table_ = nullptr;
    std::vector<Held> accessors_;
};

// Writes one column value into the parts that the binding names; S_OK or
// the binding's failure (its status word says which).
HRESULT WriteValue(const CDataType& type, const AsnType* value, const DBBINDING& binding, BYTE* data,
                   IDataConvert* convert);
// The consumer's value of a binding as a new protocol value of the column
// type; none for a null or default status.
HRESULT ReadValue(const CDataType& type, const DBBINDING& binding, const BYTE* data, IDataConvert* convert,
                  std::unique_ptr<AsnType>& value);

// The status and length words of a binding, null when not bound.
inline DBSTATUS* StatusOf(const DBBINDING& b, BYTE* data)
{
    return (b.dwPart & DBPART_STATUS) ? reinterpret_cast<DBSTATUS*>(data + b.obStatus) : nullptr;
}
inline DBLENGTH* LengthOf(const DBBINDING& b, BYTE* data)
{
    return (b.dwPart & DBPART_LENGTH) ? reinterpret_cast<DBLENGTH*>(data + b.obLength) : nullptr;
}

// Refuses an outer object: the objects here cannot be aggregated.
inline HRESULT CheckOuter(IUnknown* outer) { return outer ? DB_E_NOAGGREGATION : S_OK; }

} // namespace vogprovider
