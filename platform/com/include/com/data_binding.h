// The identities of the data-binding interfaces between a data source
// control and the controls bound to it. The interfaces themselves belong to
// the OLE DB layer; the control container needs only the IID it asks a
// source control for when a dialog template binds a property to it.
#pragma once

#include <com/guid.h>

inline constexpr IID IID_DataSource = com::MakeGuid("7C0FFAB3-CD84-11D0-949A-00A0C91110ED");
inline constexpr IID IID_DataSourceListener = com::MakeGuid("7C0FFAB2-CD84-11D0-949A-00A0C91110ED");
