// The server module: the data source's class object and the module's
// registration entry points.
#include "datasource.h"

namespace {

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(jet::CLSID_JetProvider, jet::CJetSource)
END_OBJECT_MAP()

struct ModuleInit {
    ModuleInit() { _Module.Init(ObjectMap); }
    ~ModuleInit() { _Module.Term(); }
} moduleInit;

} // namespace

DECLARE_COM_SERVER_EXPORTS(_Module)
