// Customising the tool bars: a property sheet for the pages, the Toolbars
// page (which tool bars show, their names, tips, the cool look, large
// buttons, new tool bars of the user's and resetting a defined one) and the
// commands page (buttons by category, each with its description, added to
// and taken from a tool bar, by its buttons or by dragging a button onto a
// tool bar). Both pages work on the frame's tool bars
// through the toolbar manager they are bound to, and change them at once:
// what the user did stays, whichever button ends the sheet.
#pragma once

#include <mfc/controls.h>
#include <mfc/propsheet.h>
#include <toolkit/toolkit_export.h>
#include <vector>

class SECToolBarManager;
class SECCustomToolBar;

// The sheet; without apply it has no Apply button.
class TOOLKIT_API SECToolBarSheet : public CPropertySheet {
    DECLARE_DYNAMIC(SECToolBarSheet)
public:
    explicit SECToolBarSheet(LPCSTR caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0, BOOL apply = FALSE);
    ~SECToolBarSheet() override;
};

// What both pages have: the manager they are bound to.
class TOOLKIT_API SECToolBarsBase {
public:
    virtual ~SECToolBarsBase();
    void SetManager(SECToolBarManager* manager) { m_pManager = manager; }
    SECToolBarManager* GetManager() const { return m_pManager; }

protected:
    SECToolBarsBase() = default;
    // The frame's tool bars in the manager's order: the defined ones first,
    // in their order of definition, then the user's, by id.
    std::vector<SECCustomToolBar*> OrderedToolBars() const;
    SECToolBarManager* m_pManager = nullptr;
};

class TOOLKIT_API SECToolBarsPage : public CPropertyPage, public SECToolBarsBase {
    DECLARE_DYNAMIC(SECToolBarsPage)
public:
    enum {
        IDD = 20513,
        IDC_TOOLBAR_LIST = 43100,
        IDC_TOOLBAR_NAME = 43101,
        IDC_TOOLTIPS = 43102,
        IDC_LARGE_BUTTONS = 43103,
        IDC_COOL_LOOK = 43104,
        IDC_NEW = 43105,
        IDC_RESET = 43106,
        IDC_VISIBLE = 43107,
    };

    explicit SECToolBarsPage(UINT templateId = IDD, UINT captionId = 0);
    ~SECToolBarsPage() override;

    BOOL OnInitDialog() override;

protected:
    // The tool bar selected in the list, null when none is.
    SECCustomToolBar* SelectedToolBar() const;
    void FillList(UINT selectId);
    void ShowSelection();
    void OnSelectToolBar();
    void OnVisible();
    void OnNameChange();
    void OnToolTips();
    void OnCoolLook();
    void OnLargeButtons();
    void OnNew();
    void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bFilling = FALSE;
};

// One group of the commands page: a title and its buttons (0 a separator).
struct SECBtnGroup {
    CString m_strTitle;
    std::vector<UINT> m_buttons;
    // Menu buttons are shown by their titles, never put on a tool bar.
    BOOL m_bMenuButtons = FALSE;
    std::vector<CString> m_titles;
};

class TOOLKIT_API SECToolBarCmdPage : public CPropertyPage, public SECToolBarsBase {
    DECLARE_DYNAMIC(SECToolBarCmdPage)
public:
    enum {
        IDD = 20509,
        IDC_CATEGORIES = 43110,
        IDC_BUTTONS = 43111,
        IDC_DESCRIPTION = 43112,
        IDC_TARGET = 43113,
        IDC_TARGET_BUTTONS = 43114,
        IDC_ADD = 43115,
        IDC_REMOVE = 43116,
    };

    explicit SECToolBarCmdPage(UINT templateId = IDD, UINT captionId = 0);
    ~SECToolBarCmdPage() override;

    // Groups shown as categories, in the order defined.
    void DefineBtnGroup(LPCSTR title, int count, const UINT* buttons);
    // The group of the menu bar's buttons, by the manager's button map.
    void DefineMenuGroup(LPCSTR title);
    const std::vector<SECBtnGroup>& GetGroups() const { return m_groups; }

    BOOL OnInitDialog() override;

    // The button a drag from the list of buttons carries: the one selected,
    // kNoButton for none or a menu button; and the drag's end, after which
    // the tool bar's list shows what a drop changed.
    static constexpr UINT kNoButton = 0xFFFFFFFF;
    UINT DraggableButton() const;
    void ButtonDropped();

protected:
    void FillButtons();
    void FillTarget();
    void EnableAdd();
    SECCustomToolBar* TargetToolBar() const;
    void OnSelectCategory();
    void OnSelectButton();
    void OnSelectTarget();
    void OnSelectTargetButton();
    void OnAdd();
    void OnRemove();
    void Describe(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<SECBtnGroup> m_groups;
};
