// A kit grid window in which no cell is ever edited, for the row details;
// the automation agent reads it as it reads the dialog grids.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/view/gridwnd.h>

class MATREL_API CReadOnlyGrid : public CGXGridWnd {
public:
    CReadOnlyGrid();
    ~CReadOnlyGrid() override;

    // Refuses, for every cell.
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;

    LRESULT OnWRStingMsg(WPARAM command, LPARAM);

    // "WR_ST_SVC_MSG_STR", registered when the library loads.
    static UINT WR_ST_SVC_MSG;

    DECLARE_MESSAGE_MAP()
};
