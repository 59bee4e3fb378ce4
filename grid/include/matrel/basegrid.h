// The plain grid window the library puts into its dialogs: a kit grid
// window that answers the automation agent's registered message and keeps
// Tab, Enter and Escape for itself. Tab moves to the next cell, from a
// row's last column to the next row's first and from the last cell to the
// first; Shift+Tab goes the other way round. Enter and Escape do nothing,
// so that neither edits nor ends the dialog from the grid.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/view/gridwnd.h>

class MATREL_API CBaseGrid : public CGXGridWnd {
public:
    CBaseGrid();
    ~CBaseGrid() override;

    BOOL ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeatCount = 1, UINT flags = 0) override;

    // The agent's command in wParam, run on this grid; 1 when carried out,
    // 0 when refused (the agent's answer).
    LRESULT OnWRStingMsg(WPARAM command, LPARAM);

    // "WR_ST_SVC_MSG_STR", registered when the library loads.
    static UINT WR_ST_SVC_MSG;

    DECLARE_MESSAGE_MAP()
};
