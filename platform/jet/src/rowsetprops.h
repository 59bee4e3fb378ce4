// The rowset properties the provider's rowsets have: each is either
// honoured as its value says or refused, so a required property is never
// accepted without the behaviour it names.
#pragma once

#include <oledb/oledb.h>

namespace jet {

// Checks creation properties for a rowset that is changeable or not; each
// property's status is set. DB_E_ERRORSOCCURRED when a required one cannot
// be had, DB_S_ERRORSOCCURRED when an optional one cannot.
HRESULT CheckRowsetProperties(ULONG cPropertySets, DBPROPSET* sets, bool changeable);

// IRowsetInfo::GetProperties and ICommandProperties::GetProperties.
HRESULT GetRowsetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                            DBPROPSET** prgPropertySets, bool changeable);

} // namespace jet
