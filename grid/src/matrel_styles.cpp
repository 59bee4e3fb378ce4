// A cell's style from its row: the bound value, the foreign lookup or the
// program's unbound value, then the value colour rules over it; the base
// style each column type takes, and the tolerance tests the program uses
// for its own numbers.
#include <matrel/foreigncolumn.h>
#include <matrel/matrel.h>
#include <matrel/numberstyle.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <matrel/sharedgrid.h>

#include <cmath>
#include <gridkit/model/formatting.h>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <gridkit/model/stylesmap.h>
#include <memory>
#include <mfc/exceptions.h>
#include <utilities/localeformats.h>

namespace {

// The value text of the whole-column rule of a field.
constexpr const char* kEntireColumn = "#ENTIRE COLUMN#";

// The tolerance is absolute and the comparison strict. Near 1e9 neighbouring doubles lie about
// 1.2e-7 apart, so for numbers of that size NearEqual holds only when both are identical.
constexpr double kTolerance = 1e-8;

// Sets text and background together, so a later rule replaces both colours of an earlier one, not
// just one of them.
void TakeColors(CGXStyle& style, const CValueColorFilter& rule)
{
    style.SetTextColor(rule.GetForegroundColor()).SetInterior(rule.GetBackgroundColor());
}

} // namespace

BOOL NearZero(double x) { return std::fabs(x) < kTolerance; }

BOOL NearEqual(double a, double b) { return std::fabs(a - b) < kTolerance; }

// Answers TRUE only after the row has been reached, its field's value put into the style and the
// colours laid over it. The early FALSE exits come before the style is touched.
BOOL COLEMatrel::OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param || !IsRowsetOpen() || row < GetHeaderRows() + 1 || col <= GetHeaderCols())
        return FALSE;
    // A row the rowset cannot move to keeps what the display holds.
    if (!MoveToGetData(row))
        return FALSE;
    // Columns and fields are numbered apart; a negative field means the column shows none.
    const short field = GetFieldFromCol(col);
    if (field < 0)
        return FALSE;
    // Field numbers below the bound count belong to the rowset's columns. Higher ones were added
    // to the grid, so a lookup column has to be told from a plain unbound one before the fallback
    // applies.
    if (field < GetBoundColCount()) {
        GetBoundStyle(field, style);
    } else if (IsForeignField(field)) {
        GetForeignColumnStyle(field, style);
    } else {
        GetUnboundStyle(field, row, style);
        // An unbound numeric text is parsed and printed again in the user's format with the places
        // it came with: "12.50" keeps two. A zero becomes an empty text, since zeros are not shown
        // here.
        if (style.GetIncludeValueType() && style.GetValueType() == GX_VT_NUMERIC) {
            double number = 0.0;
            unsigned kind = 0, places = 0;
            if (GXGetNumberFormatting().ParseNumber(style.GetValue(), number, &kind, &places))
                FormatNumberStyle(style, number, static_cast<int>(places), FALSE);
        }
    }
    // The colours come last because the field's own rules are matched against the finished value
    // text in the style.
    ResetStyleColor(static_cast<WORD>(field), row, col, style);
    // The kit takes the loaded style only when told it was loaded.
    return TRUE;
}

