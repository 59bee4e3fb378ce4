// The order form base's empty form.
#include "resources.h"

#include <mxe/baseorderform.h>

#include <mfc/resource.h>
#include <mfc/winconst.h>

namespace mxe::detail {

std::string RegisterFormResources()
{
    if (!AfxRegisterDialogTemplate({IDD_MXE_BASE_ORDER_FORM, "", WS_CHILD, {}}))
        return "dialog " + std::to_string(IDD_MXE_BASE_ORDER_FORM);
    return {};
}

} // namespace mxe::detail
