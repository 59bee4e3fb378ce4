// The colour list box: takes over a dialog's list box whose entries are named
// colours, each drawn as a swatch beside its text. The dialog adds entries and
// reads and writes their texts and colours by index; the list box's own
// notifications (selection change, double click) reach the dialog unchanged.
// A double click on an entry lets the user change its colour through the
// colour dialog.
#pragma once

#include <mfc/commdlg.h>
#include <mfc/controls.h>
#include <mfc/gdi.h>
#include <toolkit/toolkit_export.h>

class TOOLKIT_API SECColorListBox : public CListBox {
    DECLARE_DYNAMIC(SECColorListBox)
public:
    SECColorListBox();
    ~SECColorListBox() override;

    // Takes over parent's list box listId; FALSE when parent has none.
    BOOL Initialize(CWnd* parent, UINT listId);

    // Appends an entry; its index, or LB_ERR.
    int AddColorItem(LPCSTR text, COLORREF color);
    // FALSE (and nothing changed) for an index that is no entry.
    BOOL GetItemText(int index, CString& text) const;
    BOOL SetItemText(int index, LPCSTR text);
    // The entry's colour; 0 (black) for an index that is no entry.
    COLORREF GetItemColor(int index) const;
    BOOL SetItemColor(int index, COLORREF color);
    // Offers the entry's colour in the colour dialog and keeps the user's
    // choice; FALSE when the user cancels or index is no entry.
    virtual BOOL EditItemColor(int index);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
