// The order book by order as its reply rows build it. Unlike the other tables,
// whose rows only insert or merge by key, a row of this book may also clear the
// whole table or drop one row, so the book keeps its own rows instead of
// merging every reply into a stored one.
#pragma once

#include <vogmsg/VOGORDERBOOK.h>
#include <vogmsg/vogmsg_export.h>

#include <cstddef>
#include <map>

namespace Vog {

enum class OrderbookRowAction {
    ClearTable, // command deleteTable: every row goes
    DeleteRow, // command deleteRow: the row with the row's orderBookId goes
    InsertOrReplace, // no command: the row is stored under its orderBookId
    Ignored, // nothing to do: see OrderbookRowActionOf
};

// What a reply row asks of the book. The decoders take any number as a
// command, and a row may come without its key, so a row is Ignored when it
// carries a command other than deleteTable or deleteRow, or when it has no
// orderBookId but asks for a row to be dropped or stored: a guess at what
// such a row means could only lose or invent orders.
VOGMSG_API OrderbookRowAction OrderbookRowActionOf(const VogOrderbookByOrderRep& row);

class VOGMSG_API OrderBookByOrder {
public:
    // Applies one reply row and tells what it did. A stored row is a copy of
    // the reply row; a later row with the same key replaces it whole.
    OrderbookRowAction Apply(const VogOrderbookByOrderRep& row);

    // The stored row with that key; nullptr when the book has none. The
    // pointer stays valid until the row is replaced, dropped or cleared.
    const VogOrderbookByOrderRep* Find(int orderBookId) const;

    size_t Count() const { return rows_.size(); }

    // The stored rows in key order.
    const std::map<int, VogOrderbookByOrderRep>& Rows() const { return rows_; }

private:
    std::map<int, VogOrderbookByOrderRep> rows_;
};

} // namespace Vog
