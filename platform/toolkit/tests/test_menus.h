// The menus of the docking tests: 128 before log-in (File, Help), 129 after
// it (File, Edit, View), a spare one, and the menu of a document template
// (Orders).
#pragma once

#include <mfc/menu.h>

namespace dock_test {

constexpr UINT IDR_LOGGEDOUT = 128;
constexpr UINT IDR_LOGGEDIN = 129;
constexpr UINT IDR_SPARE = 30501;
constexpr UINT IDR_ORDERS = 30502;
constexpr UINT ID_ORDER_NEW = 32847;

} // namespace dock_test
