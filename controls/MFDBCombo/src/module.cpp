// The MFDBCombo server module: the control's class object and its
// self-registration with the type library.
#include "dbcombo_control.h"
#include "resources.h"

namespace {

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_dbCombo, mfdbcombo::CDBCombo)
END_OBJECT_MAP()

[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), mfdbcombo::RegisterResources(), true);

} // namespace

DECLARE_COM_SERVER_EXPORTS(_Module)
