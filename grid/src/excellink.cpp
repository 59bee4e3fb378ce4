/*
 * Mirrors a grid into an Excel worksheet through OLE automation. Link connects to Excel, opens the
 * application's workbook, finds or adds the sheet named after the grid and writes the shown rows;
 * WriteRow, InsertRow and RemoveRow then carry single changes over. A call that returns an object
 * leaves it in m_pDispatch, and Take usually moves it on to a driver. The link deletes itself when
 * linking fails or the sheet no longer answers, so after FALSE from Link or a row call it must not
 * be touched.
 */
#include <matrel/excellink.h>

#include <algorithm>
#include <com/running.h>
#include <filesystem>
#include <matrel/matrel.h>
#include <matrel/resource.h>
#include <mfc/app.h>
#include <mfc/services.h>
#include <spreadsheet/objectmodel.h>
#include <system_error>
#include <win32/module.h>
#include <win32/paths.h>

namespace {

using namespace spreadsheet::model;

constexpr char kProgId[] = "Excel.Application";
constexpr int kMaxSheetName = 31;

// The spreadsheet saves what it writes, .xlsx, under a name that says so.
constexpr char kWorkbookExtension[] = ".xlsx";

// Names the workbook file and is also the key by which Open looks for that workbook among the open
// ones, so both uses must get the same text.
CString ApplicationName()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName)
        return app->m_pszAppName;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).filename().string().c_str();
}

// The parameter list of a call, in the form the driver takes.
const BYTE* Params(const char* list) { return reinterpret_cast<const BYTE*>(list); }

// A variant argument as the driver reads it.
const VARIANT* Arg(const COleVariant& value) { return &value; }

// The dispatch a call left in the scratch slot, taken over by a driver.
void Take(LPDISPATCH& slot, COleDispatchDriver& driver)
{
    // AttachDispatch takes over the reference without adding one. Clearing the slot keeps the
    // destructor from releasing it a second time.
    driver.AttachDispatch(slot);
    slot = nullptr;
}

// A one-row array of variants, as many as count, for a range's value.
struct RowArray {
    // Places never filled by Put stay empty variants. The COleVariant member owns the array and
    // frees it, also when a later call throws.
    explicit RowArray(long count)
    {
        value.vt = VT_ARRAY | VT_VARIANT;
        value.parray = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(count));
        if (!value.parray)
            AfxThrowOleException(E_OUTOFMEMORY);
    }
    void Put(long at, const CString& text)
    {
        COleVariant cell(text);
        LONG index = at;
        if (HRESULT hr = SafeArrayPutElement(value.parray, &index, &cell); FAILED(hr))
            AfxThrowOleException(hr);
    }
    COleVariant value;
};

} // namespace

// An error variant with DISP_E_PARAMNOTFOUND is automation's way of saying that an optional
// argument was left out.
CExcelLink::CExcelLink(COLEMatrel* grid) : m_pGrid(grid), m_vOptional(static_cast<LONG>(DISP_E_PARAMNOTFOUND), VT_ERROR)
{
}

CExcelLink::~CExcelLink()
{
    m_Sheet.ReleaseDispatch();
    if (m_pDispatch)
        m_pDispatch->Release();
    m_pApplication.reset();
    if (m_pGrid && m_pGrid->m_pExcelLink == this)
        m_pGrid->m_pExcelLink = nullptr;
}

