// The Tessaron server module: the class objects of the control and of its
// property page, and their self-registration with the type library.
#include "tessaron_control.h"
#include "tessaron_proppage.h"

namespace {

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_Tessaron, tessaron::CTessaron)
OBJECT_ENTRY(CLSID_TessaronPropPage, tessaron::CTessaronPropPage)
END_OBJECT_MAP()

[[maybe_unused]] const bool initialised = (_Module.Init(ObjectMap), true);

} // namespace

DECLARE_COM_SERVER_EXPORTS(_Module)
