// The grid's life, its kit overrides and the value accessors.
#include "titlecount.h"

#include <matrel/matrel.h>
#include <matrel/excellink.h>

#include <cstdio>
#include <gridkit/model/formatting.h>
#include <gridkit/model/gxdefs.h>
#include <gridkit/view/header.h>
#include <matrel/alert.h>
#include <matrel/library.h>
#include <memory>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <string>
#include <utilities/localeformats.h>

UINT COLEMatrel::m_clipformat = matrel::ClipboardFormat();
BOOL COLEMatrel::m_bSuperMode = FALSE;

namespace {

// The colour entries the colours dialog offers first: grid lines, row
// headers, outline and background.
constexpr UINT kInitialColorEntries[] = {52232, 52234, 52236, 52235};

// A number a cell shows, with its decimal places: as the installed number
// service reads it, else in the user's number format, in which the cells'
// numbers are written.
BOOL ReadNumber(const CString& text, double& value, unsigned& places)
{
    unsigned kind = 0;
    if (GXGetNumberFormatting().ParseNumber(text, value, &kind, &places))
        return TRUE;
    const NUMBERFMT& format = GetLocaleNumberFormat();
    const std::string decimal = format.lpDecimalSep ? format.lpDecimalSep : ".";
    const std::string thousand = format.lpThousandSep ? format.lpThousandSep : ",";
    std::string in(text.GetString()), out;
    bool negative = false;
    for (size_t i = 0; i < in.size();) {
        if (!decimal.empty() && in.compare(i, decimal.size(), decimal) == 0) {
            out += '.';
            i += decimal.size();
        } else if (!thousand.empty() && in.compare(i, thousand.size(), thousand) == 0) {
            i += thousand.size();
        } else if (in[i] == '(' || in[i] == ')') {
            negative = true;
            ++i;
        } else if (in[i] != ' ') {
            out += in[i++];
        } else {
            ++i;
        }
    }
    if (negative)
        out.insert(out.begin(), '-');
    return GXGetNumberFormatting().ParseNumber(out.c_str(), value, &kind, &places);
}

} // namespace

COLEMatrel::COLEMatrel(CWnd* gridWnd, CDocument* document, BOOL viewContext)
    : m_pDocument(document), m_bViewContext(viewContext)
{
    if (gridWnd)
        SetGridWnd(gridWnd);
    ImplementOLEDBSort();
    m_FlashRows.m_pGrid = this;
    for (UINT id : kInitialColorEntries)
        m_colorEntries.Add(id);
}

void COLEMatrel::RegisterColor(UINT id) { m_colorEntries.Add(id); }

// The spreadsheet link is created by its own issue's code (#42), which
// deletes it here; nothing sets it before.
COLEMatrel::~COLEMatrel()
{
    delete m_pExcelLink;
    delete m_pAlert;
}

void COLEMatrel::OnGridUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    InitializeLinking(GetMyName());
    if (!hintObject)
        Redraw(GX_INVALIDATE);
    else
        CGXBrowserGrid::OnGridUpdate(sender, hint, hintObject);
}

// The browser grid would write records here; the grid keeps such changes
// in its display.
BOOL COLEMatrel::StoreInsertRows(ROWCOL row, ROWCOL count) { return CGXGridCore::StoreInsertRows(row, count); }

BOOL COLEMatrel::StoreRemoveRows(ROWCOL fromRow, ROWCOL toRow) { return CGXGridCore::StoreRemoveRows(fromRow, toRow); }

BOOL COLEMatrel::StoreMoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow)
{
    return CGXGridCore::StoreMoveRows(fromRow, toRow, destRow);
}

BOOL COLEMatrel::SortRows(const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags)
{
    return CGXGridCore::SortRows(range, sortInfo, flags);
}

BOOL COLEMatrel::StoreMoveDataRows(const CGXRange& rows, const CRowColArray& order)
{
    return CGXGridCore::StoreMoveDataRows(rows, order);
}

BOOL COLEMatrel::OnTrackRowHeightStart(ROWCOL row) { return row == 0; }

BOOL COLEMatrel::OnStartEditing(ROWCOL, ROWCOL) { return CanUpdate(); }

BOOL COLEMatrel::CanUpdate() { return FALSE; }
BOOL COLEMatrel::CanAppend() { return FALSE; }

ROWCOL COLEMatrel::GetRowIndex(ROWCOL row) { return row; }

// The framework's views keep default layouts.
BOOL COLEMatrel::SaveDefaultLayout() { return FALSE; }
BOOL COLEMatrel::RestoreDefaultLayout() { return FALSE; }

// The other colour queries stand with the colour commands.
BOOL COLEMatrel::CanFilterColor() { return m_bColorRulesAllowed; }

BOOL COLEMatrel::StoreCurrentCell(BOOL store, ROWCOL row, ROWCOL col)
{
    return CGXBrowserGrid::StoreCurrentCell(store, row, col);
}

void COLEMatrel::InitUnboundCols() {}

ROWCOL COLEMatrel::GetRowFromRecord(long record) { return GetHeaderRows() + static_cast<ROWCOL>(record) + 1; }

CString COLEMatrel::GetValue(ROWCOL row, ROWCOL col)
{
    CGXStyle style;
    GetStyleRowCol(row, col, style, gxCopy, 0);
    CString value = style.GetIncludeValue() ? style.GetValue() : CString();
    if (style.GetIncludeValueType() && style.GetValueType() == GX_VT_NUMERIC) {
        double number = 0.0;
        unsigned places = 0;
        if (ReadNumber(value, number, places)) {
            CString format;
            format.Format("%%.%df", static_cast<int>(places));
            CString text;
            text.Format(format, number);
            return text;
        }
    }
    return value;
}

CString COLEMatrel::GetValue(ROWCOL row, const char* name)
{
    int col = FindColumnByName(name, -1);
    return col < 0 ? CString() : GetValue(row, static_cast<ROWCOL>(col));
}

double COLEMatrel::GetDoubleValue(ROWCOL row, ROWCOL col)
{
    CGXStyle style;
    GetStyleRowCol(row, col, style, gxCopy, 0);
    double number = 0.0;
    unsigned places = 0;
    if (!style.GetIncludeValue() || !ReadNumber(style.GetValue(), number, places))
        return 0.0;
    return number;
}

double COLEMatrel::GetDoubleValue(ROWCOL row, const char* name)
{
    int col = FindColumnByName(name, -1);
    return col < 0 ? 0.0 : GetDoubleValue(row, static_cast<ROWCOL>(col));
}

int COLEMatrel::GetExtraValue(ROWCOL row, ROWCOL col)
{
    CGXStyle style;
    GetStyleRowCol(row, col, style, gxCopy, 0);
    return style.GetIncludeItemDataPtr() ? static_cast<int>(style.GetItemDataPtr()) : -1;
}

int COLEMatrel::GetExtraValue(ROWCOL row, const char* name)
{
    int col = FindColumnByName(name, -1);
    return col < 0 ? -1 : GetExtraValue(row, static_cast<ROWCOL>(col));
}

void COLEMatrel::ExtractName(CString& text)
{
    int colon = text.Find(':');
    if (colon >= 0)
        text = text.Left(colon);
}

CString COLEMatrel::GetMyName()
{
    // A count of shown rows before the title is no part of the name, which
    // stays the same as the count changes.
    CString name = m_pDocument ? matrel::detail::TitleWithoutRowCount(m_pDocument->GetTitle()) : CString();
    ExtractName(name);
    return name;
}
