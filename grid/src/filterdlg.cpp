/*
 * Lets the user edit a filter in a tabbed dialog: each page is one OR alternative, and each row of
 * a page is a field, an operation and a value, joined by AND. OnInitDialog builds the cell styles,
 * spreads the caller's filter over the pages and sets link conditions aside in m_linkFilter.
 * Choosing a field makes SetupRow fit the row's other two cells to the field's type. OK and Apply
 * rebuild the filter from the pages and then add the link conditions back. Columns come from a
 * grid or, without one, from a mixin's list.
 */
#include <matrel/compareops.h>
#include <matrel/enumrowset.h>
#include <matrel/filterdlg.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <gridkit/view/combobox.h>
#include <gridkit/view/paint.h>
#include <gridkit/view/tabwnd.h>
#include <mfc/exceptions.h>
#include <mfc/keyboard.h>
#include <mfc/metrics.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>
#include <string_view>
#include <utilities/localeformats.h>
#include <utilities/numbers.h>
#include <vector>

namespace {

constexpr ROWCOL kFieldCol = 1;
constexpr ROWCOL kOpCol = 2;
constexpr ROWCOL kValueCol = 3;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Byte order, as the field list is sorted.
bool Lower(const CString& a, const CString& b)
{
    return std::string_view(a.GetString(), static_cast<size_t>(a.GetLength())) <
        std::string_view(b.GetString(), static_cast<size_t>(b.GetLength()));
}

CString Joined(const std::vector<CString>& texts)
{
    CString joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i)
            joined += "\n";
        joined += texts[i];
    }
    return joined;
}

// Every description of an enumeration lookup, in its own order; none when
// the lookup cannot be read from its start.
std::vector<CString> LookupTexts(CEnumRowset& lookup)
{
    std::vector<CString> texts;
    try {
        // A description may fill its buffer without a closing zero, so its length is bounded by
        // the size of the buffer.
        for (HRESULT hr = lookup.MoveFirst(); hr == S_OK && lookup.m_hRow != DB_NULL_HROW; hr = lookup.MoveNext())
            texts.emplace_back(std::string_view(lookup.m_szDescription,
                                                strnlen(lookup.m_szDescription, sizeof lookup.m_szDescription)));
    } catch (CException* e) {
        e->Delete();
    }
    return texts;
}

// The width an operation column needs for the longest of the operations.
int OperationWidth(CFilterGridWnd& page, const CGXStyle& operations)
{
    const CGXStyle shown = page.LookupStyleRowCol(1, kOpCol);
    CClientDC dc(&page);
    CFont* old = dc.SelectObject(GXGetStyleFont(shown, 100));
    int widest = 0;
    for (const CString& text : CGXComboBox::Choices(operations))
        widest = std::max<int>(widest, dc.GetTextExtent(text).cx);
    // The style's font is selected out before the DC goes, since a GDI object should not stay
    // selected in a DC.
    dc.SelectObject(old);
    // The cell face keeps two pixels a side, the list's button is 16 wide
    // and the column's grid line takes its last pixel.
    constexpr int kFaceMargins = 2 * 2;
    constexpr int kButton = 16;
    constexpr int kGridLine = 1;
    // A longest text of 100 pixels gives 100 + 4 + 16 + 1 = 121.
    return widest + kFaceMargins + kButton + kGridLine;
}

// SetupRow treats a type missing here as text unless its own table lists it.
bool IsNumericType(WORD type)
{
    switch (type) {
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DECIMAL:
    case DBTYPE_I1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_NUMERIC: return true;
    default: return false;
    }
}

} // namespace

// The pages.

CFilterGridWnd::CFilterGridWnd(CFilterDlg* dlg) : m_pDlg(dlg) {}

CFilterGridWnd::~CFilterGridWnd() = default;

// Swallows Return, so that neither the grid nor the dialog's default button acts on it while a
// condition is being entered.
BOOL CFilterGridWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        return TRUE;
    return CBaseGrid::PreTranslateMessage(msg);
}

void CFilterGridWnd::OnGridInitialUpdate()
{
    CBaseGrid::OnGridInitialUpdate();
    OnInitialUpdate();
}