// Chooses the base style and value type for a column from its OLE DB type. Numeric types share one
// style and are the only ones not typed as strings.
void COLEMatrel::OnInitColInfo(WORD type, DWORD, CGXStyle& style)
{
    WORD base = 0;
    WORD valueType = GX_VT_STRING;
    DWORD maxLength = 0;
    switch (type) {
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_UI1:
    case DBTYPE_I1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DECIMAL:
    case DBTYPE_NUMERIC:
        base = CSharedGrid::m_bsNumeric;
        valueType = GX_VT_NUMERIC;
        break;
    case DBTYPE_DATE:
    case DBTYPE_DBTIMESTAMP:
        base = CSharedGrid::m_bsDateTime;
        // Room for a date-time text is taken from the length of its format string; the other types
        // keep 0.
        maxLength = static_cast<DWORD>(GetDateTimeFormatString().GetLength());
        break;
    // The column starts out as rich text; GetStyleFromBinding gives the plain text style to those
    // cells whose value is not rich.
    case DBTYPE_BSTR: base = CSharedGrid::m_bsRichText; break;
    case DBTYPE_BOOL: base = CSharedGrid::m_bsBoolean; break;
    case DBTYPE_GUID: base = CSharedGrid::m_bsGUID; break;
    case DBTYPE_BYTES: base = CSharedGrid::m_bsBinary; break;
    case DBTYPE_STR:
    case DBTYPE_WSTR: base = CSharedGrid::m_bsText; break;
    case DBTYPE_DBDATE: base = CSharedGrid::m_bsDate; break;
    case DBTYPE_DBTIME: base = CSharedGrid::m_bsTime; break;
    case DBTYPE_HCHAPTER: base = CSharedGrid::m_bsChapter; break;
    // A type outside the list, such as DBTYPE_VARIANT, throws before the style is changed.
    default: AfxThrowNotSupportedException();
    }
    // Before the shared set-up there are no base styles to name.
    if (base)
        style.SetBaseStyle(base);
    style.SetValueType(valueType).SetMaxLength(maxLength);
}

void COLEMatrel::GetUnboundStyle(short, ROWCOL, CGXStyle& style)
{
    // The string type keeps OnLoadCellStyle from parsing this text as a number.
    style.SetValue("undefined").SetValueType(GX_VT_STRING);
}

void COLEMatrel::GetUnboundStyleFromColumn(short, ROWCOL, CGXStyle& style)
{
    style.SetValue("undefined").SetValueType(GX_VT_STRING);
}

void COLEMatrel::GetBoundStyle(int field, CGXStyle& style)
{
    if (COLEDBParam* param = GetOLEDBParam())
        param->GetStyleFromBinding(static_cast<UINT>(field), style);
}

void COLEMatrel::GetForeignColumnStyle(int field, CGXStyle& style)
{
    if (CForeignColumn* foreign = GetForeignColumn(field))
        foreign->GetStyle(style);
}

void COLEMatrel::SetColBaseStyle(ROWCOL col, CGXStyle& style)
{
    SetStyleRange(CGXRange().SetCols(col), style, gxOverride, 2);
}

// Builds a column's style from the row the binding holds at the time and gives it another base
// style.
void COLEMatrel::ResetBoundStyle(int field, WORD baseStyle)
{
    CGXStyle style;
    GetBoundStyle(field, style);
    // Set after GetBoundStyle, which may itself pick a base style for plain text.
    style.SetBaseStyle(baseStyle);
    const ROWCOL col = GetColFromField(static_cast<short>(field));
    if (col != GX_INVALID)
        SetColBaseStyle(col, style);
}

// Lays the colour rules over a loaded cell. It relies on the row having been moved to and on the
// style already holding the value.
void COLEMatrel::ResetStyleColor(WORD field, ROWCOL row, ROWCOL col, CGXStyle& style)
{
    CFieldColorFilterArray& rules = m_FieldColorFilters;
    // Later layers win: the column's, the row's, then the cell's own.
    if (rules.m_bHasFilters) {
        // The counters spare the walk over the rules when no field has one of this sort; the walk
        // runs for each cell loaded.
        if (rules.m_nColumnFields > 0)
            for (INT_PTR i = 0; i < rules.GetSize(); ++i)
                if (rules[i].m_nColumnFilters > 0)
                    ResetColumnStyleColor(col, rules[i], style);
        if (rules.m_nRowFields > 0)
            for (INT_PTR i = 0; i < rules.GetSize(); ++i)
                if (rules[i].m_nRowFilters > 0)
                    ResetRowStyleColor(row, rules[i], style);
    }
    CFieldColorFilter own;
    if (rules.Find(field, own) < 0)
        return;
    CValueColorFilter rule;
    if (own.FindMatch(style.GetValue(), rule) >= 0) {
        TakeColors(style, rule);
        // The attribute sits on the grid's standard style, not on this cell, so the other branch
        // has to put the shared negative colour back or this rule's colour would carry over to
        // later cells.
        StandardStyle().SetUserAttribute(GX_IDS_UA_NEGATIVECOLOR, static_cast<LONG>(rule.GetForegroundColor()));
    } else {
        StandardStyle().SetUserAttribute(GX_IDS_UA_NEGATIVECOLOR,
                                         static_cast<LONG>(CSharedGrid::GetColor(IDS_COLOR_NEGATIVE)));
    }
}

