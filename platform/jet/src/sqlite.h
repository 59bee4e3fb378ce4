// The SQLite connection and statement as RAII objects, with one transaction
// scope. Failures are reported as text so that the provider's error records
// can say what SQLite refused.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace jet {

class Statement;

class Database {
public:
    // Opens an existing database file, or creates one when create is set;
    // the file is checked to be a sound database, and writes go through the
    // write-ahead log with full synchronisation and foreign keys enforced.
    // Null with why set on failure; a file that is not a database is left as
    // it is.
    static std::unique_ptr<Database> Open(const std::string& path, bool create, std::string& why);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }
    // SQLite's message for the last failure on this connection.
    std::string LastError() const;
    // Runs statements that take no values (pragmas, transaction control).
    bool Exec(const char* sql, std::string& why);

private:
    Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_;
    std::string path_;
};

class Statement {
public:
    // Prepares exactly one statement; anything after it is refused.
    static std::unique_ptr<Statement> Prepare(Database& db, std::string_view sql, std::string& why);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Handle() const { return stmt_; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    void Reset()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    sqlite3_stmt* stmt_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK unless Commit succeeded.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Begun() const { return begun_; }
    bool Commit(std::string& why);
    const std::string& Why() const { return why_; }

private:
    Database& db_;
    bool begun_ = false;
    bool done_ = false;
    std::string why_;
};

} // namespace jet
