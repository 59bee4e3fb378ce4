// The framework's grid window: a grid as a plain child window (no document,
// no template) that keeps its own default layout in the registry under the
// name the derived window gives. The program's docked log windows derive
// from it: they create and initialise the window, then load its layout;
// destroying the window stores the user's layout again.
#pragma once

#include <MXE/MXE_export.h>
#include <matrel/oledbwnd.h>
#include <mxe/saveload.h>

class MXE_API CDBWnd : public COLEDBWnd, public CSaveLoad {
public:
    CDBWnd();
    ~CDBWnd() override;

    // Stores the user's layout, then destroys the window.
    BOOL DestroyWindow() override;

    // The layout's name: one level of its registry path.
    virtual CString GetLayoutName() = 0;

    // The user's stored layout, else the application's (only the
    // application's with machineOnly); FALSE, the grid unchanged, when
    // neither is stored.
    BOOL LoadWndSettings(BOOL machineOnly);
    // The current layout as the application's (machine) or the user's.
    // Answers TRUE even when the registry refused the write, which only
    // the results page tells.
    BOOL SaveWndSettings(BOOL machine);

    // Grid core: the column chooser's "&Save Default" and "Restore
    // De&fault" work on the application's layout.
    BOOL SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadWorkspaceInfo(SECPersistentTreeNode* node) override;
    BOOL SaveDefaultLayout() override;
    BOOL RestoreDefaultLayout() override;

    // The window has no template default: both answer FALSE.
    BOOL SaveDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadDefaultInfo(SECPersistentTreeNode* node) override;

    DECLARE_MESSAGE_MAP()
};
