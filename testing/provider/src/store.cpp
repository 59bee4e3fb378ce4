// The store's tables and the changes the driver makes to them.
#include "internal.h"

#include <oledb/errorrecords.h>

#include <algorithm>

namespace vogtesting::provider {

namespace {

// The store's whole state, one instance reached through TheState(). Nothing here takes a lock, so
// callers must not use it from two threads at once.
struct State {
    std::map<std::string, detail::TablePtr> tables;
    std::map<std::string, detail::ViewDef> views;
    Capabilities options;
    // Shared by all tables and not reset by Clear, so an id is not handed out again until ULONG
    // wraps.
    ULONG nextId = 1;
    long heldRows = 0;
    long rowsets = 0;
    std::map<DBPROPID, std::string> initProperties;
    std::vector<std::string> commandTexts;
};

State& TheState()
{
    static State state;
    return state;
}

// The variant type a column's values are held in, which Normalise converts to. Types without a
// case, DBTYPE_I4 among them, are held as VT_I4.
VARTYPE KeptAs(DBTYPE type)
{
    switch (type) {
    case DBTYPE_I2: return VT_I2;
    case DBTYPE_I8: return VT_I8;
    case DBTYPE_R8: return VT_R8;
    case DBTYPE_BOOL: return VT_BOOL;
    case DBTYPE_STR:
    case DBTYPE_WSTR:
    case DBTYPE_BSTR: return VT_BSTR;
    case DBTYPE_DECIMAL: return VT_DECIMAL;
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIMESTAMP: return VT_DATE;
    default: return VT_I4;
    }
}

// The size used when a column gives none. DBTYPE_STR and DBTYPE_WSTR both get 255, whatever the
// width of a character.
DBLENGTH SizeOf(DBTYPE type)
{
    switch (type) {
    case DBTYPE_I2:
    case DBTYPE_BOOL: return 2;
    case DBTYPE_I8:
    case DBTYPE_R8: return 8;
    case DBTYPE_STR: return 255;
    case DBTYPE_WSTR: return 255;
    case DBTYPE_BSTR: return sizeof(BSTR);
    case DBTYPE_DECIMAL: return 16;
    case DBTYPE_DBDATE: return 6;
    case DBTYPE_DBTIMESTAMP: return 16;
    default: return 4;
    }
}

// 255 fills the BYTE with ones, which OLE DB's column information uses where precision does not
// apply.
BYTE PrecisionOf(DBTYPE type)
{
    switch (type) {
    case DBTYPE_I2: return 5;
    case DBTYPE_I4: return 10;
    case DBTYPE_I8: return 19;
    case DBTYPE_R8:
    case DBTYPE_DECIMAL: return 15;
    default: return 255;
    }
}

// The values kept in their columns' forms; false when one does not fit.
bool Normalise(const detail::Table& table, const Values& in, Values& out)
{
    if (in.size() != table.columns.size())
        return false;
    out.assign(in.size(), CComVariant());
    for (size_t i = 0; i < in.size(); ++i) {
        // A null becomes VT_NULL in any column; the column's nullable setting is not checked here.
        if (detail::IsNull(in[i])) {
            out[i].vt = VT_NULL;
            continue;
        }
        // Text "12" for a VT_I4 column is kept as 12, while "abc" fails, as does 70000 for VT_I2.
        // A failure leaves out partly filled, so callers pass a new row or a temporary, not a live
        // row's values.
        if (FAILED(VariantChangeType(&out[i], &in[i], 0, table.columns[i].vt)))
            return false;
    }
    return true;
}

// The first key column alone decides the order of rows; the column count stands for "no key".
size_t KeyColumn(const detail::Table& table)
{
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].column.key)
            return i;
    return table.columns.size();
}

// Where a row goes: after the last row whose key is not greater.
void Place(detail::Table& table, const detail::RowPtr& row)
{
    size_t key = KeyColumn(table);
    if (key == table.columns.size()) {
        table.rows.push_back(row);
        return;
    }
    // Needs rows already sorted by key. With keys 1, 3, 3, 5 a new 3 goes in at index 3, after its
    // equals, so equal keys stay in order of arrival.
    auto at = std::upper_bound(table.rows.begin(), table.rows.end(), row,
                               [key](const detail::RowPtr& a, const detail::RowPtr& b) {
                                   return detail::CompareValues(a->values[key], b->values[key]) < 0;
                               });
    table.rows.insert(at, row);
}

// The listeners with a reference each, so that one that a sink releases
// during the round still hears the rest of it.
std::vector<std::pair<detail::Listener*, CComPtr<IUnknown>>> Snapshot(const detail::Table& table)
{
    // Being a copy, it also lets a sink add or remove listeners without upsetting the caller's
    // loop; one added during the round is first called in the next.
    std::vector<std::pair<detail::Listener*, CComPtr<IUnknown>>> listeners;
    for (detail::Listener* l : table.listeners)
        listeners.emplace_back(l, l->Unknown());
    return listeners;
}

} // namespace

