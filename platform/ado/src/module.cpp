// The recordset facade's server module: the recordset's class object and
// its registration.
#include "recordset.h"

namespace {

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_Recordset, ado::CRecordset)
END_OBJECT_MAP()

[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), true);

} // namespace

DECLARE_COM_SERVER_EXPORTS(_Module)
