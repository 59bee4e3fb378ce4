// Application and Workbooks.
#include "arguments.h"
#include "objects.h"

#include <spreadsheet/objectmodel.h>

#include <com/running.h>
#include <filesystem>
#include <system_error>

namespace spreadsheet {

using namespace model;

// Creates the state that the application shares with the automation objects it hands out. The
// pointer back to the application is a bare one and holds no reference, so FinalRelease has to
// clear it.
HRESULT CApplication::FinalConstruct()
{
    running_ = std::make_shared<Running>();
    running_->application = this;
    // Those who look for a running spreadsheet find this one while it lives.
    RegisterActiveObject(static_cast<IDispatch*>(this), CLSID_SpreadsheetApplication, ACTIVEOBJECT_WEAK, &cookie_);
    return S_OK;
}

// Objects that programs still hold share running_ and can outlive the application, so the back
// pointer is cleared and the state ended here. After Quit this calls End a second time, but the
// cookie is already 0 and is not revoked twice.
void CApplication::FinalRelease()
{
    if (cookie_)
        RevokeActiveObject(cookie_, nullptr);
    cookie_ = 0;
    running_->application = nullptr;
    running_->End();
}

const DispatchName* CApplication::GetDispatchNames()
{
    static const DispatchName names[] = {
        {u"Workbooks", kWorkbooks},           {u"Visible", kVisible},
        {u"ScreenUpdating", kScreenUpdating}, {u"SheetsInNewWorkbook", kSheetsInNewWorkbook},
        {u"Application", kApplication},       {nullptr, 0}};
    return names;
}

// Once the state has ended, calls are refused before the identifier is looked at. Visible and
// ScreenUpdating answer puts only; reading them gives DISP_E_MEMBERNOTFOUND.
HRESULT CApplication::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    if (running_->Ended())
        return RPC_E_DISCONNECTED;
    bool flag = false;
    switch (id) {
    case kWorkbooks: {
        if (!IsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        CWorkbooks* books = nullptr;
        if (HRESULT hr = CNode<CWorkbooks>::Make(books); FAILED(hr))
            return hr;
        // Each get makes a fresh CWorkbooks, but they share one state and so see the same list of
        // workbooks.
        books->running = running_;
        return ReturnDispatch(books, result);
    }
    case kApplication: return IsGet(flags) ? ReturnDispatch(this, result) : DISP_E_MEMBERNOTFOUND;
    case kVisible:
    case kScreenUpdating:
        if (!IsPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        if (!BoolOf(PutValue(params), flag))
            return DISP_E_TYPEMISMATCH;
        if (id == kVisible) {
            running_->visible = flag;
            KeepRunning(flag);
        } else {
            running_->screenUpdating = flag;
        }
        return S_OK;
    case kSheetsInNewWorkbook: {
        if (!IsPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        long count = 0;
        if (!LongOf(PutValue(params), count))
            return DISP_E_TYPEMISMATCH;
        // Add loops up to this count, so the bounds are checked before it is stored: 0 and 256 are
        // refused and the old count stays.
        if (count < 1 || count > 255)
            return Fail(E_INVALIDARG, "A new workbook has from 1 to 255 sheets.");
        running_->sheetsInNewWorkbook = count;
        return S_OK;
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

// Holds at most one reference of the application on itself: putting Visible to true takes it,
// putting it to false or quitting gives it back. Without kept_, putting true twice would take two
// references and the single release would leave one behind.
void CApplication::KeepRunning(bool keep)
{
    if (keep == kept_)
        return;
    // Set before the release, since Release may destroy the object and this field with it.
    kept_ = keep;
    IDispatch* self = this;
    if (keep)
        self->AddRef();
    else
        self->Release();
}

HRESULT CApplication::CloseWorkbook(BSTR name)
{
    if (running_->Ended())
        return RPC_E_DISCONNECTED;
    std::string text;
    VARIANT given{};
    // The variant only borrows the caller's string and is never cleared here; clearing it would
    // free a BSTR the caller owns.
    given.vt = VT_BSTR;
    given.bstrVal = name;
    std::shared_ptr<Workbook> book = TextOf(&given, text) ? running_->FindWorkbook(text) : nullptr;
    if (!book)
        return E_INVALIDARG;
    running_->Close(book);
    return S_OK;
}

// Quitting again succeeds and does nothing. The cookie is zeroed before KeepRunning because the
// release there may run FinalRelease, which would otherwise revoke it again.
HRESULT CApplication::Quit()
{
    if (running_->Ended())
        return S_OK;
    running_->End();
    if (cookie_)
        RevokeActiveObject(cookie_, nullptr);
    cookie_ = 0;
    // The last thing: the application may go with this.
    KeepRunning(false);
    return S_OK;
}

const DispatchName* CWorkbooks::GetDispatchNames()
{
    static const DispatchName names[] = {
        {u"Count", kCount}, {u"Item", kItem}, {u"Add", kAdd}, {u"Open", kOpen}, {u"Application", kApplication},
        {nullptr, 0}};
    return names;
}

HRESULT CWorkbooks::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    if (!Answers())
        return RPC_E_DISCONNECTED;
    switch (id) {
    case kCount:
        if (!IsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        if (result) {
            VariantClear(result);
            result->vt = VT_I4;
            result->lVal = static_cast<LONG>(running->workbooks.size());
        }
        return S_OK;
    case kItem: return IsGet(flags) ? Item(Argument(params, 0), result) : DISP_E_MEMBERNOTFOUND;
    case kAdd: return IsMethod(flags) ? Add(Argument(params, 0), result) : DISP_E_MEMBERNOTFOUND;
    case kOpen: return IsMethod(flags) ? Open(Argument(params, 0), result) : DISP_E_MEMBERNOTFOUND;
    case kApplication: return IsGet(flags) ? GetApplication(result) : DISP_E_MEMBERNOTFOUND;
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

// Two calls for one workbook give two objects over the same data. The fields are filled before
// ReturnDispatch, which takes the first reference and, when no result is wanted, drops the object
// at once.
HRESULT CWorkbooks::Return(const std::shared_ptr<Workbook>& book, VARIANT* result)
{
    CWorkbook* object = nullptr;
    if (HRESULT hr = Make(object); FAILED(hr))
        return hr;
    object->running = running;
    object->workbook = book;
    return ReturnDispatch(object, result);
}

HRESULT CWorkbooks::Item(const VARIANT* which, VARIANT* result)
{
    long index = 0;
    std::string name;
    // The number is tried first because TextOf would also turn a numeric 2 into the name "2". With
    // two workbooks open, 1 and 2 are valid, while 0 and 3 are bad indexes.
    if (LongOf(which, index)) {
        if (index < 1 || index > static_cast<long>(running->workbooks.size()))
            return Fail(DISP_E_BADINDEX, "Subscript out of range.");
        return Return(running->workbooks[index - 1], result);
    }
    if (!TextOf(which, name))
        return DISP_E_TYPEMISMATCH;
    std::shared_ptr<Workbook> book = running->FindWorkbook(name);
    if (!book)
        return Fail(DISP_E_BADINDEX, "No workbook named \"" + name + "\" is open.");
    return Return(book, result);
}

HRESULT CWorkbooks::Add(const VARIANT* templateArg, VARIANT* result)
{
    long kind = 0;
    if (!Omitted(templateArg) && !LongOf(templateArg, kind))
        return Fail(E_INVALIDARG, "Workbooks are made from no template files here.");
    auto book = std::make_shared<Workbook>(running->NextBookName());
    // With sheetsInNewWorkbook at 3, an omitted argument gives Sheet1 to Sheet3 and kWorksheetType
    // gives one sheet. Other numbers act like an omitted argument.
    const long sheets = kind == kWorksheetType ? 1 : running->sheetsInNewWorkbook;
    for (long i = 0; i < sheets; ++i)
        book->Sheets().push_back(std::make_shared<Sheet>(book->NextSheetName()));
    running->workbooks.push_back(book);
    return Return(book, result);
}

HRESULT CWorkbooks::Open(const VARIANT* file, VARIANT* result)
{
    std::string path;
    if (!TextOf(file, path) || path.empty())
        return DISP_E_TYPEMISMATCH;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error || !std::filesystem::is_regular_file(full, error))
        return Fail(E_FAIL, "\"" + path + "\" could not be found.");
    const std::string name = full.filename().string();
    // The file name alone decides a clash: with /a/x.xlsx open, opening it again returns the same
    // workbook, while /b/x.xlsx fails.
    if (std::shared_ptr<Workbook> open = running->FindWorkbook(name)) {
        if (open->Path() == full.string())
            return Return(open, result);
        return Fail(E_FAIL, "A workbook named \"" + name + "\" is already open.");
    }
    // The file is not read: the workbook starts empty, and what the caller
    // writes into it replaces the file.
    auto book = std::make_shared<Workbook>(name);
    book->SetFile(full.string(), name);
    running->workbooks.push_back(book);
    return Return(book, result);
}

} // namespace spreadsheet
