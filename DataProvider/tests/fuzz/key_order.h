// What every table must keep whatever it reads: its rows in strict key
// order, the order later host rows are placed by.
#pragma once

#include "datatable.h"
#include "tablemeta.h"

namespace vogprovider::fuzz {

inline bool InKeyOrder(const CDataTable& table, const CDataTableMeta& meta)
{
    const RowValues* previous = nullptr;
    for (size_t p = 0; p < table.GetRowCount(); ++p) {
        const RowValues* values = table.GetRowValues(table.GetRowIndex(p));
        if (values == nullptr)
            return false;
        if (previous != nullptr) {
            int order = 0;
            for (size_t k = 0; k < meta.GetKeyCount() && order == 0; ++k)
                order = meta.GetColumn(k).type->CompareForSort((*previous)[k], (*values)[k]);
            if (order >= 0)
                return false;
        }
        previous = values;
    }
    return true;
}

} // namespace vogprovider::fuzz