Store& Store::Instance()
{
    static Store store;
    return store;
}

// The id counter and the counts of held rows and rowsets are kept, since a table still referenced
// elsewhere outlives the clear and its users may yet count down.
void Store::Clear()
{
    State& s = TheState();
    s.tables.clear();
    s.views.clear();
    s.options = Capabilities{};
    s.initProperties.clear();
    s.commandTexts.clear();
}

// A reference to the live options: a change applies at the next check that reads them, and Clear
// puts the defaults back.
Capabilities& Store::Options() { return TheState().options; }

bool Store::AddTable(const std::string& name, const std::vector<Column>& columns, const std::string& description)
{
    State& s = TheState();
    if (name.empty() || s.tables.count(name))
        return false;
    detail::TablePtr table = detail::NewTable(name, columns);
    table->description = description;
    s.tables[name] = table;
    return true;
}

// Views have a map of their own, so a view may share its name with a table.
bool Store::AddView(const std::string& name, const std::string& definition, const std::string& description,
                    bool updatable)
{
    State& s = TheState();
    if (name.empty() || s.views.count(name))
        return false;
    s.views[name] = detail::ViewDef{name, definition, description, updatable};
    return true;
}

bool Store::AddSystemTable(const std::string& name, const std::vector<std::pair<LONG, std::string>>& values)
{
    // The type is left at Column's default. Insert reads this column's lVal for the bookmark, so
    // it has to be one that KeptAs maps to VT_I4.
    Column value;
    value.name = "Value";
    value.key = true;
    Column description;
    description.name = "Description";
    description.type = DBTYPE_STR;
    if (!AddTable(name, {value, description}))
        return false;
    detail::TablePtr table = detail::FindTable(name);
    // Must be set before the rows go in: Insert then uses the value itself as the bookmark, so
    // value 7 gets bookmark 7 and not the next id.
    table->system = true;
    for (const auto& [value, text] : values)
        Insert(name, {CComVariant(static_cast<LONG>(value)), CComVariant(text.c_str())});
    return true;
}

bool Store::HasTable(const std::string& name) const { return detail::FindTable(name) != nullptr; }

// Answers the new row's bookmark, or 0 when the table is missing or the values do not fit. Ids
// start at 1, so an ordinary row's bookmark is not mistaken for a failure.
LONG Store::Insert(const std::string& name, const Values& values)
{
    detail::TablePtr table = detail::FindTable(name);
    auto row = std::make_shared<detail::Row>();
    if (!table || !Normalise(*table, values, row->values))
        return 0;
    row->id = TheState().nextId++;
    row->bookmark = table->system ? row->values[0].lVal : static_cast<LONG>(row->id);
    table->byId[row->id] = row;
    Place(*table, row);
    // Told once the row is in place, so a listener that looks at the table finds it there.
    for (auto& [listener, keep] : Snapshot(*table))
        listener->TableChanged(detail::Listener::Change::Insert, row);
    return row->bookmark;
}

namespace {
// Deleted rows have left table.rows, so their bookmarks find nothing.
detail::RowPtr FindLive(const detail::Table& table, LONG bookmark)
{
    for (const detail::RowPtr& r : table.rows)
        if (r->bookmark == bookmark)
            return r;
    return nullptr;
}
} // namespace

bool Store::Update(const std::string& name, LONG bookmark, const Values& values)
{
    detail::TablePtr table = detail::FindTable(name);
    detail::RowPtr row = table ? FindLive(*table, bookmark) : nullptr;
    // Converted aside first, so that a value that does not fit leaves the row as it was.
    Values normal;
    if (!row || !Normalise(*table, values, normal))
        return false;
    // The same Row object is changed: its id and bookmark stay, and whoever holds the pointer sees
    // the new values.
    row->values = std::move(normal);
    // The key may have changed, and Place needs the remaining rows in order. With keys 1, 2, 3 and
    // the first becoming 4, the erase leaves 2, 3 and Place gives 2, 3, 4.
    table->rows.erase(std::find(table->rows.begin(), table->rows.end(), row));
    Place(*table, row);
    for (auto& [listener, keep] : Snapshot(*table))
        listener->TableChanged(detail::Listener::Change::Update, row);
    return true;
}

bool Store::Delete(const std::string& name, LONG bookmark)
{
    detail::TablePtr table = detail::FindTable(name);
    detail::RowPtr row = table ? FindLive(*table, bookmark) : nullptr;
    if (!row)
        return false;
    // Unlike an insert or update, a delete is announced before it happens, while the row is still
    // in the table and not yet marked deleted.
    for (auto& [listener, keep] : Snapshot(*table))
        listener->TableChanged(detail::Listener::Change::Delete, row);
    row->deleted = true;
    // Only the ordered list drops the row. Its byId entry stays, so it can still be reached by id,
    // with deleted set.
    table->rows.erase(std::find(table->rows.begin(), table->rows.end(), row));
    return true;
}

