// The grid's display and input overrides of the kit: flashing rows drawn
// over their cells' styles, hidden cells never looked up, the timer, the
// mouse, the current cell kept within the table and told to the link
// targets, and the number of rows shown in the title.
#include "titlecount.h"

#include <matrel/matrel.h>
#include <matrel/excellink.h>

#include <cctype>
#include <cstdio>
#include <gridkit/model/gxdefs.h>
#include <matrel/flashrow.h>
#include <matrel/oledbparam.h>
#include <mfc/doc.h>
#include <utility>

namespace {

constexpr UINT_PTR kSpreadsheetTimer = 101;

// One spreadsheet refresh at a time in the whole process: a refresh pumps
// messages, and the timer of any grid may come in meanwhile.
bool g_bRefreshingSpreadsheet = false;

// The flash style of a cell, or of a row for the row-style request of its
// header; null when its row does not flash or has none for it.
CGXStyle* FlashStyleOf(COLEMatrel& grid, CFlashRowList& flashRows, ROWCOL row, ROWCOL col, int type)
{
    // Nothing flashes most of the time, and every painted cell asks.
    if (row == 0 || flashRows.IsEmpty() || !grid.GetOLEDBParam() || grid.GetRecordFromRow(row) < 0)
        return nullptr;
    ATL::CBookmark<0> bookmark;
    grid.GetBookmarkFromRow(row, bookmark);
    CFlashRow* flash = flashRows.Find(bookmark);
    if (!flash)
        return nullptr;
    if (col == 0)
        return type == -1 ? flash->m_pRowStyle : nullptr;
    const short field = grid.GetFieldFromCol(col);
    return field >= 0 && field < flash->m_FieldStyles.GetSize() ? flash->m_FieldStyles[field] : nullptr;
}

} // namespace

namespace matrel::detail {

CString TitleWithoutRowCount(const CString& title)
{
    const char* text = title.GetString();
    if (text[0] != '(' || !std::isdigit(static_cast<unsigned char>(text[1])))
        return title;
    int i = 1;
    while (std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (text[i] != ')')
        return title;
    ++i;
    return title.Mid(text[i] == ' ' ? i + 1 : i);
}

CString TitleWithRowCount(ROWCOL count, const CString& rest)
{
    CString shown;
    shown.Format("(%u)", static_cast<unsigned>(count));
    if (!rest.IsEmpty())
        shown += " " + rest;
    return shown;
}

} // namespace matrel::detail

BOOL COLEMatrel::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode, int type)
{
    CGXStyle* flash = FlashStyleOf(*this, m_FlashRows, row, col, type);
    if (!flash)
        return CGXBrowserGrid::GetStyleRowCol(row, col, style, mode, type);
    // The flash lies over the row's (or the cell's) own style, and the two
    // go together into the style asked for as the own style alone would.
    CGXStyle own;
    const BOOL result = CGXBrowserGrid::GetStyleRowCol(row, col, own, gxCopy, type);
    own.ChangeStyle(*flash, gxOverride);
    // The flash's text colour marks the row that just changed, negative
    // numbers included: while it lasts it stands for the grid's negative
    // colour too, which comes back when the row stops flashing.
    if (flash->GetIncludeTextColor())
        own.SetUserAttribute(GX_IDS_UA_NEGATIVECOLOR, static_cast<LONG>(flash->GetTextColor()));
    style.ChangeStyle(own, mode);
    return result;
}

const CGXStyle& COLEMatrel::LookupStyleRowCol(ROWCOL row, ROWCOL col)
{
    if (IsColHidden(col) || IsRowHidden(row))
        return m_blankStyle;
    return CGXBrowserGrid::LookupStyleRowCol(row, col);
}

BOOL COLEMatrel::OnGridTimer(UINT_PTR id)
{
    m_FlashRows.OnTimer(static_cast<UINT>(id));
    if (id == kSpreadsheetTimer && m_pExcelLink && !g_bRefreshingSpreadsheet) {
        const bool outer = std::exchange(g_bRefreshingSpreadsheet, true);
        // A sheet that no longer answers ends the link; the answer is not
        // needed here.
        m_pExcelLink->IsSheetAlive();
        g_bRefreshingSpreadsheet = outer;
    }
    return FALSE;
}

// The kit's hit of the current cell would start an edit, which the grid
// never allows.
BOOL COLEMatrel::OnLButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                    UINT flags, WORD hitState)
{
    return CGXBrowserGrid::OnLButtonHitRowCol(hitRow, hitCol, dragRow, dragCol, point, flags,
                                              static_cast<WORD>(hitState & ~GX_HITCURRENTCELL));
}

BOOL COLEMatrel::OnMButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                    UINT flags, WORD hitState)
{
    return CGXBrowserGrid::OnMButtonHitRowCol(hitRow, hitCol, dragRow, dragCol, point, flags,
                                              static_cast<WORD>(hitState & ~GX_HITCURRENTCELL));
}

BOOL COLEMatrel::OnRButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                    UINT flags, WORD hitState)
{
    return CGXBrowserGrid::OnRButtonHitRowCol(hitRow, hitCol, dragRow, dragCol, point, flags,
                                              static_cast<WORD>(hitState & ~GX_HITCURRENTCELL));
}

BOOL COLEMatrel::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags)
{
    if (row > GetRowCount())
        row = 0;
    if (col > GetColCount())
        col = 0;
    return CGXBrowserGrid::SetCurrentCell(row, col, flags);
}

void COLEMatrel::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXBrowserGrid::OnMovedCurrentCell(row, col);
    // The quick filter falls back on the last cell of the table proper.
    if (row != 0 && col != 0) {
        m_dwStoredRow = row;
        m_dwStoredCol = col;
    }
    if (!IsSource() || row == 0)
        return;
    ROWCOL previousRow = GX_INVALID, previousCol = GX_INVALID;
    GetPrevCurrentCell(previousRow, previousCol);
    // A move within the row tells the targets nothing new.
    if (row != previousRow || IsCurrentRowReplaced())
        NotifyTargets();
}

// Focus coming back always tells the targets, wherever the cell goes.
BOOL COLEMatrel::OnGridKillFocus(CWnd*)
{
    SetPrevCurrentCell(GX_INVALID, GX_INVALID);
    return FALSE;
}

void COLEMatrel::UpdateRowDisplay()
{
    if (!m_bShowRowCount || !m_pDocument)
        return;
    const ROWCOL count = GetVisibleRowCount();
    if (count == m_dwLastRowCountShown)
        return;
    m_pDocument->SetTitle(
        matrel::detail::TitleWithRowCount(count, matrel::detail::TitleWithoutRowCount(m_pDocument->GetTitle())));
    m_dwLastRowCountShown = count;
}

// Inserted and updated rows flash alike.
void COLEMatrel::OnInsertFlashRow(CFlashRow* flashRow, ROWCOL)
{
    if (flashRow)
        flashRow->m_pRowStyle = &m_flashStyle;
}

// Both forms of a bookmark go through the update form of an entry.
void COLEMatrel::OnInsertFlashRow(ATL::CBookmark<0>& bookmark, ROWCOL row)
{
    OnUpdateFlashRow(m_FlashRows.Add(bookmark), row);
}

void COLEMatrel::OnUpdateFlashRow(CFlashRow* flashRow, ROWCOL)
{
    if (flashRow)
        flashRow->m_pRowStyle = &m_flashStyle;
}

void COLEMatrel::OnUpdateFlashRow(ATL::CBookmark<0>& bookmark, ROWCOL row)
{
    OnUpdateFlashRow(m_FlashRows.Add(bookmark), row);
}
