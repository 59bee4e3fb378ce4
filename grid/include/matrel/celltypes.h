// The library's own cell types, registered on each of its grids: the
// column header that shows a sort arrow on every sorted column, the
// numeric edit cell whose text the drawing object squeezes, and a
// check-list combo box that shows its checks but never stores them.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/view/checklist.h>
#include <gridkit/view/editcontrol.h>
#include <gridkit/view/header.h>
#include <matrel/resource.h>
#include <memory>
#include <mfc/gdi.h>
#include <mfc/object.h>

class COLEMatrel;

// The types register under the ids of their names: IDS_CTRL_SORTHEADER,
// IDS_CTRL_NUMERIC and IDS_CTRL_READONLYCHECKLIST.
// The arrows: 8 x 7 pixels, the grey RGB(192,192,192) around them
// transparent.
constexpr UINT IDB_SORT_ASCENDING = 5966;
constexpr UINT IDB_SORT_DESCENDING = 5967;

class MATREL_API CSortHeader : public CGXHeader {
public:
    // Loads both arrows from the library's own resources.
    explicit CSortHeader(COLEMatrel* grid);
    ~CSortHeader() override;
    // The kit's header, with the arrow of the column's sort order at its
    // right where the grid says the column is sorted and the arrow fits.
    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CSortHeader"; }

    CBitmap m_bmpAscending;
    CBitmap m_bmpDescending;
    COLEMatrel* m_pGrid;
};

class MATREL_API CDavedavNumeric : public CGXEditControl, public CObject {
    DECLARE_DYNAMIC(CDavedavNumeric)
public:
    explicit CDavedavNumeric(CGXGridCore* grid) : CGXEditControl(grid, 0) {}
    CString GetControlClassName() const override { return "CDavedavNumeric"; }
};

class MATREL_API CReadOnlyCheckListComboBox : public CGXCheckListComboBox, public CObject {
    DECLARE_DYNAMIC(CReadOnlyCheckListComboBox)
public:
    explicit CReadOnlyCheckListComboBox(CGXGridCore* grid) : CGXCheckListComboBox(grid, 0, 0) {}
    CString GetControlClassName() const override { return "CReadOnlyCheckListComboBox"; }
    // Enter opens the list; every other key is the kit's.
    BOOL OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    // Nothing is stored: while the box is open its cell is brought into
    // view, and that counts as done.
    BOOL Store() override;
};
