// The MFDBLabel server module: the label's class object and its
// self-registration with the type library.
#include "label_control.h"

namespace {

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_DBLabel, mfdblabel::CDBLabel)
END_OBJECT_MAP()

[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), true);

} // namespace

DECLARE_COM_SERVER_EXPORTS(_Module)