// Column number, counted from 1, to letters, last letter first. 28 gives B from 27 % 26 = 1 and
// leaves 27 / 26 = 1, which puts A in front: AB. Taking one off first is what makes 26 come out as
// Z; 0 gives an empty text.
CString CExcelLink::ColumnLetters(long n)
{
    CString letters;
    for (; n > 0; n = (n - 1) / 26)
        letters.Insert(0, static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Excel refuses these characters in a sheet name, and names longer than 31. Open searches by the
// same altered name, so a sheet made earlier is found again.
CString CExcelLink::SheetName(const CString& gridName)
{
    CString name = gridName;
    for (const char c : {':', '/', '\\', '?', '*'})
        name.Replace(c, ' ');
    return name.Left(kMaxSheetName);
}

CString CExcelLink::WorkbookBase()
{
    // The program's own directory is not the user's to write; the user's
    // data directory is.
    const std::string dir = win32::UserRootDir();
    win32::EnsurePrivateDirectory(dir);
    return CString(dir.c_str()) + "/" + ApplicationName();
}

// The object must come from new, since each failure path deletes it. Errors while writing rows are
// reported inside WriteAll and still leave the link standing.
BOOL CExcelLink::Link()
{
    try {
        if (!Open()) {
            m_pApplication.reset();
            delete this;
            return FALSE;
        }
        WriteAll();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        delete this;
        return FALSE;
    }
}

// Prefers an Excel that is already running and starts one only if none is registered as active.
// The reference from QueryInterface passes to the driver, while the one from GetActiveObject is
// released here.
BOOL CExcelLink::Connect()
{
    m_pApplication = std::make_unique<COleDispatchDriver>();
    CLSID clsid{};
    IUnknown* running = nullptr;
    bool connected = false;
    if (SUCCEEDED(CLSIDFromProgID(u"Excel.Application", &clsid)) &&
        SUCCEEDED(GetActiveObject(clsid, nullptr, &running))) {
        LPDISPATCH dispatch = nullptr;
        connected = SUCCEEDED(running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
        running->Release();
        if (connected)
            m_pApplication->AttachDispatch(dispatch);
    } else {
        connected = m_pApplication->CreateDispatch(kProgId);
    }
    if (!connected)
        AfxMessageBox(IDS_EXCEL_CANNOT_CREATE, MB_OK);
    return connected;
}

BOOL CExcelLink::Open()
{
    if (!Connect())
        return FALSE;
    try {
        m_pApplication->SetProperty(kVisible, VT_BOOL, TRUE);
        m_pApplication->SetProperty(kScreenUpdating, VT_BOOL, TRUE);
        COleDispatchDriver workbooks, workbook, worksheets, sheet;
        m_pApplication->GetProperty(kWorkbooks, VT_DISPATCH, &m_pDispatch);
        Take(m_pDispatch, workbooks);
        LONG count = 0;
        workbooks.GetProperty(kCount, VT_I4, &count);
        if (count == 0) {
            OpenWorkbook(workbooks, workbook);
        } else {
            // Asking for a workbook by a name that isn't open throws; that is the normal sign to
            // open or create it, not an error to report. The sheet lookup below works the same
            // way.
            try {
                const COleVariant name(ApplicationName() + kWorkbookExtension);
                workbooks.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &m_pDispatch, Params(VTS_VARIANT),
                                       Arg(name));
                Take(m_pDispatch, workbook);
            } catch (CException* e) {
                e->Delete();
                OpenWorkbook(workbooks, workbook);
            }
        }
        workbook.GetProperty(kWorksheets, VT_DISPATCH, &m_pDispatch);
        Take(m_pDispatch, worksheets);
        const CString sheetName = SheetName(m_pGrid->GetMyName());
        try {
            const COleVariant name(sheetName);
            worksheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &m_pDispatch, Params(VTS_VARIANT),
                                    Arg(name));
            Take(m_pDispatch, sheet);
        } catch (CException* e) {
            e->Delete();
            const COleVariant one(static_cast<short>(1));
            worksheets.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &m_pDispatch,
                                    Params(VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT), Arg(m_vOptional),
                                    Arg(m_vOptional), Arg(one), Arg(m_vOptional));
            Take(m_pDispatch, sheet);
            sheet.SetProperty(kName, VT_BSTR, sheetName.GetString());
        }
        // The assignment adds a reference of its own, so the sheet stays held when the local
        // driver goes.
        m_Sheet = sheet;
        return TRUE;
    } catch (CException* e) {
        e->ReportError(MB_OK);
        e->Delete();
        return FALSE;
    }
}

