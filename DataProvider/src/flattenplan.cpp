#include "flattenplan.h"

#include <algorithm>

namespace vogprovider {

CFlattenPlan::CFlattenPlan(const AsnTypeDesc* record) : root_(Build(record, nullptr)) {}

CFlattenPlan::Node CFlattenPlan::Build(const AsnTypeDesc* desc, const char* member)
{
    Node node;
    node.member = member;
    const CTypeMapping* mapping = nullptr;
    desc = ResolveType(desc, &mapping);
    if (mapping) {
        node.columns = static_cast<size_t>(mapping->GetColumnCount());
        return node;
    }
    if (desc->type == AsnTypeDesc::BIT_STRING) {
        node.kind = Node::Kind::Bits;
        node.bits = desc->getnames();
        for (const AsnNameDesc* n = node.bits; n && n->name; ++n)
            ++node.columns;
        return node;
    }
    node.kind = Node::Kind::Members;
    for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(desc)->members; m->name; ++m) {
        node.members.push_back(Build(m->desc, m->name));
        node.columns += node.members.back().columns;
    }
    return node;
}

void CFlattenPlan::Flatten(const AsnType& record, RowValues& out, size_t limit) const
{
    Walk(root_, &record, out, limit);
}

// Stops once limit values are out: a lookup by key needs the key columns,
// which come first, and not the rest of the row.
void CFlattenPlan::Walk(const Node& node, const AsnType* value, RowValues& out, size_t limit)
{
    if (out.size() >= limit)
        return;
    if (!value && node.kind != Node::Kind::Value) {
        out.insert(out.end(), std::min(node.columns, limit - out.size()), nullptr);
        return;
    }
    switch (node.kind) {
    case Node::Kind::Value: out.insert(out.end(), node.columns, value); return;
    case Node::Kind::Bits: {
        const auto* bits = static_cast<const AsnBits*>(value);
        for (const AsnNameDesc* n = node.bits; n && n->name; ++n)
            out.push_back(bits->GetBit(static_cast<AsnLen>(n->value)) ? &SharedTrue() : &SharedFalse());
        return;
    }
    case Node::Kind::Members:
        for (const Node& m : node.members)
            Walk(m, const_cast<AsnType*>(value)->_getref(m.member, false), out, limit);
        return;
    }
}

} // namespace vogprovider