bool Store::Reset(const std::string& name, const std::vector<Values>& rows)
{
    detail::TablePtr table = detail::FindTable(name);
    if (!table)
        return false;
    // All rows are converted before the table is touched, so one bad row makes the call fail with
    // the old rows intact and no ids used.
    std::vector<detail::RowPtr> fresh;
    for (const Values& values : rows) {
        auto row = std::make_shared<detail::Row>();
        if (!Normalise(*table, values, row->values))
            return false;
        fresh.push_back(row);
    }
    // Holders of the old rows keep valid pointers and can tell from the mark that the rows are
    // gone.
    for (detail::RowPtr& r : table->rows)
        r->deleted = true;
    table->rows.clear();
    for (detail::RowPtr& row : fresh) {
        row->id = TheState().nextId++;
        row->bookmark = table->system ? row->values[0].lVal : static_cast<LONG>(row->id);
        table->byId[row->id] = row;
        Place(*table, row);
    }
    // One notice for the whole change; no Insert or Delete is sent for single rows.
    for (auto& [listener, keep] : Snapshot(*table))
        listener->TableReset();
    return true;
}

// The counter is signed and cast here, so a total below zero would show as a huge number.
size_t Store::HeldRows() const { return static_cast<size_t>(TheState().heldRows); }
size_t Store::OpenRowsets() const { return static_cast<size_t>(TheState().rowsets); }

std::vector<std::string> Store::CommandTexts() const { return TheState().commandTexts; }

// An empty answer means either that the property was not recorded or that it was recorded as
// empty.
std::string Store::InitProperty(DBPROPID id) const
{
    auto it = TheState().initProperties.find(id);
    return it == TheState().initProperties.end() ? std::string() : it->second;
}

namespace detail {

// Builds the table without putting it in the store; AddTable does that.
TablePtr NewTable(const std::string& name, const std::vector<Column>& columns)
{
    auto table = std::make_shared<Table>();
    table->name = name;
    for (const Column& c : columns) {
        ColumnDef def;
        def.column = c;
        def.vt = KeptAs(c.type);
        // A size of 0 means the type's own: a DBTYPE_WSTR column with 0 gets 255, with 50 it keeps
        // 50.
        def.size = c.size ? c.size : SizeOf(c.type);
        def.precision = PrecisionOf(c.type);
        bool fixed = c.type != DBTYPE_STR && c.type != DBTYPE_WSTR && c.type != DBTYPE_BSTR;
        def.flags = (fixed ? DBCOLUMNFLAGS_ISFIXEDLENGTH : 0) | (c.nullable ? DBCOLUMNFLAGS_MAYBENULL : 0) |
            (c.key ? DBCOLUMNFLAGS_KEYCOLUMN : 0) | (c.references.empty() ? 0 : DBCOLUMNFLAGS_ISBOOKMARK);
        table->columns.push_back(def);
    }
    return table;
}

// Keeps the caller's order, ignoring any key, and tells no listeners. Place searches by key, so a
// keyed table filled this way must be given its rows in key order before Insert or Update is used
// on it.
bool AppendRow(Table& table, const Values& values)
{
    auto row = std::make_shared<Row>();
    if (!Normalise(table, values, row->values))
        return false;
    row->id = TheState().nextId++;
    row->bookmark = static_cast<LONG>(row->id);
    table.byId[row->id] = row;
    table.rows.push_back(row);
    return true;
}

// In name order, as the map keeps them. The pointers are shared, so changes made through them
// reach the stored tables.
std::vector<TablePtr> AllTables()
{
    std::vector<TablePtr> tables;
    for (const auto& [name, table] : TheState().tables)
        tables.push_back(table);
    return tables;
}

std::vector<ViewDef> AllViews()
{
    std::vector<ViewDef> views;
    for (const auto& [name, view] : TheState().views)
        views.push_back(view);
    return views;
}

// The answer shares ownership, so the table stays usable after Clear.
TablePtr FindTable(const std::string& name)
{
    auto it = TheState().tables.find(name);
    return it == TheState().tables.end() ? nullptr : it->second;
}

// The pointer is not owned. A listener must be removed before it is destroyed, because Snapshot
// calls Unknown() on whatever is in the list.
void AddListener(const TablePtr& table, Listener* listener) { table->listeners.push_back(listener); }

void RemoveListener(const TablePtr& table, Listener* listener)
{
    auto& l = table->listeners;
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

void CountHeldRows(long change) { TheState().heldRows += change; }
void CountRowsets(long change) { TheState().rowsets += change; }
void RecordInitProperty(DBPROPID id, const std::string& value) { TheState().initProperties[id] = value; }

void RecordCommandText(const std::string& text)
{
    // The option is read at each call, so texts passed while it is off are not recorded later.
    if (TheState().options.recordCommands)
        TheState().commandTexts.push_back(text);
}

HRESULT Report(HRESULT hr, REFIID iid, const std::string& text)
{
    return ReportErrorRecord(hr, iid, kTestProviderSource, text);
}

} // namespace detail

} // namespace vogtesting::provider
