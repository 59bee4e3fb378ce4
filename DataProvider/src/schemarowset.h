// The schema rowsets of the session and the columns rowset of the helper:
// read-only snapshots of the catalogue whose values are VARIANTs converted
// to each binding's type. Row handles and bookmarks are positions + 1.
#pragma once

#include "rowsetbase.h"
#include "rowsetfetch.h"
#include "rowsetprops.h"
#include "tables.h"

#include <com/atl.h>
#include <oledb/oledb.h>

#include <memory>
#include <string>
#include <vector>

namespace vogprovider {

// Declares the rowset that serves a filled-in snapshot through the OLE DB rowset interfaces, and
// the two functions that make one. NewSchemaRowset creates an empty rowset under an owner; a
// filler then sets the columns, adds the rows and asks for the interface the consumer wants. From
// then on the consumer reaches rows by number, and the CRowSource methods turn that number into an
// index in rows_ and back. Columns and rows must therefore be complete, and in their final order,
// before the rowset is handed out.
class CTableMgr;

// Pairs a schema with its restrictions value. CreateSchemaRowset picks its filler by comparing
// GUIDs itself, so a schema added to the list needs a branch there too.
struct SchemaInfo {
    const GUID* guid;
    ULONG restrictions;
};
// The schemas served, in the order GetSchemas lists them.
const std::vector<SchemaInfo>& SupportedSchemas();

// One column of a schema rowset (after the bookmark column).
struct SchemaColumn {
    std::u16string name;
    // MakeColumn sets just the kind and leaves the name pointer inside the id null; the text
    // itself is held in name.
    DBID id; // a name-kind id unless standard
    DBTYPE type;
    DBLENGTH size;
    // 255 where precision has no meaning, as for texts, GUIDs and booleans; otherwise the decimal
    // digits of the integer type, for example 10 for a four-byte one.
    BYTE precision;
    // Such a column still has a type and a size, so it can be described and bound like the others.
    bool alwaysNull;
};

class CSchemaRowset : public CComObjectRootEx<CComMultiThreadModel>,
                      public CObjectLink,
                      public IRowsetExactScroll,
                      public IRowsetInfo,
                      public IRowsetIdentity,
                      public IAccessor,
                      public IColumnsInfo,
                      public IConvertType,
                      public ISupportErrorInfo,
                      public CRowSource {
public:
    // IRowset, IRowsetLocate and IRowsetScroll are bases of IRowsetExactScroll, so one inherited
    // interface answers for four entries. CreateSchemaRowset hands out the rowset through this
    // map, so an interface left out here cannot be requested.
    BEGIN_COM_MAP(CSchemaRowset)
    COM_INTERFACE_ENTRY(IRowset)
    COM_INTERFACE_ENTRY(IRowsetLocate)
    COM_INTERFACE_ENTRY(IRowsetScroll)
    COM_INTERFACE_ENTRY(IRowsetExactScroll)
    COM_INTERFACE_ENTRY(IRowsetInfo)
    COM_INTERFACE_ENTRY(IRowsetIdentity)
    COM_INTERFACE_ENTRY(IAccessor)
    COM_INTERFACE_ENTRY(IColumnsInfo)
    COM_INTERFACE_ENTRY(IConvertType)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    using Row = std::vector<CComVariant>;

    HRESULT FinalConstruct();
    void FinalRelease() { ReleaseSite(); }

    // Replaces the whole column list, while AddRow appends. Neither checks the other: value i of a
    // row belongs to column i, and a row may be shorter than the list when its last columns are
    // always null.
    void SetColumns(std::vector<SchemaColumn> columns) { columns_ = std::move(columns); }
    void AddRow(Row row) { rows_.push_back(std::move(row)); }
    const std::shared_ptr<CPropertyObject>& Properties() const { return props_; }

    // CRowSource over the snapshot.
    size_t GetRowCount() const override { return rows_.size(); }
    ULONG GetRowIndex(size_t position) const override { return static_cast<ULONG>(position + 1); }
    // Turns a row number back into an index, or -1 when there is no such row. With three rows, 1
    // gives 0 and 3 gives 2, while 0 and 4 both give -1.
    long GetPosition(ULONG rowIndex) const override
    {
        return rowIndex >= 1 && rowIndex <= rows_.size() ? static_cast<long>(rowIndex - 1) : -1;
    }
    // Row number and bookmark are the same value here, so finding one is just a range check; 0 can
    // mean "not found" because numbering starts at 1.
    ULONG FindBookmark(ULONG bookmark) const override { return GetPosition(bookmark) >= 0 ? bookmark : 0; }

    // IRowset
    HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                       DBROWSTATUS rgRowStatus[]) override;
    HRESULT GetData(HROW hRow, HACCESSOR hAccessor, void* pData) override;
    HRESULT GetNextRows(HCHAPTER hChapter, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                        HROW** prghRows) override;
    HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS rgRowOptions[], DBREFCOUNT rgRefCounts[],
                        DBROWSTATUS rgRowStatus[]) override;
    HRESULT RestartPosition(HCHAPTER) override;
    // IRowsetLocate
    HRESULT Compare(HCHAPTER hChapter, DBBKMARK cbBookmark1, const BYTE* pBookmark1, DBBKMARK cbBookmark2,
                    const BYTE* pBookmark2, DBCOMPARE* pComparison) override;
    HRESULT GetRowsAt(HWATCHREGION hReserved1, HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                      DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows) override;
    HRESULT GetRowsByBookmark(HCHAPTER hChapter, DBCOUNTITEM cRows, const DBBKMARK rgcbBookmarks[],
                              const BYTE* rgpBookmarks[], HROW rghRows[], DBROWSTATUS rgRowStatus[]) override;
    HRESULT Hash(HCHAPTER hChapter, DBBKMARK cBookmarks, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
                 DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[]) override;
    // IRowsetScroll, IRowsetExactScroll
    HRESULT GetApproximatePosition(HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                   DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows) override;
    HRESULT GetRowsAtRatio(HWATCHREGION hReserved1, HCHAPTER hChapter, DBCOUNTITEM ulNumerator,
                           DBCOUNTITEM ulDenominator, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                           HROW** prghRows) override;
    HRESULT GetExactPosition(HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition,
                             DBCOUNTITEM* pcRows) override;
    // IRowsetInfo
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override;
    HRESULT GetReferencedRowset(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset) override;
    HRESULT GetSpecification(REFIID riid, IUnknown** ppSpecification) override;
    // IRowsetIdentity
    HRESULT IsSameRow(HROW hThisRow, HROW hThatRow) override { return hThisRow == hThatRow ? S_OK : S_FALSE; }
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
    // IConvertType
    HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS) override
    {
        // Uses convert_ without a test, so the converter must have been obtained before a consumer
        // can call this.
        return convert_->CanConvert(wFromType, wToType);
    }
    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

