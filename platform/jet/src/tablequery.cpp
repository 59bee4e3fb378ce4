/*
 * Builds the SQL for one table from a TableQuery and moves rows between SQLite and the rowset's
 * Row objects. Reading and writing agree on one layout: result column 0 is the row id, which
 * becomes the row's bookmark, and data column i sits at result column i + 1. DescribeTable marks
 * the columns the database numbers as not writable, and StoreRows relies on that flag when it
 * builds its statements. Names go into the text through QuoteName, while cell values and bookmarks
 * are bound to "?" markers. StoreRows works inside one Transaction, so returning early leaves the
 * undoing to its destructor.
 */
#include "tablequery.h"

#include "values.h"

#include <win32/codepage.h>

#include <climits>

namespace jet {

namespace {

// The row id test is added last, so its marker follows the markers of the selection's own
// condition. The parentheses keep an OR in that condition from escaping the test: "a = ? OR b = ?"
// becomes "(a = ? OR b = ?) AND rowid = ?".
std::string SelectOne(const TableQuery& query, bool one)
{
    std::string sql = "SELECT rowid";
    for (const std::string& c : query.columns)
        sql += ", " + QuoteName(c);
    sql += " FROM " + QuoteName(query.table);
    std::string where = query.where;
    if (one)
        where = where.empty() ? "rowid = ?" : "(" + where + ") AND rowid = ?";
    if (!where.empty())
        sql += " WHERE " + where;
    sql += " ORDER BY " + (query.order.empty() ? std::string("rowid") : query.order);
    return sql;
}

// Binds the values to consecutive parameters starting at first, which is 1-based as SQLite counts
// them.
bool BindAll(sqlite3_stmt* statement, const std::vector<CComVariant>& values, int first, std::string& why)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (!BindValue(statement, first + static_cast<int>(i), values[i], why))
            return false;
    return true;
}

// Prepares the statement afresh, since the set of columns can differ from row to row. The pointers
// in values are borrowed and must stay valid until the call returns.
bool Run(Database& db, const std::string& sql, const std::vector<const VARIANT*>& values, std::string& why)
{
    auto statement = Statement::Prepare(db, sql, why);
    if (!statement)
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (!BindValue(statement->Handle(), static_cast<int>(i) + 1, *values[i], why))
            return false;
    if (statement->Step() != SQLITE_DONE) {
        why = db.LastError();
        return false;
    }
    return true;
}

} // namespace

// The form LoadRows also uses when it is given no bookmark.
std::string SelectText(const TableQuery& query) { return SelectOne(query, false); }

