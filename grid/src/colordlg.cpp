// The grid's named colours: one entry per colour the grid registered, in
// registration order, each changing every shared colour of its name on OK.
#include <matrel/colordlgs.h>

#include <gridkit/model/properties.h>
#include <matrel/matrel.h>
#include <matrel/sharedgrid.h>

CColorDlg::CColorDlg(COLEMatrel* grid, CWnd* parent) : CDialog(IDD_COLORS, parent), m_pGrid(grid) {}

BOOL CColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a list control or a grid the dialog still opens, just with nothing in the list.
    if (!m_colorList.Initialize(this, IDC_COLOR_LIST) || !m_pGrid)
        return TRUE;
    const CUIntArray& entries = m_pGrid->GetColorEntries();
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        CString name;
        name.LoadString(entries.GetAt(i));
        // The loaded name is both the label and the key by which OnOK finds the shared colours
        // again.
        m_colorList.AddColorItem(name, CSharedGrid::GetColor(entries.GetAt(i)));
    }
    return TRUE;
}

void CColorDlg::OnOK()
{
    // Without shared properties no colour changes, but the dialog still closes normally.
    if (CGXProperties* shared = CSharedGrid::m_pGXSharedProperties)
        for (int i = 0, n = m_colorList.GetCount(); i < n; ++i) {
            // Names are compared exactly, and the inner loop does not stop at the first hit, so
            // each shared entry of that name takes the colour.
            CString name;
            m_colorList.GetItemText(i, name);
            const COLORREF color = m_colorList.GetItemColor(i);
            for (int entry = 0; entry < shared->GetColorCount(); ++entry)
                if (shared->GetColorName(entry) == name)
                    shared->SetColor(entry, color);
        }
    // The repaint makes the new colours appear in this grid at once; it asks no other grid to
    // redraw.
    if (CWnd* wnd = m_pGrid ? m_pGrid->GridWnd() : nullptr)
        wnd->Invalidate(TRUE);
    CDialog::OnOK();
}