private:
    struct Accessor {
        DBACCESSORFLAGS flags;
        std::vector<DBBINDING> bindings;
        DBREFCOUNT refs;
    };
    Accessor* FindAccessor(HACCESSOR handle);
    BookmarkToRow ToRow() const;

    CComPtr<IDataConvert> convert_;
    std::shared_ptr<CPropertyObject> props_;
    std::vector<SchemaColumn> columns_;
    // A row's index is its identity: removing or reordering rows would make handles and bookmarks
    // already given out point to other rows.
    std::vector<Row> rows_;
    // Held by pointer so that an Accessor keeps its address when the vector grows.
    std::vector<std::unique_ptr<Accessor>> accessors_;
    // Starts at -1, which is also what GetPosition returns for no row.
    long fetch_ = -1;
};

// Makes the schema rowset of schema, owned by the session owner.
HRESULT CreateSchemaRowset(const GUID& schema, IUnknown* owner, CObjectLink* ownerLink, CTableMgr& mgr,
                           ULONG cRestrictions, const VARIANT rgRestrictions[], REFIID riid, ULONG cPropertySets,
                           DBPROPSET rgPropertySets[], IUnknown** ppRowset);

// A new schema rowset owned by owner with the creation properties applied.
HRESULT NewSchemaRowset(IUnknown* owner, CObjectLink* ownerLink, ULONG cPropertySets, DBPROPSET rgPropertySets[],
                        CComPtr<CComObject<CSchemaRowset>>& out);

} // namespace vogprovider
