// The Table Parameters dialog: the parameters of a procedure in a grid, one
// row per parameter headed by its description, with a value cell each.
// After OK the filled rows' parameter names and values are in the fields
// and values arrays, in row order; an empty cell sends its parameter as
// NULL.
#pragma once

#include <MXE/MXE_export.h>

#include <matrel/basegrid.h>
#include <mfc/collections.h>
#include <mfc/dialog.h>

constexpr UINT IDD_MXE_PROC_PARAMS = 264;
constexpr UINT IDC_MXE_PROC_PARAMS_GRID = 1011;
constexpr UINT IDC_MXE_PROC_PARAMS_TABLE = 1012;
constexpr UINT IDS_MXE_PARAM_NAME = 212;
constexpr UINT IDS_MXE_PARAM_VALUE = 213;

class MXE_API CProcParamsDlg : public CDialog {
public:
    CProcParamsDlg(const char* procedureName, CWnd* parent = nullptr);
    ~CProcParamsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CBaseGrid& GetGrid() { return m_wndGrid; }

    CString m_strProcName;
    // The procedure's index in the main frame's procedures, -1 when it has
    // none of that name.
    int m_nProcIndex = -1;
    CStringArray m_fields;
    CStringArray m_values;

private:
    CBaseGrid m_wndGrid;
};
