// How a reply record of one table is flattened into its column values,
// worked out once from the record's descriptor: the members each column is
// reached through and, for a bit string's column, its bit. A row's column is
// then read from its record as it is asked for, without looking up a type
// mapping or an alias per member and row, and without a list of values kept
// per row.
#pragma once

#include "tablemeta.h"

#include <cstdint>
#include <vector>

namespace vogprovider {

class CFlattenPlan {
public:
    CFlattenPlan() = default;
    // The plan of a record whose columns BuildColumns accepted.
    explicit CFlattenPlan(const AsnTypeDesc* record);

    // The value of a column of record: null where a member on its way is
    // absent, the shared Boolean values for a bit's column.
    const AsnType* Value(const AsnType& record, size_t column) const
    {
        if (column >= columns_.size())
            return nullptr;
        const Column& c = columns_[column];
        auto* value = const_cast<AsnType*>(&record);
        for (uint32_t i = c.first; value && i < c.first + c.depth; ++i)
            value = value->_getref(steps_[i], false);
        if (!value || c.bit < 0)
            return value;
        return static_cast<const AsnBits*>(value)->GetBit(static_cast<AsnLen>(c.bit)) ? &SharedTrue() : &SharedFalse();
    }

private:
    struct Column {
        // Where its members' names start in steps_, and how many.
        uint32_t first = 0;
        uint32_t depth = 0;
        // The bit a bit string's column shows, -1 for any other column.
        int32_t bit = -1;
    };
    void Build(const AsnTypeDesc* desc, std::vector<const char*>& path);
    void AddColumn(const std::vector<const char*>& path, int32_t bit);

    std::vector<Column> columns_;
    // The members' names as their parents' descriptors hold them, so that a
    // generated class finds each by its address.
    std::vector<const char*> steps_;
};

} // namespace vogprovider
