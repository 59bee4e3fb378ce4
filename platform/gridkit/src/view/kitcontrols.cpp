/*
 * Gives a grid the stock controls that its cells' styles refer to by identifier. An identifier
 * already taken is passed over, so an application's own control survives, and calling this twice
 * does no harm.
 */
#include <gridkit/view/checkbox.h>
#include <gridkit/view/checklist.h>
#include <gridkit/view/combobox.h>
#include <gridkit/view/datetime.h>
#include <gridkit/view/editcontrol.h>
#include <gridkit/view/header.h>
#include <gridkit/view/kitcontrols.h>
#include <gridkit/view/richedit.h>
#include <type_traits>

namespace {

// A control that edits gets its identifier as its editor's control id.
template <typename Control> void RegisterIfMissing(CGXGridCore& grid, WORD id)
{
    if (grid.GetRegisteredControl(id))
        return;
    // Settled at compile time for each control type, so a class that lacks the two-argument
    // constructor still compiles; the grid takes ownership of the control either way.
    if constexpr (std::is_constructible_v<Control, CGXGridCore*, UINT>)
        grid.RegisterControl(id, std::make_unique<Control>(&grid, id));
    else
        grid.RegisterControl(id, std::make_unique<Control>(&grid));
}

} // namespace

void GXRegisterKitControls(CGXGridCore& grid)
{
    RegisterIfMissing<CGXEditControl>(grid, GX_IDS_CTRL_EDIT);
    RegisterIfMissing<CGXHeader>(grid, GX_IDS_CTRL_HEADER);
    RegisterIfMissing<CGXCheckBox>(grid, GX_IDS_CTRL_CHECKBOX);
    RegisterIfMissing<CGXComboBox>(grid, GX_IDS_CTRL_CBS_DROPDOWNLIST);
    RegisterIfMissing<CGXDateTimeCtrl>(grid, GX_IDS_CTRL_DATETIME);
    RegisterIfMissing<CGXCheckListComboBox>(grid, GX_IDS_CTRL_CHECKLISTCOMBO);
    RegisterIfMissing<CGXRichEditCtrl>(grid, GX_IDS_CTRL_RICHEDIT);
}
