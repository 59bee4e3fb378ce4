// How a reply record of one table is flattened into its column values,
// worked out once from the record's descriptor: which member each step
// reaches, how many columns a mapped value fills and which bits a bit string
// shows. Flattening a row then only follows the members, without looking up
// a type mapping or an alias per member and row.
#pragma once

#include "tablemeta.h"

#include <vector>

namespace vogprovider {

class CFlattenPlan {
public:
    CFlattenPlan() = default;
    // The plan of a record whose columns BuildColumns accepted.
    explicit CFlattenPlan(const AsnTypeDesc* record);

    // Appends the values of the first limit columns (or fewer) of record.
    void Flatten(const AsnType& record, RowValues& out, size_t limit) const;

private:
    struct Node {
        enum class Kind { Value, Bits, Members };
        Kind kind = Kind::Value;
        // The member's name in its parent's descriptor (null at the root).
        const char* member = nullptr;
        // The columns the node fills: a mapped value's, a bit string's
        // names, or the sum over the members.
        size_t columns = 0;
        const AsnNameDesc* bits = nullptr;
        std::vector<Node> members;
    };
    static Node Build(const AsnTypeDesc* desc, const char* member);
    static void Walk(const Node& node, const AsnType* value, RowValues& out, size_t limit);

    Node root_;
};

} // namespace vogprovider
