// What the fuzz targets over stored rows share: every data table of the
// catalogue, and the encoding of a record composed of a stored row.
#pragma once

#include "flattenplan.h"
#include "quiet_manager.h"
#include "roundtrip.h"
#include "tablemeta.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace vogprovider::fuzz {

inline const std::vector<const CDataTableMeta*>& DataTables()
{
    static const std::vector<const CDataTableMeta*> tables = [] {
        std::vector<const CDataTableMeta*> all;
        CTableMgr& mgr = Manager();
        for (size_t i = 0; i < mgr.GetTableCount(); ++i)
            if (const auto* meta = dynamic_cast<const CDataTableMeta*>(mgr.GetTable(i)))
                all.push_back(meta);
        return all;
    }();
    return tables;
}

// The encoding of a record composed of a stored row's values.
inline std::vector<char> EncodingOfRow(const CFlattenPlan& plan, const CRowLeaves& row, const AsnTypeDesc* desc)
{
    std::unique_ptr<AsnType> record(desc->create());
    std::vector<AsnType*> groups;
    const bool composed = plan.Compose(row, *record, groups);
    std::vector<char> encoding;
    if (composed)
        encoding = EncodingOf(*record);
    plan.Release(row, *record, groups);
    if (!composed)
        std::abort();
    return encoding;
}

} // namespace vogprovider::fuzz
