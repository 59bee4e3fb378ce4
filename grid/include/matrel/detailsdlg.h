// The row details: every field of a grid's current row as a line of name
// and value in a read-only grid, with the fields of empty value hidden on
// request. The grid's details command opens it modally on its stack.
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/readonlygrid.h>
#include <mfc/dialog.h>

class COLEMatrel;

class MATREL_API CDetailsDlg : public CDialog {
public:
    // Without a parent the application's main window owns the dialog.
    explicit CDetailsDlg(CWnd* parent = nullptr);
    ~CDetailsDlg() override;

    // The grid whose current row is shown; the dialog does not own it.
    void SetGrid(COLEMatrel* grid);

    // FALSE without a grid, and nothing is filled.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHideBlankFields();

    // The caption's title of a grid: its view's document title, else the
    // caption of its window or of the nearest window around it that has one.
    static CString GridTitle(COLEMatrel& grid);

    DECLARE_MESSAGE_MAP()

protected:
    // One line per field of the current row, system columns left out.
    void FillDetails();

    CReadOnlyGrid m_wndGrid;
    BOOL m_bHideBlankFields = FALSE;
    COLEMatrel* m_pGrid = nullptr;
};