// For example, a"b becomes "a""b", so a quote inside a name cannot end it.
std::string QuoteName(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

bool DescribeTable(Database& db, const std::string& table, std::vector<ResultColumn>& columns,
                   std::vector<std::string>& names, std::string& why)
{
    columns.clear();
    names.clear();
    auto statement = Statement::Prepare(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", why);
    if (!statement)
        return false;
    sqlite3_bind_text(statement->Handle(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    int rc;
    int keys = 0;
    while ((rc = statement->Step()) == SQLITE_ROW) {
        sqlite3_stmt* s = statement->Handle();
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const unsigned char* declared = sqlite3_column_text(s, 1);
        ResultColumn c;
        c.name = win32::MultiByteToWide(name, CP_UTF8);
        c.type = TypeOfDeclared(declared ? reinterpret_cast<const char*>(declared) : "");
        c.nullable = sqlite3_column_int(s, 2) == 0;
        // pk is 0 outside the primary key and otherwise the column's 1-based place in it, so a key
        // of two columns gives 1 and 2 and counts twice in keys.
        c.key = sqlite3_column_int(s, 3) > 0;
        keys += c.key;
        c.writable = true;
        columns.push_back(c);
        names.push_back(name);
    }
    if (rc != SQLITE_DONE) {
        why = db.LastError();
        return false;
    }
    if (columns.empty()) {
        why = "The table \"" + table + "\" does not exist.";
        return false;
    }
    // A single integer key is the row id itself, numbered by the database.
    for (ResultColumn& c : columns)
        if (c.key && keys == 1 && c.type.type == DBTYPE_I4) {
            // This needs a second pass, because whether the key has one column is known only after
            // the last row was read. Clearing writable keeps the column out of the INSERT and
            // UPDATE texts StoreRows builds.
            c.autoNumber = true;
            c.writable = false;
            c.nullable = false;
        }
    return true;
}

// Clears rows first, then appends as it steps; on a failure part way, rows still holds those read
// before it.
bool LoadRows(Database& db, const TableQuery& query, const std::vector<ResultColumn>& columns, std::vector<Row>& rows,
              std::string& why, std::optional<LONG> only)
{
    rows.clear();
    auto statement = Statement::Prepare(db, SelectOne(query, only.has_value()), why);
    if (!statement)
        return false;
    if (!BindAll(statement->Handle(), query.whereValues, 1, why))
        return false;
    // With two values in the condition, the row id is parameter 3.
    if (only)
        sqlite3_bind_int64(statement->Handle(), static_cast<int>(query.whereValues.size()) + 1, *only);
    int rc;
    while ((rc = statement->Step()) == SQLITE_ROW) {
        sqlite3_int64 rowid = sqlite3_column_int64(statement->Handle(), 0);
        // Bookmarks are positive LONGs, so a row id of 0, a negative one or one above 2147483647
        // fails the whole load instead of being cut to a wrong bookmark.
        if (rowid <= 0 || rowid > INT_MAX) {
            why = "the row id " + std::to_string(rowid) + " of \"" + query.table + "\" does not fit a bookmark";
            return false;
        }
        Row row;
        row.bookmark = static_cast<LONG>(rowid);
        row.values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            row.values.push_back(ReadColumn(statement->Handle(), static_cast<int>(i) + 1, columns[i].type));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        why = db.LastError();
        return false;
    }
    return true;
}

// Builds and runs one statement for each pending row, in the order of rows. The loop counter is
// failed itself, so a return from inside the loop leaves it at the offending row; when the commit
// fails it equals rows.size().
bool StoreRows(Database& db, const TableQuery& query, const std::vector<ResultColumn>& columns,
               const std::vector<RowPtr>& rows, size_t& failed, std::string& why)
{
    Transaction transaction(db);
    if (!transaction.Begun()) {
        why = transaction.Why();
        failed = 0;
        return false;
    }
    std::string table = QuoteName(query.table);
    // New bookmarks wait here until the commit succeeds, so that a rolled back batch leaves the
    // rows with their old ones.
    std::vector<std::pair<Row*, LONG>> numbered;
    for (failed = 0; failed < rows.size(); ++failed) {
        Row& row = *rows[failed];
        // Declared outside the branches because values keeps a pointer to it until Run has bound
        // it.
        CComVariant bookmark(static_cast<int>(row.bookmark));
        std::vector<const VARIANT*> values;
        std::string sql;
        if (row.pending == Pending::Deleted) {
            sql = "DELETE FROM " + table + " WHERE rowid = ?";
            values.push_back(&bookmark);
        } else if (row.pending == Pending::Inserted) {
            std::string names, markers;
            for (size_t i = 0; i < columns.size(); ++i) {
                // A cell still VT_EMPTY is left out so that the column's default applies; a
                // VT_NULL cell is named and stores an explicit null.
                if (!columns[i].writable || row.values[i].vt == VT_EMPTY)
                    continue;
                names += (names.empty() ? "" : ", ") + QuoteName(query.columns[i]);
                markers += markers.empty() ? "?" : ", ?";
                values.push_back(&row.values[i]);
            }
            // SQLite takes no empty column list, so a row without any given value needs the
            // DEFAULT VALUES form.
            sql = "INSERT INTO " + table +
                (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + markers + ")");
        } else if (row.pending == Pending::Changed) {
            std::string sets;
            for (size_t i = 0; i < columns.size(); ++i) {
                // Only cells that differ from the original are set, so the statement leaves the
                // other columns as the file has them.
                if (!columns[i].writable || com::VariantEquals(row.values[i], row.original[i]))
                    continue;
                sets += (sets.empty() ? "" : ", ") + QuoteName(query.columns[i]) + " = ?";
                values.push_back(&row.values[i]);
            }
            // Each value was set back to its original, so there is nothing to store for this row.
            if (sets.empty())
                continue;
            sql = "UPDATE " + table + " SET " + sets + " WHERE rowid = ?";
            values.push_back(&bookmark);
        } else {
            continue;
        }
        if (!Run(db, sql, values, why))
            return false;
        if (row.pending == Pending::Inserted) {
            // Read right after the insert, before the next one replaces it.
            sqlite3_int64 rowid = sqlite3_last_insert_rowid(db.Handle());
            if (rowid <= 0 || rowid > INT_MAX) {
                why = "the new row id " + std::to_string(rowid) + " does not fit a bookmark";
                return false;
            }
            numbered.emplace_back(&row, static_cast<LONG>(rowid));
        }
        if (row.pending == Pending::Deleted || row.pending == Pending::Changed) {
            // The row id matches at most one row, so a count other than 1 means the row is no
            // longer there. The return rolls back the statements before it too.
            if (sqlite3_changes(db.Handle()) != 1) {
                why = "the row was deleted by another user";
                return false;
            }
        }
    }
    if (!transaction.Commit(why))
        return false;
    for (auto& [row, bookmark] : numbered)
        row->bookmark = bookmark;
    return true;
}

} // namespace jet