// Uses the dialog's m_styleField, so a page should be added only after OnInitDialog has set that
// style. The single row is the empty one for the user to fill.
void CFilterGridWnd::OnInitialUpdate()
{
    SetColCount(3);
    SetValueRange(CGXRange(0, kFieldCol), LoadText(IDS_FILTER_FIELD));
    SetValueRange(CGXRange(0, kOpCol), LoadText(IDS_FILTER_OPERATION));
    SetValueRange(CGXRange(0, kValueCol), LoadText(IDS_FILTER_VALUE));
    SetStyleRange(CGXRange().SetCols(kFieldCol), m_pDlg->m_styleField);
    SetRowCount(1);
    SetCurrentCell(1, kFieldCol);
}

void CFilterGridWnd::OnModifyCell(ROWCOL row, ROWCOL col)
{
    CBaseGrid::OnModifyCell(row, col);
    OnFieldSelChange(row, col);
}

BOOL CFilterGridWnd::OnEndEditing(ROWCOL row, ROWCOL col) { return OnEndFieldEdit(row, col); }

// Runs while the field is still being chosen, so the operation and value cells change at once and
// not only when the field cell is left.
void CFilterGridWnd::OnFieldSelChange(ROWCOL row, ROWCOL col)
{
    if (col != kFieldCol)
        return;
    // What the cell's control shows now, before the edit is stored.
    CString text;
    CGXControl* control = GetEditingControl();
    if (!control || !control->GetCurrentText(text))
        text = GetValueRowCol(row, col);
    SetupRow(row, kFieldCol, GetFieldFromDescription(text));
}

// Opens a further row once the last row has a field; leaving any other cell adds nothing.
BOOL CFilterGridWnd::OnEndFieldEdit(ROWCOL row, ROWCOL col)
{
    if (col == kFieldCol && row == GetRowCount() && !GetValueRowCol(row, kFieldCol).IsEmpty())
        AppendRow();
    return CBaseGrid::OnEndEditing(row, col);
}

// Rows after the first carry the AND label in column 0. A row added to the last page also adds a
// page behind it, which keeps a spare page at the end for StoreFilter to skip.
void CFilterGridWnd::AppendRow()
{
    const ROWCOL row = GetRowCount() + 1;
    SetRowCount(row);
    SetValueRange(CGXRange(row, 0), LoadText(IDS_FILTER_AND));
    if (m_pDlg->IsLastPage(this))
        m_pDlg->AddFilterPage();
}

// Gives the operation and value cells the styles for the field; gxCopy replaces what an earlier
// field left there. The operation styles carry Equal as their value, so this also resets the
// operation. A field below 1 changes nothing.
void CFilterGridWnd::SetupRow(ROWCOL row, ROWCOL col, short field)
{
    if (col != kFieldCol || field < 1)
        return;
    CFilterDlg& dlg = *m_pDlg;
    const CGXRange op(row, kOpCol), value(row, kValueCol);
    if (dlg.HasLookup(field)) {
        SetStyleRange(op, dlg.m_styleOpEqual, gxCopy);
        // HasLookup has just tested each link of this chain, so none is tested again.
        std::vector<CString> texts = LookupTexts(*dlg.m_pGrid->GetOLEDBParam()->GetEnumRowsets().GetAt(field));
        CGXStyle list = dlg.m_styleValueList;
        list.SetChoiceList(Joined(texts)).SetValue(texts.empty() ? CString() : texts.front());
        SetStyleRange(value, list, gxCopy);
        return;
    }
    // Removes the control an earlier field may have left, such as a date picker; numbers and text
    // keep this plain cell.
    SetStyleRange(value, CGXStyle(), gxCopy);
    const WORD type = dlg.FieldType(field);
    // The operation and, where the value is no plain text, the value cell
    // of each type; every other type is text.
    const struct {
        WORD type;
        const CGXStyle* op;
        const CGXStyle* value;
    } kinds[] = {
        {DBTYPE_DATE, &dlg.m_styleOpOrdered, &dlg.m_styleValueDateTime},
        {DBTYPE_DBTIMESTAMP, &dlg.m_styleOpOrdered, &dlg.m_styleValueDateTime},
        {DBTYPE_DBDATE, &dlg.m_styleOpOrdered, &dlg.m_styleValueDate},
        {DBTYPE_DBTIME, &dlg.m_styleOpOrdered, &dlg.m_styleValueTime},
        {DBTYPE_BOOL, &dlg.m_styleOpBool, &dlg.m_styleValueBool},
        {DBTYPE_BYTES, &dlg.m_styleOpEqual, &dlg.m_styleValueList},
    };
    if (IsNumericType(type)) {
        SetStyleRange(op, dlg.m_styleOpOrdered, gxCopy);
        return;
    }
    for (const auto& kind : kinds)
        if (kind.type == type) {
            SetStyleRange(op, *kind.op, gxCopy);
            SetStyleRange(value, *kind.value, gxCopy);
            return;
        }
    SetStyleRange(op, dlg.m_styleOpText, gxCopy);
}

