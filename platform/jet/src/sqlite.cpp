#include "sqlite.h"

#include <filesystem>

namespace jet {

namespace {

// The first value of a one-row pragma, or empty on failure.
std::string PragmaText(Database& db, const char* sql, std::string& why)
{
    auto statement = Statement::Prepare(db, sql, why);
    if (!statement)
        return {};
    int rc = statement->Step();
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE is not an error, so SQLite has no message for it and one is made here.
        why = rc == SQLITE_DONE ? std::string("no answer to ") + sql : db.LastError();
        return {};
    }
    const unsigned char* text = sqlite3_column_text(statement->Handle(), 0);
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

std::unique_ptr<Database> Database::Open(const std::string& path, bool create, std::string& why)
{
    std::error_code ec;
    // SQLITE_OPEN_CREATE alone would open an existing file without complaint.
    if (create && std::filesystem::exists(path, ec)) {
        why = "The file \"" + path + "\" already exists.";
        return nullptr;
    }
    if (!create && !std::filesystem::is_regular_file(path, ec)) {
        why = "The database \"" + path + "\" does not exist.";
        return nullptr;
    }
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    // SQLite usually returns a handle even when opening fails, and it must still be closed, so it
    // gets its owner before rc is tested. A null handle is harmless to the destructor.
    std::unique_ptr<Database> db(new Database(handle, path));
    if (rc != SQLITE_OK) {
        why = "The database \"" + path + "\" cannot be opened: " + (handle ? db->LastError() : sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    // Reading the schema is what tells a database from another file.
    std::string check = PragmaText(*db, "PRAGMA quick_check", why);
    if (check != "ok") {
        why = "The file \"" + path + "\" is not a sound database: " + (check.empty() ? why : check);
        return nullptr;
    }
    // SQLite answers with the mode now in effect, so a refused change shows in the answer and need
    // not be an error.
    if (PragmaText(*db, "PRAGMA journal_mode=WAL", why) != "wal") {
        why = "The database \"" + path + "\" cannot use a write-ahead log: " + why;
        return nullptr;
    }
    if (!db->Exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON", why))
        return nullptr;
    return db;
}

// sqlite3_close_v2 puts off the real closing until the remaining statements are finalized.
Database::~Database() { sqlite3_close_v2(db_); }

std::string Database::LastError() const { return sqlite3_errmsg(db_); }

bool Database::Exec(const char* sql, std::string& why)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    why = message ? message : LastError();
    sqlite3_free(message);
    return false;
}

std::unique_ptr<Statement> Statement::Prepare(Database& db, std::string_view sql, std::string& why)
{
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        why = db.LastError();
        return nullptr;
    }
    std::unique_ptr<Statement> statement(new Statement(stmt));
    // Blank or comment-only text compiles without error but yields no statement.
    if (!stmt) {
        why = "the statement is empty";
        return nullptr;
    }
    // For "SELECT 1; SELECT 2" the rest is " SELECT 2" and is refused; trailing blanks pass, but a
    // trailing comment does not.
    std::string_view rest(tail, sql.data() + sql.size() - tail);
    if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        why = "more than one statement";
        return nullptr;
    }
    return statement;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// IMMEDIATE takes the write lock at once, so a competing writer shows here and not midway. The
// error is kept until Commit reports it.
Transaction::Transaction(Database& db) : db_(db) { begun_ = db_.Exec("BEGIN IMMEDIATE", why_); }

Transaction::~Transaction()
{
    if (begun_ && !done_) {
        std::string ignored;
        // A failed rollback leaves SQLite rolling back on its own when the
        // connection closes; there is no caller left to tell.
        db_.Exec("ROLLBACK", ignored);
    }
}

bool Transaction::Commit(std::string& why)
{
    if (!begun_) {
        why = why_;
        return false;
    }
    // done_ stays false when COMMIT fails, so the destructor still rolls back.
    if (!db_.Exec("COMMIT", why))
        return false;
    done_ = true;
    return true;
}

} // namespace jet
