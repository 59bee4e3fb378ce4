// The style path of a cell and the style-range setter.
#include <gridkit/model/gridcore.h>

#include <algorithm>

namespace {

// The most cells one range setter stores one by one; a range of whole rows
// or columns stores one style per row or column instead.
constexpr ULONGLONG kMaxRangeCells = 1u << 22;

} // namespace

CGXStylesMap* CGXGridCore::GetStylesMap() const { return m_pParam ? m_pParam->GetStylesMap() : nullptr; }

BOOL CGXGridCore::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode, int type)
{
    if (!IsValidCell(row, col))
        return FALSE;
    const CGXStyle* stored = nullptr;
    if (type == 0)
        stored = m_pParam->GetData()->GetStyle(row, col);
    else if (type == -1 && col == 0 && row > 0)
        stored = m_pParam->GetData()->GetStyle(row, GX_INVALID);
    else if (type == -1 && row == 0 && col > 0)
        stored = m_pParam->GetData()->GetStyle(GX_INVALID, col);
    else if (type != 0 && type != -1)
        return FALSE;
    if (!stored) {
        if (mode == gxCopy)
            style.Free();
        return FALSE;
    }
    style.ChangeStyle(*stored, mode);
    return TRUE;
}

const CGXStyle& CGXGridCore::LookupStyleRowCol(ROWCOL row, ROWCOL col)
{
    m_lookupStyle.Free();
    if (!IsValidCell(row, col))
        return m_lookupStyle;
    GetStyleRowCol(row, col, m_lookupStyle, gxCopy, 0);
    if (row > 0)
        GetStyleRowCol(row, 0, m_lookupStyle, gxApplyNew, -1);
    if (col > 0 && row > GetHeaderRows())
        GetStyleRowCol(0, col, m_lookupStyle, gxApplyNew, -1);
    CGXStylesMap* map = GetStylesMap();
    if (!map)
        return m_lookupStyle;
    if (!m_lookupStyle.GetIncludeBaseStyle()) {
        if (row <= GetHeaderRows())
            m_lookupStyle.SetBaseStyle(map->GetColHeaderStyleId());
        else if (col <= GetHeaderCols())
            m_lookupStyle.SetBaseStyle(map->GetRowHeaderStyleId());
    }
    map->LoadBaseStyles(m_lookupStyle);
    if (!m_lookupStyle.GetIncludeValue())
        NumberHeader(row, col, m_lookupStyle);
    return m_lookupStyle;
}

void CGXGridCore::NumberHeader(ROWCOL row, ROWCOL col, CGXStyle& style)
{
    if (row == 0 && col > GetHeaderCols() && m_pParam->IsNumberedColHeaders()) {
        // Columns are lettered A to Z, then AA, AB and on.
        CString letters;
        for (ROWCOL n = col - GetHeaderCols(); n > 0; n = (n - 1) / 26)
            letters.Insert(0, static_cast<char>('A' + (n - 1) % 26));
        style.SetValue(letters);
    } else if (col == 0 && row > GetHeaderRows() && m_pParam->IsNumberedRowHeaders()) {
        CString number;
        number.Format("%u", row - GetHeaderRows());
        style.SetValue(number);
    }
}

BOOL CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mode, UINT flags)
{
    if (!m_pParam || !range.IsValid())
        return FALSE;
    CGXData* data = m_pParam->GetData();
    ROWCOL rows = GetRowCount(), cols = GetColCount();
    UndoRecorder undo(*this);
    if (range.IsRows()) {
        ROWCOL last = std::min(range.bottom, rows);
        if (range.top > rows || last - range.top >= kMaxRangeCells)
            return FALSE;
        for (ROWCOL row = range.top;; ++row) {
            data->StoreStyle(row, GX_INVALID, style, mode);
            if (row == last)
                break;
        }
    } else if (range.IsCols() || range.IsTable()) {
        ROWCOL first = range.IsTable() ? 1 : range.left;
        ROWCOL last = range.IsTable() ? cols : std::min(range.right, cols);
        if (first > cols || first > last)
            return FALSE;
        for (ROWCOL col = first;; ++col) {
            data->StoreStyle(GX_INVALID, col, style, mode);
            if (col == last)
                break;
        }
    } else {
        if (range.bottom > rows || range.right > cols ||
            static_cast<ULONGLONG>(range.GetHeight()) * range.GetWidth() > kMaxRangeCells)
            return FALSE;
        for (ROWCOL row = range.top;; ++row) {
            for (ROWCOL col = range.left;; ++col) {
                data->StoreStyle(row, col, style, mode);
                if (col == range.right)
                    break;
            }
            if (row == range.bottom)
                break;
        }
    }
    undo.Commit();
    RedrawRowCol(range, flags, TRUE);
    return TRUE;
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, LPCSTR value, GXModifyType mode, UINT flags)
{
    CGXStyle style;
    style.SetValue(value);
    return SetStyleRange(range, style, mode, flags);
}

CString CGXGridCore::GetValueRowCol(ROWCOL row, ROWCOL col) { return LookupStyleRowCol(row, col).GetValue(); }

CGXStyle& CGXGridCore::MapStyle(WORD (CGXStylesMap::*id)() const)
{
    CGXStylesMap* map = GetStylesMap();
    CGXStyle* style = map ? map->LookupStyle((map->*id)()) : nullptr;
    return style ? *style : m_noMapStyle;
}

CGXStyle& CGXGridCore::StandardStyle() { return MapStyle(&CGXStylesMap::GetStandardStyleId); }

CGXStyle& CGXGridCore::RowHeaderStyle() { return MapStyle(&CGXStylesMap::GetRowHeaderStyleId); }

CGXStyle& CGXGridCore::ColHeaderStyle() { return MapStyle(&CGXStylesMap::GetColHeaderStyleId); }