// For a mixin the field is the column's position counted from 1, so the third column is field 3;
// of two equal descriptions the first is taken.
short CFilterGridWnd::GetFieldFromDescription(const CString& description)
{
    if (COLEMatrel* grid = m_pDlg->m_pGrid) {
        const int col = grid->FindColumnByDescription(description, -1);
        return grid->GetFieldFromCol(col < 0 ? GX_INVALID : static_cast<ROWCOL>(col));
    }
    const CGridColumnList& columns = m_pDlg->m_columns;
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        if (columns.GetAt(i).m_strDescription == description)
            return static_cast<short>(i + 1);
    return 0;
}

CString CFilterGridWnd::GetDescriptionFromField(short field)
{
    if (COLEMatrel* grid = m_pDlg->m_pGrid)
        return grid->GetColumnDescription(grid->GetColFromField(field));
    const CGridColumnList& columns = m_pDlg->m_columns;
    return field >= 1 && field <= columns.GetSize() ? columns.GetAt(field - 1).m_strDescription : CString();
}

// The dialog.

BEGIN_MESSAGE_MAP(CFilterDlg, CDialog)
ON_BN_CLICKED(IDC_FILTER_CLEAR, OnClearFilter)
ON_BN_CLICKED(IDC_FILTER_APPLY, OnApplyFilter)
END_MESSAGE_MAP()

CFilterDlg::CFilterDlg(COLEMatrel* grid, CFilterArray& filter, CWnd* parent)
    : CDialog(IDD_FILTER, parent), m_pGrid(grid), m_pFilter(&filter), m_pCompareOps(new CCompareOps)
{
}

CFilterDlg::CFilterDlg(NonOLEMatrelMixin* mixin, CFilterArray& filter, CWnd* parent)
    : CDialog(IDD_FILTER, parent), m_pFilter(&filter), m_pMixin(mixin), m_pCompareOps(new CAdoCompareOps)
{
    CGridColumnList columns = mixin->GetColumns();
    // The dialog keeps its own copy, as the local list ends with this constructor.
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        m_columns.Add(columns.ElementAt(i));
}

CFilterDlg::~CFilterDlg()
{
    DeleteGrids(0);
    delete m_pCompareOps;
}

void CFilterDlg::DoDataExchange(CDataExchange*) {}

CGXTabWnd* CFilterDlg::GetTabWnd() { return dynamic_cast<CGXTabWnd*>(GetDlgItem(IDC_FILTER_TABS)); }

// 0 stands for an unknown type; SetupRow finds no kind for it and offers the text operations.
WORD CFilterDlg::FieldType(short field)
{
    if (m_pGrid) {
        const DBCOLUMNINFO* info = m_pGrid->GetOLEDBParam() ? m_pGrid->GetOLEDBParam()->GetColumnInfo(field) : nullptr;
        return info ? info->wType : WORD{0};
    }
    return field >= 1 && field <= m_columns.GetSize() ? m_columns.GetAt(field - 1).m_wType : WORD{0};
}

// Lookups exist only with a grid. TRUE also tells callers that m_pGrid and its parameter object
// are set, and they use both without a further test.
BOOL CFilterDlg::HasLookup(short field)
{
    return m_pGrid && m_pGrid->GetOLEDBParam() && m_pGrid->GetOLEDBParam()->GetEnumRowsets().GetAt(field) != nullptr;
}

