// Small owners of what the control borrows from a rowset: an accessor
// handle and a row handle, each given back on every path; and a column's
// ordinal by name.
#pragma once

#include <com/atl.h>
#include <oledb/oledb.h>

namespace tessaron {

class Accessor {
public:
    explicit Accessor(IAccessor* accessor) : accessor_(accessor) {}
    ~Accessor() { Release(); }
    Accessor(const Accessor&) = delete;
    Accessor& operator=(const Accessor&) = delete;

    // A row accessor of one binding of the value part, the row as long as
    // the value.
    HRESULT Create(DBORDINAL ordinal, DBTYPE type, DBLENGTH maxLength);
    HACCESSOR get() const { return handle_; }
    void Release();

private:
    IAccessor* accessor_;
    HACCESSOR handle_ = 0;
};

class HeldRow {
public:
    explicit HeldRow(IRowset* rowset) : rowset_(rowset) {}
    ~HeldRow() { Release(); }
    HeldRow(const HeldRow&) = delete;
    HeldRow& operator=(const HeldRow&) = delete;
    HROW* operator&() { return &row_; }
    HROW get() const { return row_; }
    void Release();

private:
    IRowset* rowset_;
    HROW row_ = DB_NULL_HROW;
};

// E_NOINTERFACE when the object has no IColumnsInfo.
HRESULT MapColumn(IUnknown* object, BSTR name, DBORDINAL& ordinal);

} // namespace tessaron
