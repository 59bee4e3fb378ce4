// A frame's menu table: the menus its menu bar can show, by menu id. Menus
// the table loads are its own and go with it; menus attached to it belong
// to their owners and are only taken out.
#pragma once

#include <map>
#include <memory>
#include <mfc/menu.h>
#include <toolkit/toolkit_export.h>
#include <vector>

class TOOLKIT_API SECMenuTable {
public:
    SECMenuTable();
    ~SECMenuTable();
    SECMenuTable(const SECMenuTable&) = delete;
    SECMenuTable& operator=(const SECMenuTable&) = delete;

    // Loads the menu resource under its id; TRUE also when the id is
    // already there, FALSE when there is no such menu.
    BOOL Load(UINT id);
    // FALSE when the id is already there; the caller keeps the menu.
    BOOL Attach(UINT id, HMENU menu);
    // Takes the id out, destroying the menu only when the table loaded it.
    BOOL Remove(UINT id);
    // Null when the table lacks the id.
    HMENU Find(UINT id) const;
    // The id of the menu, 0 when the table lacks it.
    UINT FindId(HMENU menu) const;
    // Every menu of the table, in the order of their ids.
    std::vector<HMENU> GetMenus() const;

private:
    struct Entry {
        HMENU menu;
        std::unique_ptr<CMenu> owned; // null for an attached menu
    };
    std::map<UINT, Entry> m_menus;
};

class CFrameWnd;
// Makes the table's menu of that id the frame's current menu; FALSE (and the
// menu unchanged) when the table lacks it.
TOOLKIT_API BOOL SECActivateMenu(CFrameWnd& frame, const SECMenuTable& table, UINT id);