CString CFilterDlg::FieldChoices()
{
    std::vector<CString> texts;
    auto insert = [&texts](const CString& text) {
        auto at = texts.begin();
        // Keeps the texts sorted as they come in: B put into A, C stops at C and goes in before
        // it.
        while (at != texts.end() && Lower(*at, text))
            ++at;
        texts.insert(at, text);
    };
    if (m_pGrid) {
        COLEDBParam* param = m_pGrid->GetOLEDBParam();
        const ULONG count = param ? param->GetColumnCount() : 0;
        // With bookmarks, field 0 is the bookmark column and is not offered.
        for (ULONG field = param && param->HasBookmarks() ? 1 : 0; field < count; ++field) {
            const ROWCOL col = m_pGrid->GetColFromField(static_cast<short>(field));
            if (col == GX_INVALID || m_pGrid->IsSystemCol(col))
                continue;
            insert(m_pGrid->GetColumnDescription(col));
        }
    } else {
        for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
            insert(m_columns.GetAt(i).m_strDescription);
    }
    return Joined(texts);
}

// The choices keep the order of ops; skipEmpty drops the operators for which the table in use has
// no text.
CString CFilterDlg::OpChoices(std::initializer_list<DWORD> ops, bool skipEmpty)
{
    std::vector<CString> texts;
    for (DWORD op : ops) {
        CString text = m_pCompareOps->GetOpText(op);
        if (!skipEmpty || !text.IsEmpty())
            texts.push_back(text);
    }
    return Joined(texts);
}

// The styles are built before the first page is added, because AddFilterPage and SetupRow read
// them.
BOOL CFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    BeginWaitCursor();
    CString title = LoadText(IDS_FILTER_TITLE) + "  ";
    if (m_pGrid) {
        CWnd* gridWnd = m_pGrid->GridWnd();
        CWnd* frame = gridWnd && gridWnd->m_hWnd ? gridWnd->GetParent() : nullptr;
        CString name;
        if (frame)
            frame->GetWindowText(name);
        COLEMatrel::ExtractName(name);
        title += name;
    }
    SetWindowText(title);

    const CString equal = m_pCompareOps->GetOpText(2);
    m_styleField.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList(FieldChoices());
    m_styleOpEqual.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList(OpChoices({2, 7}, false)).SetValue(equal);
    m_styleOpBool.SetControl(GX_IDS_CTRL_EDIT).SetReadOnly(TRUE).SetValue(equal);
    m_styleOpOrdered.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST)
        .SetChoiceList(OpChoices({2, 7, 0, 1, 4, 3}, false))
        .SetValue(equal);
    CString text = OpChoices({2, 7, 0, 1, 4, 3}, false);
    // The newline is added only when words follow, or the list would end in an empty choice.
    if (CString words = OpChoices({5, 6, 9, 10}, true); !words.IsEmpty())
        text += "\n" + words;
    m_styleOpText.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList(text).SetValue(equal);
    // The cell holds the words True and False, which StoreFilter reads as the value. False is set
    // at the start so that an untouched box has a value too.
    m_styleValueBool.SetControl(GX_IDS_CTRL_CHECKBOX)
        .SetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED, "True")
        .SetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED, "False")
        .SetValue("False");
    m_styleValueList.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetValue("");
    m_styleValueDate.SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_DATEONLY, "1");
    m_styleValueTime.SetControl(GX_IDS_CTRL_DATETIME).SetUserAttribute(GX_IDS_UA_DATEONLY, "0");
    m_styleValueDateTime.SetControl(GX_IDS_CTRL_DATETIME)
        .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, GetDateTimeFormatString());

    if (m_pFilter->GetRowCount() > 0) {
        m_linkFilter.RemoveAll();
        int lastLinkRow = -1;
        for (int r = 0; r < m_pFilter->GetRowCount(); ++r) {
            AddFilterPage();
            CFilterGridWnd* page = m_pages.GetAt(m_pages.GetSize() - 1);
            ROWCOL row = 0;
            CFilterRow& alternative = m_pFilter->ElementAt(r);
            for (INT_PTR p = 0; p < alternative.GetSize(); ++p) {
                CFilterEntry& e = alternative.ElementAt(p);
                if (!e.IsUsed())
                    continue;
                if (e.m_bLink) {
                    // The first link condition of a row goes in by Or, the others by And. If rows
                    // 0 and 1 both link field 2, the second Or replaces the first condition
                    // instead of opening a row, so m_linkFilter keeps the single row that
                    // ApplyLinks asks for.
                    if (r != lastLinkRow)
                        m_linkFilter.Or(e);
                    else
                        m_linkFilter.And(e);
                    lastLinkRow = r;
                    continue;
                }
                ++row;
                // Each condition adds a row below itself: two conditions fill rows 1 and 2 and
                // leave row 3 empty. AppendRow is not used, since this page is the last one at
                // this moment and each call would add another page.
                page->SetRowCount(page->GetRowCount() + 1);
                page->SetValueRange(CGXRange(page->GetRowCount(), 0), LoadText(IDS_FILTER_AND));
                // Comes before the values are written, since its styles would put Equal over the
                // stored operation.
                page->SetupRow(row, kFieldCol, e.m_nField);
                page->SetValueRange(CGXRange(row, kFieldCol), page->GetDescriptionFromField(e.m_nField));
                page->SetValueRange(CGXRange(row, kOpCol), m_pCompareOps->GetOpText(e.m_dwCompareOp));
                CString value = e.m_strValue;
                // A lookup field stores a number and shows the text that belongs to it;
                // StoreFilter turns the text back into the number.
                if (HasLookup(e.m_nField))
                    value = m_pGrid->GetOLEDBParam()->GetEnumRowsets().FindText(
                        static_cast<DWORD>(std::atol(e.m_strValue.GetString())), e.m_nField);
                page->SetValueRange(CGXRange(row, kValueCol), ConvStrEngl2Intl(value));
            }
        }
    }
    // The spare page for a further alternative; with an empty filter it is the only page.
    AddFilterPage();
    UpdateData(FALSE);
    EndWaitCursor();
    return TRUE;
}

