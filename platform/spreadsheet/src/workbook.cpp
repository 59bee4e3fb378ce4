// Workbook and Worksheets.
#include "arguments.h"
#include "objects.h"

#include <spreadsheet/objectmodel.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace spreadsheet {

using namespace model;

namespace {

bool EndsWithXlsx(const std::string& path)
{
    // The length is tested first, since the subtraction would wrap for a path shorter than the
    // ending. "a.xls" does not pass, so SaveAs makes it "a.xls.xlsx".
    const std::string ending = ".xlsx";
    return path.size() >= ending.size() && SameName(path.substr(path.size() - ending.size()), ending);
}

} // namespace

const DispatchName* CWorkbook::GetDispatchNames()
{
    // The entry with a null name ends the table. InvokeById has to handle each identifier listed
    // here.
    static const DispatchName names[] = {
        {u"Worksheets", kWorksheets}, {u"SaveAs", kSaveAs}, {u"Application", kApplication}, {nullptr, 0}};
    return names;
}

HRESULT CWorkbook::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    // Tested before anything else, because a caller can keep this object after its workbook was
    // closed or the application ended.
    if (!Answers())
        return RPC_E_DISCONNECTED;
    switch (id) {
    case kWorksheets: {
        if (!IsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        CWorksheets* sheets = nullptr;
        if (HRESULT hr = Make(sheets); FAILED(hr))
            return hr;
        // The new object shares ownership of the application's state and the workbook, so both
        // stay in memory as long as a caller holds it. They must be set before the object is
        // handed out, as Answers reads them.
        sheets->running = running;
        sheets->workbook = workbook;
        return ReturnDispatch(sheets, result);
    }
    case kSaveAs: return IsMethod(flags) ? SaveAs(params) : DISP_E_MEMBERNOTFOUND;
    case kApplication: return IsGet(flags) ? GetApplication(result) : DISP_E_MEMBERNOTFOUND;
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

// SaveAs (file name, file format, password, write-reservation password,
// read-only recommended, backup, access mode, conflict resolution, add to
// recent files, text code page, text visual layout).
HRESULT CWorkbook::SaveAs(const DISPPARAMS& params)
{
    std::string path;
    // The file name is the one required argument; an empty one is refused like a missing one.
    if (!TextOf(Argument(params, 0), path) || path.empty())
        return DISP_E_TYPEMISMATCH;
    long format = kWorkbookNormal;
    // An omitted format leaves the default in place, while one that is given but is no number is
    // an error.
    if (const VARIANT* given = Argument(params, 1); !Omitted(given) && !LongOf(given, format))
        return DISP_E_TYPEMISMATCH;
    // Both accepted formats lead to the same .xlsx output; the argument is checked and then has no
    // further effect.
    if (format != kWorkbookNormal && format != kOpenXmlWorkbook)
        return Fail(E_INVALIDARG, "Workbooks are saved in the .xlsx format only.");
    // A password that cannot be kept is refused rather than dropped.
    for (UINT i : {2u, 3u}) {
        // Arguments 2 and 3 are the two passwords. An omitted or empty one passes. The arguments
        // from index 4 on are not read at all.
        std::string password;
        if (TextOf(Argument(params, i), password) && !password.empty())
            return Fail(E_INVALIDARG, "Workbooks are saved without passwords only.");
    }
    // What is written is .xlsx, and the file's name says so.
    if (!EndsWithXlsx(path))
        path += ".xlsx";
    // The overload with an error code reports a bad path here instead of throwing out of a COM
    // method. A relative name such as "report.xlsx" is resolved against the process's current
    // directory.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error)
        return Fail(E_INVALIDARG, "\"" + path + "\" is no file name.");
    // Workbooks are told apart by file name without the folder, so saving as "Book1.xlsx" is
    // refused while another open workbook has that name, even from a different folder. Saving a
    // workbook again under its own name is allowed.
    const std::string name = full.filename().string();
    if (std::shared_ptr<Workbook> other = running->FindWorkbook(name); other && other != workbook)
        return Fail(E_FAIL, "A workbook named \"" + name + "\" is already open.");
    // Write takes the path from the workbook, so the new file must be set before writing. The old
    // path and name are kept to be put back on failure, which leaves the workbook tied to the file
    // it had before. Success also clears the dirty flag and any error left from an earlier timed
    // write.
    const std::string oldPath = workbook->Path(), oldName = workbook->Name();
    workbook->SetFile(full.string(), name);
    if (std::string failure = running->Write(*workbook); !failure.empty()) {
        workbook->SetFile(oldPath, oldName);
        return Fail(E_FAIL, failure);
    }
    return S_OK;
}

const DispatchName* CWorksheets::GetDispatchNames()
{
    static const DispatchName names[] = {
        {u"Item", kItem}, {u"Add", kAdd}, {u"Application", kApplication}, {nullptr, 0}};
    return names;
}

HRESULT CWorksheets::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    if (!Answers())
        return RPC_E_DISCONNECTED;
    switch (id) {
    case kItem: {
        if (!IsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        const VARIANT* which = Argument(params, 0);
        std::vector<std::shared_ptr<Sheet>>& sheets = workbook->Sheets();
        std::shared_ptr<Sheet> sheet;
        long index = 0;
        std::string name;
        // A number is a position counted from 1: with three sheets, 1 gives sheets[0] and 3 gives
        // sheets[2], while 0 and 4 leave sheet null and end as a bad index. Only what is no number
        // is tried as a name.
        if (LongOf(which, index)) {
            if (index >= 1 && index <= static_cast<long>(sheets.size()))
                sheet = sheets[index - 1];
        } else if (TextOf(which, name)) {
            sheet = workbook->FindSheet(name);
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        if (!sheet)
            return Fail(DISP_E_BADINDEX, "Subscript out of range.");
        CWorksheet* object = nullptr;
        if (HRESULT hr = CWorksheet::Make(running, workbook, sheet, object); FAILED(hr))
            return hr;
        return ReturnDispatch(object, result);
    }
    case kAdd: return IsMethod(flags) ? Add(params, result) : DISP_E_MEMBERNOTFOUND;
    case kApplication: return IsGet(flags) ? GetApplication(result) : DISP_E_MEMBERNOTFOUND;
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

std::shared_ptr<Sheet> CWorksheets::SheetOf(const VARIANT* value) const
{
    // VT_DISPATCH may be read through punkVal too, since IDispatch derives from IUnknown and both
    // pointers share the variant's union.
    if (!value || (value->vt != VT_DISPATCH && value->vt != VT_UNKNOWN) || !value->punkVal)
        return nullptr;
    CComPtr<ISheetNode> node;
    // Fails for any object that is no worksheet of this server. On success CComPtr owns the
    // reference and releases it on every way out.
    if (FAILED(value->punkVal->QueryInterface(IID_ISheetNode, reinterpret_cast<void**>(&node.p))))
        return nullptr;
    // Comparing addresses turns the raw pointer back into the shared_ptr that owns the sheet, and
    // turns away sheets of other workbooks.
    for (const std::shared_ptr<Sheet>& sheet : workbook->Sheets())
        if (sheet.get() == node->GetSheet())
            return sheet;
    return nullptr;
}

// Add (before, after, count, type): new sheets go before the one given,
// after the one given, or else before the active sheet; the last one made
// becomes the active sheet and is the answer.
HRESULT CWorksheets::Add(const DISPPARAMS& params, VARIANT* result)
{
    const VARIANT* before = Argument(params, 0);
    const VARIANT* after = Argument(params, 1);
    long count = 1, type = kWorksheetType;
    if (const VARIANT* given = Argument(params, 2); !Omitted(given) && !LongOf(given, count))
        return DISP_E_TYPEMISMATCH;
    if (const VARIANT* given = Argument(params, 3); !Omitted(given) && !LongOf(given, type))
        return DISP_E_TYPEMISMATCH;
    if (type != kWorksheetType)
        return Fail(E_INVALIDARG, "Only worksheets can be added.");
    // All arguments are checked before the first sheet is made, so a refused call leaves the
    // workbook as it was.
    if (count < 1 || count > 255)
        return Fail(E_INVALIDARG, "From 1 to 255 sheets can be added at once.");
    std::vector<std::shared_ptr<Sheet>>& sheets = workbook->Sheets();
    // The active index is limited to the number of sheets, so that the insertion point is at worst
    // the end.
    size_t at = std::min(workbook->active, sheets.size());
    if (!Omitted(before) || !Omitted(after)) {
        // When both are given, the sheet to insert before wins and the other is ignored.
        std::shared_ptr<Sheet> anchor = SheetOf(Omitted(before) ? after : before);
        if (!anchor)
            return Fail(E_INVALIDARG, "The sheet to add beside is none of this workbook's.");
        // The anchor came from this same vector by SheetOf, so find always hits. To go after it,
        // the position moves one on, which for the last sheet is the end.
        at = static_cast<size_t>(std::find(sheets.begin(), sheets.end(), anchor) - sheets.begin());
        if (Omitted(before))
            ++at;
    }
    std::shared_ptr<Sheet> made;
    // Each sheet goes in at the same position and pushes the earlier ones right. Adding three at
    // index 1 leaves the third at 1, the second at 2 and the first at 3. So the last one made sits
    // at "at", which is why that index becomes the active one below.
    for (long i = 0; i < count; ++i) {
        made = std::make_shared<Sheet>(workbook->NextSheetName());
        sheets.insert(sheets.begin() + static_cast<std::ptrdiff_t>(at), made);
    }
    workbook->active = at;
    running->Changed(*workbook);
    CWorksheet* object = nullptr;
    // By now the sheets are in the workbook and the write is scheduled; a failure to make the
    // object does not take them out again.
    if (HRESULT hr = CWorksheet::Make(running, workbook, made, object); FAILED(hr))
        return hr;
    return ReturnDispatch(object, result);
}

} // namespace spreadsheet
