// Opening the control's rowset: the table as it is, or filtered. A provider
// that offers views filters through an OLE DB view; any other gets an SQL
// command built from the filter, whose names are bracketed and whose values
// are literals of the column's own type, so no caller's text reaches the
// command as SQL.
#pragma once

#include <com/atl.h>
#include <oledb/oledb.h>

#include <string>
#include <vector>

namespace tessaron {

struct FilterSpec {
    BSTR table = nullptr;
    BSTR column = nullptr;
    LONG compareOp = 8;
    // ORed, in the order they were added.
    const std::vector<CComVariant>* values = nullptr;
};

// The six rowset properties every rowset of the control asks for.
class RowsetProperties {
public:
    RowsetProperties();
    ~RowsetProperties();
    RowsetProperties(const RowsetProperties&) = delete;
    RowsetProperties& operator=(const RowsetProperties&) = delete;
    DBPROPSET* Set() { return &set_; }

private:
    DBPROP props_[6];
    DBPROPSET set_;
};

// The table by name with the six properties.
HRESULT OpenTable(IOpenRowset* session, BSTR table, IRowset** rowset);

// Whether the data source answers S_OK for the two view properties.
bool HasViews(IUnknown* dataSource);

// The filtered rowset, by the view way or the text way as the data source allows.
HRESULT OpenFilteredRowset(IUnknown* dataSource, IOpenRowset* session, const FilterSpec& filter, IRowset** rowset);

// The text way's command text; DB_E_BADORDINAL for a column the COLUMNS
// schema rowset does not list, a conversion's failure for a value that is
// not of the column's type.
HRESULT BuildFilterCommand(IOpenRowset* session, const FilterSpec& filter, std::u16string& text);

// The literal of one value for a column of the type (DBTYPE_BYREF ignored).
HRESULT ValueLiteral(const VARIANT& value, DBTYPE columnType, std::u16string& literal);

// A name in brackets, "]" doubled.
std::u16string BracketName(const char16_t* name);

} // namespace tessaron
