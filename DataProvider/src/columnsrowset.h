// The columns rowset: one row per column of a table, the bookmark column
// included, with the standard column metadata and the description text of
// each column.
#pragma once

#include "rowsetbase.h"
#include "tablemeta.h"

namespace vogprovider {

HRESULT CreateColumnsRowset(IUnknown* owner, CObjectLink* ownerLink, const CTableMeta& meta, IUnknown* pUnkOuter,
                            REFIID riid, ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppColRowset);

} // namespace vogprovider