// Opens the file if it exists, else creates a one-sheet workbook and saves it. The new sheet is
// given the grid's name at once, so that Open's lookup finds it and adds no second sheet.
void CExcelLink::OpenWorkbook(COleDispatchDriver& workbooks, COleDispatchDriver& workbook)
{
    m_pApplication->SetProperty(kSheetsInNewWorkbook, VT_I4, LONG{1});
    const CString base = WorkbookBase();
    const CString file = base + kWorkbookExtension;
    std::error_code error;
    if (std::filesystem::exists(file.GetString(), error)) {
        workbooks.InvokeHelper(kOpen, DISPATCH_METHOD, VT_DISPATCH, &m_pDispatch, Params(VTS_BSTR), file.GetString());
        Take(m_pDispatch, workbook);
        return;
    }
    const COleVariant templateArg(LONG{1});
    workbooks.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &m_pDispatch, Params(VTS_VARIANT), Arg(templateArg));
    Take(m_pDispatch, workbook);
    COleDispatchDriver worksheets;
    workbook.GetProperty(kWorksheets, VT_DISPATCH, &m_pDispatch);
    Take(m_pDispatch, worksheets);
    const COleVariant first(LONG{1});
    worksheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &m_pDispatch, Params(VTS_VARIANT), Arg(first));
    Take(m_pDispatch, m_Sheet);
    m_Sheet.SetProperty(kName, VT_BSTR, SheetName(m_pGrid->GetMyName()).GetString());
    const COleVariant fileName(base), format(kWorkbookNormal), noPassword(""), no(static_cast<short>(FALSE), VT_BOOL),
        accessMode(LONG{1}), conflict(static_cast<short>(2));
    // Arguments go by position, and the eleven type marks must match the eleven values, because
    // the driver reads a variable argument list by them. A mark too many would make it read past
    // the last value.
    workbook.InvokeHelper(kSaveAs, DISPATCH_METHOD, VT_EMPTY, nullptr,
                          Params(VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
                                     VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT),
                          Arg(fileName), Arg(format), Arg(noPassword), Arg(noPassword), Arg(no), Arg(no),
                          Arg(accessMode), Arg(conflict), Arg(no), Arg(m_vOptional), Arg(m_vOptional));
}

// Probes the sheet with a cheap property call. The object returned is not needed, so its reference
// is released by hand. On failure the link is deleted here, and callers have to return without
// reading a member.
BOOL CExcelLink::IsSheetAlive()
{
    try {
        m_Sheet.GetProperty(kApplication, VT_DISPATCH, &m_pDispatch);
        if (m_pDispatch)
            m_pDispatch->Release();
        m_pDispatch = nullptr;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        m_Sheet.ReleaseDispatch();
        delete this;
        return FALSE;
    }
}

// Sends the row as one array in a single call. Hidden columns are skipped and the rest close up:
// with column 2 of 4 hidden and a count of 3, columns 1, 3 and 4 land in A, B and C. If the
// visible columns run out, the remaining cells are sent empty.
void CExcelLink::PutRow(ROWCOL row, long sheetRow, long count)
{
    if (count <= 0)
        return;
    RowArray cells(count);
    const ROWCOL cols = m_pGrid->GetColCount();
    ROWCOL col = 1;
    for (long place = 0; place < count; ++place, ++col) {
        while (col <= cols && m_pGrid->IsColHidden(col))
            ++col;
        if (col > cols)
            break;
        cells.Put(place, m_pGrid->GetValue(row, col));
    }
    COleDispatchDriver range;
    SheetRowRange(sheetRow, count, range);
    range.SetProperty(kValue, VT_VARIANT, Arg(cells.value));
}

// Row 5 with 28 cells is A5 to AB5. The count is raised to at least 1 because column 0 has no
// letters.
void CExcelLink::SheetRowRange(long sheetRow, long count, COleDispatchDriver& range)
{
    CString first, last;
    first.Format("A%ld", sheetRow);
    last.Format("%s%ld", ColumnLetters(std::max(count, 1L)).GetString(), sheetRow);
    const COleVariant from(first), to(last);
    m_Sheet.InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &m_pDispatch, Params(VTS_VARIANT VTS_VARIANT),
                         Arg(from), Arg(to));
    Take(m_pDispatch, range);
}

