/*
 * Registers the docking tests' menus and the Orders string during static initialization, before a
 * fixture can load a frame that needs them. Each popup but Orders reuses the one Exit item.
 */
#include "test_menus.h"

#include <mfc/frame.h>
#include <mfc/resource.h>

namespace dock_test {

namespace {

const bool registered = [] {
    std::vector<AFX_MENUITEM> file = {{0xE141, "E&xit", 0, {}}};
    AfxRegisterMenu(IDR_LOGGEDOUT, {{0, "&File", 0, file}, {0, "&Help", 0, file}});
    AfxRegisterMenu(IDR_LOGGEDIN, {{0, "&File", 0, file}, {0, "&Edit", 0, file}, {0, "&View", 0, file}});
    AfxRegisterMenu(IDR_SPARE, {{0, "&Spare", 0, file}});
    AfxRegisterMenu(IDR_ORDERS, {{0, "&Orders", 0, {{ID_ORDER_NEW, "&New order", 0, {}}}}});
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDR_ORDERS, "\nOrders\nOrders"}});
    return true;
}();

} // namespace

} // namespace dock_test
