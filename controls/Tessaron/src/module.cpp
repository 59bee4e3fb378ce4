// The Tessaron server module: the control's class object and its
// self-registration with the type library.
#include "tessaron_control.h"

namespace {

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_Tessaron, tessaron::CTessaron)
END_OBJECT_MAP()

[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), true);

} // namespace

DECLARE_COM_SERVER_EXPORTS(_Module)
