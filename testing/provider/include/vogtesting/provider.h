// An in-memory data provider for tests of the layers that consume data
// sources, sessions, rowsets and views.
//
// Tests describe tables in the store, choose what the provider offers
// (Options: bookmarks, scrolling, exact scrolling, views), register it, open it by
// name through the data initialisation service ("Provider=Vog Test
// Provider" or "Provider=VogTest.Provider.1"), and drive changes through
// the store, which tells every open rowset of the table through
// IRowsetNotify: a row insert, update or delete in the phases ABOUTTODO and
// DIDEVENT, a reset as DBREASON_ROWSET_CHANGED in DIDEVENT. Column 0 of
// every rowset is the I4 bookmark column (unless bookmarks are switched
// off); a table's bookmarks are its rows' ids, a system table's the values
// of its "Value" column. IDBInitialize::Initialize tells each advised
// IDBAsynchNotify "Downloading: <table>" for every table. Sessions answer the schema rowsets TABLES, COLUMNS,
// PROCEDURES (the tables with parameter columns) and PROCEDURE_PARAMETERS,
// and VIEWS once a view has been added,
// and rowsets their columns rowset with the optional column
// "DBCOLUMN_DESCRIPTION"; the columns of both are known by name. The store
// is one per process and is single-threaded, as the consumers are.
#pragma once

#include <oledb/oledb.h>
#include <vog_testing_provider/vog_testing_provider_export.h>

#include <com/atl.h>

#include <string>
#include <vector>

namespace vogtesting::provider {

inline constexpr CLSID CLSID_TestProvider = com::MakeGuid("{5B1E7C40-2D6A-4F3B-9E81-6C0A4D2F7B19}");
inline constexpr const char* kTestProviderName = "Vog Test Provider";
inline constexpr const char* kTestProviderProgId = "VogTest.Provider.1";
inline constexpr const char* kTestProviderSource = "Vog Test Provider";

struct Column {
    std::string name{};
    DBTYPE type = DBTYPE_I4; // I2, I4, I8, R8, BOOL, STR, WSTR, BSTR, DECIMAL, DBDATE or DBTIMESTAMP
    bool key = false; // flagged DBCOLUMNFLAGS_KEYCOLUMN; rows are kept in key order
    bool nullable = false; // flagged DBCOLUMNFLAGS_MAYBENULL
    std::string references{}; // a system table: values are an enumeration (flag 0x1)
    DBLENGTH size = 0; // 0: the type's own (texts: 255)
    // A request parameter of the table's command (the table's name as the
    // command text): a value given selects the rows whose column equals it.
    bool parameter = false;
    std::string description{}; // the text the columns rowset gives (empty: the name)
};

// A row's values by column, a null VARIANT (VT_NULL or VT_EMPTY) for none.
using Values = std::vector<CComVariant>;

// What the provider offers, so that consumers' fallbacks can be tested.
struct Capabilities {
    bool bookmarks = true; // bookmark column, IRowsetLocate, IRowsetScroll, IRowsetExactScroll
    bool scroll = true; // IRowsetScroll and IRowsetExactScroll (with bookmarks)
    bool exactScroll = true; // IRowsetExactScroll (with scroll)
    // Added to the row count that GetApproximatePosition gives (never below
    // 0), so that a consumer's correction of an estimate can be seen.
    long approximateSkew = 0;
    // Compare orders 4-byte bookmarks by their values, those of rows gone
    // too, as a provider whose bookmarks are ordered keys does; a table
    // filled in key order keeps its bookmarks in row order.
    bool bookmarksByValue = false;
    bool views = true; // IRowsetView and the view properties of the data source
    bool refuseSort = false; // IViewSort::SetSortOrder fails with DB_E_CANTORDER
    bool refuseFilter = false; // IViewFilter::SetFilter fails with DB_E_CANTFILTER
    // A failure of IDBInitialize::Initialize, reported with an error record
    // whose description is initializeFailureText.
    HRESULT initializeFailure = S_OK;
    std::string initializeFailureText;
    // Every text set on a command is written down (Store::CommandTexts).
    bool recordCommands = false;
    // A failure of ICommand::Execute, reported with an error record whose
    // description is executeFailureText, before the text is looked at.
    HRESULT executeFailure = S_OK;
    std::string executeFailureText;
};

class VOG_TESTING_PROVIDER_API Store {
public:
    static Store& Instance();

    // Back to no tables and the default capabilities.
    void Clear();
    Capabilities& Options();

    // A table (system: an enumeration table with "Value" I4 key and
    // "Description" STR, bookmarks = values). Fails on a name already there.
    bool AddTable(const std::string& name, const std::vector<Column>& columns, const std::string& description = {});
    // A view, listed by the VIEWS schema rowset only (no rowset opens it).
    // Fails on a name already there.
    bool AddView(const std::string& name, const std::string& definition, const std::string& description = {},
                 bool updatable = false);
    bool AddSystemTable(const std::string& name, const std::vector<std::pair<LONG, std::string>>& values);
    bool HasTable(const std::string& name) const;

    // Row changes, told to the open rowsets. Insert returns the new row's
    // bookmark (0 when the table is unknown or the values do not fit).
    LONG Insert(const std::string& table, const Values& values);
    bool Update(const std::string& table, LONG bookmark, const Values& values);
    bool Delete(const std::string& table, LONG bookmark);
    // Replaces every row at once.
    bool Reset(const std::string& table, const std::vector<Values>& rows);

    // The row handles consumers hold across the open rowsets (each AddRef
    // counts once, as does each handle a fetch handed out).
    size_t HeldRows() const;
    // The rowsets open now.
    size_t OpenRowsets() const;

    // The texts set on commands while recordCommands was on, oldest first.
    std::vector<std::string> CommandTexts() const;

    // The data source's initialisation properties as last set (Password included).
    std::string InitProperty(DBPROPID id) const;

private:
    Store() = default;
};

// Registers the provider in the class registry (its ProgID and name) and in
// the process, so that CoCreateInstance and the data initialisation service
// find it; again: nothing more happens.
VOG_TESTING_PROVIDER_API HRESULT RegisterTestProvider();

} // namespace vogtesting::provider
