// Inside the test provider: the tables of the store, the criteria of views,
// and what the provider's objects share.
#pragma once

#include <vogtesting/provider.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace oledb {
}
namespace vogtesting::provider {
// The provider is made of the data access layer's helpers throughout.
using namespace oledb;
} // namespace vogtesting::provider

namespace vogtesting::provider::detail {

struct ColumnDef {
    Column column;
    VARTYPE vt = VT_I4; // how its values are kept
    DBLENGTH size = 4;
    BYTE precision = 255;
    DBCOLUMNFLAGS flags = 0;
};

struct Row {
    ULONG id = 0; // the row handle
    LONG bookmark = 0;
    Values values;
    bool deleted = false;
};
using RowPtr = std::shared_ptr<Row>;

// One condition of a view's filter; value VT_NULL for a null criterion.
struct Criterion {
    DBORDINAL ordinal = 0;
    DBCOMPAREOP op = DBCOMPAREOPS_EQ;
    CComVariant value;
};
using Group = std::vector<Criterion>; // ANDed
struct SortKey {
    DBORDINAL ordinal = 0;
    bool descending = false;
};

// What a view hands to the rowsets opened from it.
struct ViewShape {
    std::vector<Group> groups; // ORed; none: every row
    std::vector<SortKey> sort; // none: the table's order
};

class Listener {
public:
    enum class Change { Insert, Update, Delete };
    virtual void TableChanged(Change change, const RowPtr& row) = 0;
    virtual void TableReset() = 0;
    virtual IUnknown* Unknown() = 0;

protected:
    ~Listener() = default;
};

struct Table {
    std::string name;
    std::string description;
    bool system = false;
    std::vector<ColumnDef> columns; // ordinal i + 1
    std::vector<RowPtr> rows; // live rows in the table's order
    std::map<ULONG, RowPtr> byId; // every row ever made, deleted ones too
    std::vector<Listener*> listeners;
};
using TablePtr = std::shared_ptr<Table>;

// A view: a name the VIEWS schema rowset lists, no table.
struct ViewDef {
    std::string name;
    std::string definition;
    std::string description;
    bool updatable = false;
};
// Every view, in name order.
std::vector<ViewDef> AllViews();

TablePtr FindTable(const std::string& name);
// Every table of the catalogue, in name order.
std::vector<TablePtr> AllTables();
// A table outside the catalogue (schema and columns rowsets), and its rows.
TablePtr NewTable(const std::string& name, const std::vector<Column>& columns);
bool AppendRow(Table& table, const Values& values);
void AddListener(const TablePtr& table, Listener* listener);
void RemoveListener(const TablePtr& table, Listener* listener);
void CountHeldRows(long change);
void CountRowsets(long change);
void RecordInitProperty(DBPROPID id, const std::string& value);
// Kept when the options ask for it.
void RecordCommandText(const std::string& text);

// Null when the VARIANT holds no value.
bool IsNull(const VARIANT& v);
// -1, 0, 1 with nulls first.
int CompareValues(const VARIANT& a, const VARIANT& b);
// Whether a row's value passes one criterion (text operators with their
// case flag; nulls as null before every value).
bool Matches(const VARIANT& value, const Criterion& c);
bool Passes(const Row& row, const ViewShape& shape);
// Whether a sorts before b under the keys (ties: the table's order).
bool SortsBefore(const Row& a, const Row& b, const std::vector<SortKey>& sort);

// The value of a consumer's buffer as a value of column c (VT_NULL for a
// null status).
HRESULT ReadValue(IDataConvert* convert, const DBBINDING& binding, const BYTE* data, const ColumnDef& c,
                  CComVariant& out);

HRESULT CreateDataSource(IUnknown** out);
HRESULT CreateSession(IUnknown* dataSource, REFIID riid, IUnknown** out);
HRESULT CreateRowset(IUnknown* owner, const TablePtr& table, const ViewShape& shape, ULONG cPropertySets,
                     DBPROPSET* sets, REFIID riid, IUnknown** out);
HRESULT CreateView(IUnknown* rowset, const TablePtr& table, REFIID riid, IUnknown** out);
HRESULT CreateCommand(IUnknown* session, REFIID riid, IUnknown** out);
// The schema rowsets: the schemas offered with their restriction bits, and
// a snapshot table of one (null for a schema not offered).
std::vector<std::pair<GUID, ULONG>> Schemas();
TablePtr SchemaTable(const GUID& schema, ULONG cRestrictions, const VARIANT rgRestrictions[]);
// The columns rowset's table of a table (its rowset's columns, bookmark first).
TablePtr ColumnsTable(const Table& table, bool bookmarks);
// Whether a rowset can have the rowset properties asked; each property's
// status is set.
HRESULT CheckProperties(ULONG cPropertySets, DBPROPSET* sets);

HRESULT Report(HRESULT hr, REFIID iid, const std::string& text);

} // namespace vogtesting::provider::detail