// Colours a cell by the value another field has in the same row, so that value is fetched into a
// scratch style and the cell's own value stays as it is.
void COLEMatrel::ResetRowStyleColor(ROWCOL row, CFieldColorFilter& rule, CGXStyle& style)
{
    const short field = static_cast<short>(rule.m_wField);
    CGXStyle value;
    if (field < GetBoundColCount())
        GetBoundStyle(field, value);
    else if (IsForeignField(field))
        GetForeignColumnStyle(field, value);
    else
        GetUnboundStyle(field, row, value);
    CValueColorFilter match;
    // FindMatch hands back one rule; if that one lacks the row flag, nothing is coloured.
    if (rule.FindMatch(value.GetValue(), match) >= 0 && match.IsColorRow())
        TakeColors(style, match);
}

void COLEMatrel::ResetColumnStyleColor(ROWCOL col, CFieldColorFilter& rule, CGXStyle& style)
{
    // The whole-column rule applies to the column of its own field alone.
    if (col != GetColFromField(static_cast<short>(rule.m_wField)))
        return;
    CValueColorFilter whole;
    if (rule.FindValue(kEntireColumn, whole) >= 0 && whole.IsColorColumn())
        TakeColors(style, whole);
}

BOOL COLEMatrel::OnGridWinIniChange(LPCSTR)
{
    InitLocaleFormats();
    OnDateTimeChange();
    return FALSE;
}

void COLEMatrel::OnDateTimeChange()
{
    // Changing the shared base style once reaches the cells that take their format from it, with
    // no walk over them. A missing map or style leaves nothing to do.
    CGXStylesMap* styles = GetStylesMap();
    CGXStyle* dateTime = styles ? styles->LookupStyle(CSharedGrid::m_bsDateTime) : nullptr;
    if (dateTime)
        dateTime->SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, GetDateTimeFormatString());
}

// Adds a column that shows a looked-up value for a local key field. Answers the new field's
// number, or -1 when there is no parameter object, the local field is unknown, or binding or
// adding fails.
int COLEMatrel::AddForeignColumn(IRowset* rowset, LPCSTR localField, LPCSTR keyColumn, LPCSTR valueColumn, LPCSTR title)
{
    COLEDBParam* param = GetOLEDBParam();
    const short local = param ? FindFieldByName(localField) : -1;
    if (local < 0)
        return -1;
    auto foreign = std::make_unique<CForeignColumn>();
    // Bound before the field is added, so a failed binding leaves no empty column behind.
    if (!foreign->Bind(&param->GetRowBind(), local, rowset, keyColumn, valueColumn))
        return -1;
    const int field = AddUnboundField(title);
    if (field < 0)
        return -1;
    // The array is indexed by field number: field 7 needs eight slots, and the slots of fields
    // that are not foreign stay null.
    if (param->m_ForeignColumns.GetSize() <= field)
        param->m_ForeignColumns.SetSize(field + 1);
    delete param->m_ForeignColumns[field];
    // Ownership passes to the parameter object, which frees the column in DeleteForeignColumns.
    param->m_ForeignColumns[field] = foreign.release();
    return field;
}