void CFilterDlg::AddFilterPage()
{
    CGXTabWnd* tabs = GetTabWnd();
    if (!tabs)
        return;
    // The unique_ptr deletes the page if AttachSheet fails. After release, m_pages holds it and
    // DeleteGrids must free it.
    auto page = std::make_unique<CFilterGridWnd>(this);
    const CString label = LoadText(m_pages.IsEmpty() ? IDS_FILTER_FIRSTPAGE : IDS_FILTER_ORPAGE);
    if (!tabs->AttachSheet(page.get(), label))
        return;
    CFilterGridWnd* added = page.release();
    m_pages.Add(added);
    // The page fills the tab window, which has not laid it out yet; its
    // vertical scroll bar and frame take their share.
    CRect client;
    tabs->GetClientRect(&client);
    const int width =
        client.Width() - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE) - added->GetColWidth(0);
    const int unit = width > 0 ? width / 5 : 0;
    // A tab window too narrow to divide leaves the column widths as they are.
    if (unit <= 0)
        return;
    // A fifth of the page cuts the longer operations in some fonts and
    // languages ("Doesn't begin with", "Ne tartalmazza"): the operation
    // column then takes what its longest text needs beside the list's
    // button, up to a third of the page, and Field and Value share the rest
    // alike.
    const int operation = std::min(std::max(unit, OperationWidth(*added, m_styleOpText)), width / 3);
    // With a width of 300, a fifth is 60 and the limit is 100: operations that need 90 get 90, and
    // Field and Value get 105 each.
    const int side = (width - operation) / 2;
    added->SetColWidth(kFieldCol, kFieldCol, side);
    added->SetColWidth(kOpCol, kOpCol, operation);
    added->SetColWidth(kValueCol, kValueCol, side);
}

BOOL CFilterDlg::IsLastPage(CFilterGridWnd* page)
{
    return !m_pages.IsEmpty() && m_pages.GetAt(m_pages.GetSize() - 1) == page;
}

