// The table view: the grid view of one provider table or one procedure's
// result, the view of the framework's default template and the base of
// the program's data views. It opens its rowset at its first update, keeps
// its table's default layout per user as it closes, keeps a procedure's
// parameters in workspaces, and refuses to print on a machine without a
// printer.
#pragma once

#include <MXE/MXE_export.h>
#include <matrel/oledbview.h>
#include <mxe/saveload.h>

#include <mfc/collections.h>

class CDBDoc;

class MXE_API CDBView : public COLEDBView, public CSaveLoad {
    DECLARE_DYNCREATE(CDBView)
protected:
    CDBView();

public:
    ~CDBView() override;

    // COLEDBView's first update, then the rowset, then the table's default
    // layout (the user's, else the application's).
    void OnInitialUpdate() override;

    // The print commands; each first makes sure there is a printer.
    virtual void OnFilePrintSetup();
    virtual void OnFilePrintPreview();
    virtual void OnFilePrint();
    // Takes the parameters waiting in the static arrays (and empties them):
    // with any, the document's procedure opens, else its table.
    virtual void OpenTableOrProcedure();
    virtual void OpenTable();
    virtual void OpenProcedure();
    // The current layout as the user's default for the document's table;
    // the document template asks the last active view before it opens
    // another document.
    virtual void SaveDefaultGridLayout();
    void LoadDefaultGridLayout();

    CDBDoc* GetDocument() const;

    // Grid core: the column chooser's "&Save Default" and "Restore
    // De&fault" work on the application's default, for every user.
    BOOL SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadWorkspaceInfo(SECPersistentTreeNode* node) override;
    BOOL SaveDefaultLayout() override;
    BOOL RestoreDefaultLayout() override;
    // None for the framework's own templates; otherwise the template's menu.
    CMenu* GetCellContextMenu() override;

    // Default information: the frame's placement while "SaveWindowPos" is
    // on, then the grid's table defaults.
    BOOL SaveDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory) override;
    BOOL LoadDefaultInfo(SECPersistentTreeNode* node) override;

    // A frame's "GridData" node of a workspace: the procedure's parameters
    // into the static arrays, before the frame is made again. FALSE when
    // the parameters are damaged (the pairs read so far stay).
    static BOOL LoadProcParms(SECPersistentTreeNode* node);

    // A procedure's parameter names and values, carried from its opener to
    // the view its document makes; empty but while one document opens.
    static CStringArray m_initProcParmsFields;
    static CStringArray m_initProcParmsValues;

    void OnDestroy();

    DECLARE_MESSAGE_MAP()

protected:
    // The procedure's parameters (empty for a table), name i with value i.
    CStringArray m_procParmsFields;
    CStringArray m_procParmsValues;

private:
    void OnPrintCommand();
    void OnPrintPreviewCommand();
    void OnPrintSetupCommand();
};
