// The filter link dialog: the user picks the grids that one grid narrows
// whenever its current row changes. The left list offers the registered
// grids that share a key column with the grid and are not its targets yet,
// the right list holds its targets; both keep their names sorted. The
// grid's targets change only on OK, to the right list's names in their
// sorted order.
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/controls.h>
#include <mfc/cstring.h>
#include <mfc/dialog.h>

class COLEMatrel;

inline constexpr UINT IDD_FILTER_LINK = 1010;
inline constexpr int IDC_LINK_AVAILABLE = 1016;
inline constexpr int IDC_LINK_TARGET = 1017;
inline constexpr int IDC_LINK_ADD = 1018;
inline constexpr int IDC_LINK_REMOVE = 1019;
// "Link Source:", which leads the caption before the grid's name.
inline constexpr UINT IDS_LINK_SOURCE = 5984;

class MATREL_API CFilterLinkDlg : public CDialog {
public:
    CFilterLinkDlg(COLEMatrel* grid, CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CButton m_btnOK;
    CListBox m_listAvailable;
    CListBox m_listTarget;
    CButton m_btnRemove;
    CButton m_btnAdd;
    CString m_strName;
    COLEMatrel* m_pGrid;

protected:
    void OnAdd();
    void OnRemove();
    void OnSelChange();
    // The registered grids that may become targets and are not targets yet.
    void FillAvailableList();
    DECLARE_MESSAGE_MAP()

private:
    // Add and Remove are enabled while their list has a selected name.
    void EnableButtons();
    // The selected names of one list go to the other; the pressed button's
    // focus goes to OK.
    void MoveSelected(CListBox& from, CListBox& to, CButton& button);
};
