#include <gridkit/view/editcontrol.h>
#include <gridkit/view/header.h>
#include <gridkit/view/kitcontrols.h>

namespace {

template <typename Control>
void RegisterIfMissing(CGXGridCore& grid, WORD id)
{
    if (!grid.GetRegisteredControl(id))
        grid.RegisterControl(id, std::make_unique<Control>(&grid));
}

} // namespace

void GXRegisterKitControls(CGXGridCore& grid)
{
    RegisterIfMissing<CGXEditControl>(grid, GX_IDS_CTRL_EDIT);
    RegisterIfMissing<CGXHeader>(grid, GX_IDS_CTRL_HEADER);
}
