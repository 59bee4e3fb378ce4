// One row of a grid as lines of field and value, in a frame of its own:
// the framework's "GridDetails" document shows it. Unlike the details
// dialog it shows every column but the last, system columns too, empty
// values too. It is a snapshot: SetGrid again to show the row current then.
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/readonlygrid.h>
#include <mfc/doc.h>

class COLEMatrel;

class MATREL_API CGridDetailsView : public CFormView {
    DECLARE_DYNCREATE(CGridDetailsView)
public:
    CGridDetailsView();
    ~CGridDetailsView() override;

    // Fills the view from the grid's current row, titles the document and
    // sizes the frame to the first size; without a grid only forgets the
    // grid it had. The view does not own the grid.
    void SetGrid(COLEMatrel* grid);

    void OnInitialUpdate() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()

protected:
    CReadOnlyGrid m_wndGrid;
    COLEMatrel* m_pGrid = nullptr;
    // The grid's first place, and the client size the frame first gets.
    CRect m_rectInitial{0, 0, 160, 250};
};

// The view's grid window is the view's child of this id.
constexpr UINT IDC_GRID_DETAILS_VIEW_GRID = 100;
