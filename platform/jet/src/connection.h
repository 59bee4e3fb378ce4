// One open database shared by a data source, its sessions, commands and
// rowsets, with the rowsets that show its tables: a rowset that stores
// changes tells the others over the same table, so each follows them.
#pragma once

#include "sqlite.h"

#include <oledb/types.h>

#include <memory>
#include <string>
#include <vector>

namespace jet {

struct TableChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind;
    LONG bookmark;
};

class TableListener {
public:
    virtual void TableChanged(const std::string& table, const std::vector<TableChange>& changes) = 0;

protected:
    ~TableListener() = default;
};

class Connection {
public:
    explicit Connection(std::unique_ptr<Database> db) : db_(std::move(db)) {}

    Database& Db() { return *db_; }
    void Listen(TableListener* listener);
    void Unlisten(TableListener* listener);
    // Tells every listener but the one that made the changes; names compare
    // as SQLite compares them (ASCII letters in any case).
    void Announce(const std::string& table, const std::vector<TableChange>& changes, TableListener* from);

private:
    std::unique_ptr<Database> db_;
    std::vector<TableListener*> listeners_;
};

using ConnectionPtr = std::shared_ptr<Connection>;

} // namespace jet
