// A grid column looked up in a second rowset by a key field of the grid's
// own: for the grid's current row, the local field's value is searched in
// the key column of the other rowset, and the value column of the row
// found is shown. The key is compared by the provider with the local
// field's own type and bytes, once per row the grid fetches, however many
// times the cell is drawn. The rowset object owns the grid's foreign
// columns by field and deletes them when its rowset closes.
//
// The row binding it derives from holds the one looked-up value.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/style.h>
#include <matrel/rowbind.h>
#include <oledb/consumer.h>

class MATREL_API CForeignColumn : public CRowBind {
public:
    CForeignColumn();
    ~CForeignColumn();
    CForeignColumn(const CForeignColumn&) = delete;
    CForeignColumn& operator=(const CForeignColumn&) = delete;

    // Binds the lookup of the grid binding's local field in the rowset's
    // key column, showing its value column; both names are matched
    // exactly, letter case included. FALSE, holding nothing, when the
    // rowset cannot be searched or either column is not there.
    BOOL Bind(CRowBind* gridBind, int localField, IRowset* rowset, LPCSTR keyColumn, LPCSTR valueColumn);
    // The grid fetched another row: the next style request searches again.
    void Invalidate();
    // The looked-up value of the grid's current row into the style; a key
    // without a row (or a null key) shows the value column's zero or empty
    // value.
    void GetStyle(CGXStyle& style);
    // The grid's field the lookup is keyed on.
    int GetLocalField() const { return m_nLocalField; }

private:
    void Release();

    CComPtr<IRowset> m_spRowset;
    CComPtr<IRowsetFind> m_spRowsetFind;
    CComPtr<IAccessor> m_spAccessor;
    HACCESSOR m_hKeyAccessor = DB_NULL_HACCESSOR;
    HACCESSOR m_hValueAccessor = DB_NULL_HACCESSOR;
    CRowBind* m_pGridBind = nullptr;
    int m_nLocalField = -1;
    BOOL m_bFetched = FALSE;
    DBTYPE m_wValueType = DBTYPE_EMPTY; // the value column's own type
};