BOOL CExcelLink::WriteAll()
{
    try {
        // Clears the earlier contents first, since a shorter table would leave old rows below it.
        // If this fails the user is told and the rows are written all the same.
        COleDispatchDriver used;
        m_Sheet.GetProperty(kUsedRange, VT_DISPATCH, &m_pDispatch);
        Take(m_pDispatch, used);
        used.InvokeHelper(kDelete, DISPATCH_METHOD, VT_EMPTY, nullptr, Params(VTS_I2), kShiftUp);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_EXCEL_LINK_FAILED, MB_OK | MB_ICONINFORMATION);
    }
    try {
        const ROWCOL rows = m_pGrid->GetRowCount();
        // Fixed here for the life of the link: the row methods use this width until the next full
        // write.
        m_nCols = static_cast<LONG>(m_pGrid->GetVisibleColCount());
        const LONG sheetRows = static_cast<LONG>(m_pGrid->GetVisibleRowCount()) + 1;
        m_nRows = 0;
        ROWCOL row = 0;
        // s counts sheet rows and row counts grid rows, starting with the headings in row 0. With
        // grid row 2 hidden, sheet rows 1, 2 and 3 take grid rows 0, 1 and 3. m_nRows follows each
        // written row, so after an error it tells how far the write came.
        for (LONG s = 1; s <= sheetRows; ++s, ++row) {
            while (row <= rows && m_pGrid->IsRowHidden(row))
                ++row;
            // Fewer rows are shown than counted when the last one is hidden.
            if (row > rows)
                break;
            PutRow(row, s, m_nCols);
            m_nRows = s;
        }
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_EXCEL_LINK_FAILED, MB_OK | MB_ICONINFORMATION);
    }
    return TRUE;
}

// A row the sheet refuses costs the link nothing: the user is told, as for
// the full write, and the next change is written again.
BOOL CExcelLink::WriteRow(ROWCOL row)
{
    if (!IsSheetAlive())
        return FALSE;
    try {
        PutRow(row, static_cast<long>(row) + 1, m_nCols);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_EXCEL_LINK_FAILED, MB_OK | MB_ICONINFORMATION);
    }
    return TRUE;
}

// Shifts only the link's own columns down: for row 3 and three columns, A4 to C4 open up, and
// cells further right stay put.
BOOL CExcelLink::InsertRow(ROWCOL row)
{
    if (!IsSheetAlive())
        return FALSE;
    try {
        COleDispatchDriver range;
        SheetRowRange(static_cast<long>(row) + 1, m_nCols, range);
        range.InvokeHelper(kInsert, DISPATCH_METHOD, VT_EMPTY, nullptr, Params(VTS_I2), kShiftDown);
        ++m_nRows;
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_EXCEL_LINK_FAILED, MB_OK | MB_ICONINFORMATION);
        // Without the new gap, writing would overwrite the row that stands there, so the write is
        // skipped.
        return TRUE;
    }
    // WriteRow probes the sheet again and may delete the link, so its answer is passed on with
    // nothing after it.
    return WriteRow(row);
}

// Needs only the row's number and reads nothing from the grid. The count drops only once the sheet
// has deleted the cells.
BOOL CExcelLink::RemoveRow(ROWCOL row)
{
    if (!IsSheetAlive())
        return FALSE;
    try {
        COleDispatchDriver range;
        SheetRowRange(static_cast<long>(row) + 1, m_nCols, range);
        range.InvokeHelper(kDelete, DISPATCH_METHOD, VT_EMPTY, nullptr, Params(VTS_I2), kShiftUp);
        --m_nRows;
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_EXCEL_LINK_FAILED, MB_OK | MB_ICONINFORMATION);
    }
    return TRUE;
}