// Rebuilds the caller's filter from the cells without the link conditions, so ApplyLinks must
// follow. The last page is the spare one and is skipped. Pages with a and b, then c, then the
// spare give And(a), And(b), Or(c); a page where no field is chosen adds no alternative.
void CFilterDlg::StoreFilter()
{
    m_pFilter->RemoveAll();
    for (INT_PTR p = 0; p + 1 < m_pages.GetSize(); ++p) {
        CFilterGridWnd* page = m_pages.GetAt(p);
        // A page's conditions form one alternative, however many of its
        // rows lie empty before the first one.
        bool first = p > 0;
        for (ROWCOL row = 1; row <= page->GetRowCount(); ++row) {
            const CString description = page->GetValueRowCol(row, kFieldCol);
            const short field = description.IsEmpty() ? short{-1} : page->GetFieldFromDescription(description);
            if (field < 0)
                continue;
            CString value;
            const CString shown = page->GetValueRowCol(row, kValueCol);
            if (HasLookup(field))
                value.Format("%d",
                             static_cast<int>(m_pGrid->GetOLEDBParam()->GetEnumRowsets().FindValue(field, shown)));
            else
                value = ConvStrIntl2Engl(shown);
            CFilterEntry e(field, m_pCompareOps->GetOpFromText(page->GetValueRowCol(row, kOpCol)), value, 0);
            if (first)
                m_pFilter->Or(e);
            else
                m_pFilter->And(e);
            first = false;
        }
    }
}

// Puts the link conditions into every alternative, since a row without them would let other
// records through; in an empty filter AndAll makes the first row. Nothing is added unless the
// conditions set aside form exactly one row.
void CFilterDlg::ApplyLinks()
{
    if (m_linkFilter.GetRowCount() != 1)
        return;
    CFilterRow& links = m_linkFilter.ElementAt(0);
    for (INT_PTR p = 0; p < links.GetSize(); ++p)
        if (links.ElementAt(p).m_bLink)
            m_pFilter->AndAll(links.ElementAt(p));
}

void CFilterDlg::OnOK()
{
    StoreFilter();
    // The grid applies what OK leaves; without the link conditions a
    // linked grid would show its master's other rows until the master moved.
    ApplyLinks();
    CDialog::OnOK();
}

// Stores the filter as OK does, but hands it over at once and leaves the dialog open.
void CFilterDlg::OnApplyFilter()
{
    BeginWaitCursor();
    StoreFilter();
    ApplyLinks();
    if (m_pGrid)
        m_pGrid->ApplyFilter(*m_pFilter);
    else if (m_pMixin)
        m_pMixin->SetFilter(*m_pFilter);
    EndWaitCursor();
}

void CFilterDlg::OnClearFilter() { ClearFilterPages(); }

// Empties the pages only. The filter itself changes when OK or Apply next stores them, and
// m_linkFilter is kept, so the link conditions come back then.
void CFilterDlg::ClearFilterPages()
{
    BeginWaitCursor();
    if (CGXTabWnd* tabs = GetTabWnd()) {
        tabs->ActivateSheet(0);
        while (tabs->GetSheetCount() > 1)
            tabs->RemoveTab(tabs->GetSheetCount() - 1);
    }
    // Runs after the tabs are removed, so that the tab window has let go of the pages destroyed
    // here.
    DeleteGrids(1);
    if (!m_pages.IsEmpty()) {
        CFilterGridWnd* first = m_pages.GetAt(0);
        first->SetRowCount(1);
        // Copying an empty style over the cells takes their values away too; the field list was
        // set for the whole column in OnInitialUpdate.
        first->SetStyleRange(CGXRange(1, kFieldCol, 1, kValueCol), CGXStyle(), gxCopy);
        first->SetCurrentCell(1, kFieldCol);
    }
    EndWaitCursor();
}

// from must be 0 or 1: a higher value would clear m_pages without deleting the pages before it. A
// page's window is destroyed while its object still exists to handle the messages this sends.
void CFilterDlg::DeleteGrids(short from)
{
    if (m_pages.IsEmpty())
        return;
    for (INT_PTR i = m_pages.GetSize() - 1; i >= from && i >= 0; --i) {
        CFilterGridWnd* page = m_pages.GetAt(i);
        if (page->m_hWnd)
            page->DestroyWindow();
        delete page;
    }
    if (from == 1)
        m_pages.SetSize(1);
    else
        m_pages.RemoveAll();
}
