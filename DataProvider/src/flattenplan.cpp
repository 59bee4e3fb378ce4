#include "flattenplan.h"

namespace vogprovider {

const AsnType* RowValues::operator[](size_t column) const
{
    if (plan_)
        return plan_->Value(*first_, column);
    return column == 0 ? first_ : (column == 1 ? second_ : nullptr);
}

CFlattenPlan::CFlattenPlan(const AsnTypeDesc* record)
{
    std::vector<const char*> path;
    Build(record, path);
}

void CFlattenPlan::AddColumn(const std::vector<const char*>& path, int32_t bit)
{
    Column column;
    column.first = static_cast<uint32_t>(steps_.size());
    column.depth = static_cast<uint32_t>(path.size());
    column.bit = bit;
    steps_.insert(steps_.end(), path.begin(), path.end());
    columns_.push_back(column);
}

void CFlattenPlan::Build(const AsnTypeDesc* desc, std::vector<const char*>& path)
{
    const CTypeMapping* mapping = nullptr;
    desc = ResolveType(desc, &mapping);
    if (mapping) {
        // Every column of a mapped value reads the value itself.
        for (int i = 0; i < mapping->GetColumnCount(); ++i)
            AddColumn(path, -1);
        return;
    }
    if (desc->type == AsnTypeDesc::BIT_STRING) {
        for (const AsnNameDesc* n = desc->getnames(); n && n->name; ++n)
            AddColumn(path, n->value);
        return;
    }
    for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(desc)->members; m->name; ++m) {
        path.push_back(m->name);
        Build(m->desc, path);
        path.pop_back();
    }
}

} // namespace vogprovider
