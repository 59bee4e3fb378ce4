/*
 * Keeps an order book in step with its reply rows. OrderbookRowActionOf decides what a row asks
 * for, and Apply carries that out on the map and returns the decision.
 */
#include <vogmsg/orderbookrows.h>

namespace Vog {

OrderbookRowAction OrderbookRowActionOf(const VogOrderbookByOrderRep& row)
{
    // The command is looked at first, since deleteTable needs no key.
    if (row.command) {
        switch (static_cast<int>(*row.command)) {
        case AsnRepCommand::deleteTable: return OrderbookRowAction::ClearTable;
        case AsnRepCommand::deleteRow:
            return row.orderBookId ? OrderbookRowAction::DeleteRow : OrderbookRowAction::Ignored;
        default: return OrderbookRowAction::Ignored;
        }
    }
    return row.orderBookId ? OrderbookRowAction::InsertOrReplace : OrderbookRowAction::Ignored;
}

OrderbookRowAction OrderBookByOrder::Apply(const VogOrderbookByOrderRep& row)
{
    // DeleteRow and InsertOrReplace are only returned when orderBookId is present, so it can be
    // dereferenced below.
    const OrderbookRowAction action = OrderbookRowActionOf(row);
    switch (action) {
    case OrderbookRowAction::ClearTable: rows_.clear(); break;
    // Erasing an unknown key changes nothing, yet DeleteRow is still returned.
    case OrderbookRowAction::DeleteRow: rows_.erase(static_cast<int>(*row.orderBookId)); break;
    case OrderbookRowAction::InsertOrReplace: rows_[static_cast<int>(*row.orderBookId)] = row; break;
    case OrderbookRowAction::Ignored: break;
    }
    return action;
}

const VogOrderbookByOrderRep* OrderBookByOrder::Find(int orderBookId) const
{
    const auto it = rows_.find(orderBookId);
    return it == rows_.end() ? nullptr : &it->second;
}

} // namespace Vog
