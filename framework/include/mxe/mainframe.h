// The framework's MDI main frame. The program derives its own from it; the
// application makes it through CreateMainFrame, and every window reaches it
// through GetMainFrame().
//
// Only what the application calls stands here so far: the virtual
// operations in their order, the procedure list that OpenProcedure reads,
// the table list that titles documents, the Results page's lines and the
// workspace manager made at creation. The
// bodies marked below are stand-ins until the main frame and its
// data-source services land (issue #50) and the Output window (#51).
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/collections.h>
#include <mfc/propsheet.h>
#include <toolkit/docking_frame.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/tab_wnd.h>

#include <vector>

class CGXProperties;
class CGXStylesMap;

// A parameter of a procedure of the open data source, as the schema gives it.
struct MXE_API CProcParamInfo {
    CString m_strName;
    ULONG m_nOrdinal = 0;
};
using CProcedureParamArray = std::vector<CProcParamInfo>;

// A table of the open data source, as the schema gives it.
struct MXE_API CTableInfo {
    CString m_strName;
    CString m_strDescription;
};
using CTableArray = std::vector<CTableInfo>;

struct MXE_API CProcInfo {
    CString m_strName;
    CString m_strDescription;
    CProcedureParamArray m_params;
};
using CProcedureArray = std::vector<CProcInfo>;

class MXE_API CMXEMainFrame : public SECMDIFrameWnd {
    DECLARE_DYNAMIC(CMXEMainFrame)
public:
    CMXEMainFrame();
    ~CMXEMainFrame() override;

    virtual void LoadTables();
    virtual BOOL SetWorkspace(SECPersistentTreeNode* node);
    virtual BOOL GetWorkspace(SECPersistentTreeNode* node);
    virtual UINT GetCommandAccessLevel(int commandId);
    virtual void PermissionMenu(CMenu& menu);
    virtual void DoDatasourceOpen();
    virtual void DoDatasourceClose();
    virtual BOOL OnCreateDockedWindows();
    virtual void OnNavigate(CString& listTitle, CString& itemName);
    virtual void AddOutputPages(SECTabWnd& tabs);
    virtual void OpenDockState();
    virtual void DefaultDockState();
    virtual void AddMenus();
    virtual void InsertMenus();
    virtual void AddToolbars();
    virtual void DoCustomize(CPropertySheet& extraPages);

    int OnCreate(LPCREATESTRUCT cs);

    // A line on the Output window's Results page.
    void AddResultsString(const char* text);
    // The grid properties and styles every grid prints with; null while
    // the frame keeps none.
    CGXProperties* GetGridProperties() { return m_pGridProperties; }
    CGXStylesMap* GetGridStylesMap() { return m_pGridStylesMap; }

    // The tables and the procedures (with their parameters) of the open
    // data source.
    CTableArray m_tables;
    CProcedureArray m_procedures;
    // The Results page's lines, oldest first.
    CStringArray m_results;
    CGXProperties* m_pGridProperties = nullptr;
    CGXStylesMap* m_pGridStylesMap = nullptr;

    DECLARE_MESSAGE_MAP()
};
