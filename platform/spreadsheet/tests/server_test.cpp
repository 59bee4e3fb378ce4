// The spreadsheet server driven as programs drive it, by dispatch
// identifier through IDispatch, created by its ProgID from the registered
// module; what it writes is read back from the .xlsx file.
#include <com/atl.h>
#include <com/running.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <spreadsheet/objectmodel.h>
#include <spreadsheet/spreadsheet.h>
#include <vogtesting/com.h>
#include <vogtesting/temp_roots.h>
#include <vogtesting/wait.h>
#include <vogtesting/xlsx.h>
#include <win32/time.h>

namespace {

using namespace std::chrono_literals;
using vogtesting::ReadXlsx;
using Rows = std::vector<std::vector<std::string>>;

using namespace spreadsheet::model;

// Automation marks an optional argument that the caller left out by this error value. It still
// takes up its place in the list, so the arguments after it keep their positions.
CComVariant Omitted()
{
    CComVariant v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// CComVariant(1L) gives a VT_I4, so the tests hand the server integers of both widths.
CComVariant I2(short value)
{
    CComVariant v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

// One call; the failure's HRESULT and description are kept.
struct Call {
    // What the call itself returned: DISP_E_EXCEPTION when the object described its failure in the
    // EXCEPINFO.
    HRESULT hr = S_OK;
    // The failure the object reported inside DISP_E_EXCEPTION, else hr.
    HRESULT code = S_OK;
    std::string description;
    CComVariant result;
};

// Records the outcome without checking it, so that tests can expect failures; Get, Method and Put
// build on it and do check.
Call Invoke(IDispatch* target, DISPID id, WORD flags, std::initializer_list<CComVariant> args = {})
{
    Call call;
    // These are plain bitwise copies that own nothing. The strings, arrays and objects in them
    // belong to args, which outlives the call.
    std::vector<VARIANT> given(args.begin(), args.end());
    EXCEPINFO info{};
    call.hr =
        com::InvokeDispatch(target, id, flags, given.data(), static_cast<UINT>(given.size()), &call.result, &info);
    call.code = call.hr;
    if (call.hr == DISP_E_EXCEPTION) {
        call.code = info.scode;
        call.description = com::BstrToAnsi(info.bstrDescription);
        // The caller of IDispatch::Invoke owns the three strings, so they are freed here, after
        // the description has been copied. SysFreeString accepts null for those the object left
        // unset.
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
    return call;
}

// A failed call fails the test but lets it run on. The pointer returned is empty when the result
// is no object; otherwise it holds a reference of its own, since the one in call.result goes when
// this function returns.
CComPtr<IDispatch> Get(IDispatch* target, DISPID id, std::initializer_list<CComVariant> args = {})
{
    Call call = Invoke(target, id, DISPATCH_PROPERTYGET, args);
    EXPECT_EQ(call.hr, S_OK) << id << " " << call.description;
    return call.result.vt == VT_DISPATCH ? CComPtr<IDispatch>(call.result.pdispVal) : CComPtr<IDispatch>();
}

CComPtr<IDispatch> Method(IDispatch* target, DISPID id, std::initializer_list<CComVariant> args = {})
{
    Call call = Invoke(target, id, DISPATCH_METHOD, args);
    EXPECT_EQ(call.hr, S_OK) << id << " " << call.description;
    return call.result.vt == VT_DISPATCH ? CComPtr<IDispatch>(call.result.pdispVal) : CComPtr<IDispatch>();
}

// The new value is the call's only argument, so this suits properties without an index.
void Put(IDispatch* target, DISPID id, const CComVariant& value)
{
    Call call = Invoke(target, id, DISPATCH_PROPERTYPUT, {value});
    EXPECT_EQ(call.hr, S_OK) << id << " " << call.description;
}

// A row of texts as the one-dimensional array of variants that a range
// takes.
CComVariant Row(std::initializer_list<const char*> texts)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    LONG i = 0;
    for (const char* text : texts) {
        CComVariant cell(text);
        // Puts a copy of the variant into the array, so cell may be destroyed at the end of each
        // turn.
        SafeArrayPutElement(array, &i, &cell);
        ++i;
    }
    CComVariant value;
    value.vt = VT_ARRAY | VT_VARIANT;
    // The variant takes over the array and destroys it with itself, so there is no separate
    // SafeArrayDestroy.
    value.parray = array;
    return value;
}

// Gives each test an application created through the registered ProgID and a path in a temporary
// directory. The order of the fields matters: base is made from roots, and app, declared after
// com, lets go of its object before the COM scope ends.
class SpreadsheetServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(com.Ok());
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"Excel.Application", &clsid), S_OK);
        ASSERT_EQ(clsid, CLSID_SpreadsheetApplication);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app.p)),
                  S_OK);
    }
    void TearDown() override
    {
        // app is empty when SetUp stopped early or the test released it. Otherwise Quit ends the
        // application even if the test made it visible, which would keep it running. The result
        // goes unchecked because a test may have quit it already.
        if (app) {
            CComPtr<ISpreadsheetControl> control;
            app->QueryInterface(IID_ISpreadsheetControl, reinterpret_cast<void**>(&control.p));
            control->Quit();
        }
    }

    // A new workbook of one sheet named `sheet`, saved as `base` (.xlsx
    // added), with its first sheet; as the grid's link makes it.
    CComPtr<IDispatch> NewSavedWorkbook(const std::string& base, const char* sheetName, CComPtr<IDispatch>& sheet)
    {
        // Set before Add, so that the new workbook starts with one sheet and item 1 below is that
        // sheet.
        Put(app, kSheetsInNewWorkbook, CComVariant(1L));
        CComPtr<IDispatch> books = Get(app, kWorkbooks);
        CComPtr<IDispatch> book = Method(books, kAdd, {CComVariant(1L)});
        sheet = Get(Get(book, kWorksheets), kItem, {CComVariant(1L)});
        Put(sheet, kName, CComVariant(sheetName));
        Method(book, kSaveAs,
               {CComVariant(base.c_str()), I2(-4143), CComVariant(""), CComVariant(""), CComVariant(false),
                CComVariant(false), CComVariant(1L), I2(2), CComVariant(false), Omitted(), Omitted()});
        return book;
    }

    // Writes the texts into the row from column A on with a single put of the range's value, not
    // cell by cell.
    void PutRow(IDispatch* sheet, int row, std::initializer_list<const char*> texts)
    {
        // The last column's letter follows from the number of texts: three texts in row 2 give 'A'
        // + 2, so the range is A2 to C2. This holds for 1 to 26 texts.
        const std::string last = std::string(1, static_cast<char>('A' + texts.size() - 1)) + std::to_string(row);
        Put(Get(sheet, kRange, {CComVariant(("A" + std::to_string(row)).c_str()), CComVariant(last.c_str())}), kValue,
            Row(texts));
    }

    // Declared first and so destroyed last, after the application that writes into its directory
    // has been released.
    vogtesting::TempRoots roots;
    vogtesting::ComScope com{{SPREADSHEET_MODULE}};
    CComPtr<IDispatch> app;
    std::string base = roots.File("book");
};

TEST_F(SpreadsheetServer, SavesANewWorkbookAsXlsxUnderTheNameItGaveAndFindsItByThatName)
{
    Put(app, kVisible, CComVariant(true));
    Put(app, kScreenUpdating, CComVariant(true));
    CComPtr<IDispatch> sheet;
    CComPtr<IDispatch> book = NewSavedWorkbook(base, "Trades  A B", sheet);
    CComPtr<IDispatch> books = Get(app, kWorkbooks);
    EXPECT_EQ(Invoke(books, kCount, DISPATCH_PROPERTYGET).result.lVal, 1);
    // SaveAs was given the path without an extension, yet the workbook goes by the file name with
    // .xlsx added.
    EXPECT_TRUE(Get(books, kItem, {CComVariant("book.xlsx")}));
    // A second sheet goes before the active one.
    CComPtr<IDispatch> second = Method(Get(book, kWorksheets), kAdd, {Omitted(), Omitted(), I2(1), Omitted()});
    Put(second, kName, CComVariant("Orders"));
    // Sheet names are matched without regard to case.
    EXPECT_TRUE(Get(Get(book, kWorksheets), kItem, {CComVariant("orders")}));
    // IsEqualObject compares COM identity, so each object must lead back to the very application
    // that the test created.
    for (IDispatch* node : {app.p, books.p, book.p, sheet.p, second.p})
        EXPECT_TRUE(Get(node, kApplication).IsEqualObject(app));
    // The file still holds what SaveAs wrote. The later sheet "Orders" is a change whose write is
    // put off, and nothing has pumped messages since, so one sheet is expected.
    const std::vector<vogtesting::XlsxSheet> read = ReadXlsx(base + ".xlsx");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "Trades  A B");
}

TEST_F(SpreadsheetServer, WritesChangesAgainAtMostOnceASecondAndWhenItsLastReferenceGoes)
{
    // Starts the clock 500 ticks short of the highest 32-bit value, so the first Advance(1000)
    // carries a 32-bit tick count past zero to 499. The one-second wait has to come out right
    // across that wrap.
    win32::TestTickClock clock(0xFFFFFFFFull - 500);
    CComPtr<IDispatch> sheet;
    NewSavedWorkbook(base, "Sheet", sheet);
    const std::string file = base + ".xlsx";
    PutRow(sheet, 1, {"Firm", "Name", "Limit"});
    // The save a moment ago holds the next write back for a second.
    EXPECT_FALSE(vogtesting::PumpUntil([&] { return ReadXlsx(file)[0].rows.size() == 1; }, 100ms));
    clock.Advance(1000);
    // The write happens while messages are pumped, so moving the clock on is not enough by itself.
    ASSERT_TRUE(vogtesting::PumpUntil([&] { return ReadXlsx(file)[0].rows.size() == 1; }));
    PutRow(sheet, 2, {"A", "Alpha", "10"});
    PutRow(sheet, 3, {"B", "Beta", "20"});
    // Row 3 is opened shifting B down; then row 2 goes and the rest moves up.
    Method(Get(sheet, kRange, {CComVariant("A3"), CComVariant("C3")}), kInsert, {I2(-4121)});
    PutRow(sheet, 3, {"C", "Gamma", "30"});
    Method(Get(sheet, kRange, {CComVariant("A2"), CComVariant("C2")}), kDelete, {I2(-4162)});
    clock.Advance(1000);
    // Traced by rows: A is in 2 and B in 3; the insert moves B to 4 and C takes 3; deleting row 2
    // brings C up to 2 and B to 3.
    const Rows expected{{"Firm", "Name", "Limit"}, {"C", "Gamma", "30"}, {"B", "Beta", "20"}};
    ASSERT_TRUE(vogtesting::PumpUntil([&] { return ReadXlsx(file)[0].rows == expected; }));
    // Emptied whole, then one more row that no timer writes: the last
    // reference going writes it.
    Method(Get(sheet, kUsedRange), kDelete, {I2(-4162)});
    PutRow(sheet, 1, {"only"});
    // The workbook pointer that NewSavedWorkbook returned was dropped at once, so sheet and app
    // are the last references. The application was never made visible, so nothing else keeps it.
    sheet.Release();
    app.Release();
    // Read without pumping or moving the clock: the write must have been finished inside the
    // releases.
    EXPECT_EQ(ReadXlsx(file)[0].rows, Rows{{"only"}});
}

TEST_F(SpreadsheetServer, OpensAnExistingFileAsAnEmptyWorkbookOfItsNameWithoutReadingIt)
{
    // This text is no .xlsx file, so opening it can succeed only if its content is not parsed.
    std::ofstream(base + ".xlsx") << "not read";
    CComPtr<IDispatch> books = Get(app, kWorkbooks);
    CComPtr<IDispatch> book = Method(books, kOpen, {CComVariant((base + ".xlsx").c_str())});
    EXPECT_TRUE(Get(books, kItem, {CComVariant("book.xlsx")}));
    // The opened workbook has no sheets at all, so even the first index fails until one is added.
    Call none = Invoke(Get(book, kWorksheets), kItem, DISPATCH_PROPERTYGET, {CComVariant(1L)});
    EXPECT_EQ(none.hr, DISP_E_EXCEPTION);
    CComPtr<IDispatch> sheet = Method(Get(book, kWorksheets), kAdd, {Omitted(), Omitted(), I2(1), Omitted()});
    Put(sheet, kName, CComVariant("Grid"));
    PutRow(sheet, 1, {"x", "y"});
    // Until the first write the file holds the plain text, which ReadXlsx could not take as a
    // workbook. An .xlsx file is a zip archive and so begins with "PK", which shows that the text
    // has been replaced.
    ASSERT_TRUE(
        vogtesting::PumpUntil([&] { return vogtesting::TempRoots::Read(base + ".xlsx").compare(0, 2, "PK") == 0; }));
    const std::vector<vogtesting::XlsxSheet> read = ReadXlsx(base + ".xlsx");
    EXPECT_EQ(read[0].name, "Grid");
    EXPECT_EQ(read[0].rows, (Rows{{"x", "y"}}));
    // Open does not create a file that is missing; it fails.
    EXPECT_EQ(Invoke(books, kOpen, DISPATCH_METHOD, {CComVariant((base + "-missing.xlsx").c_str())}).hr,
              DISP_E_EXCEPTION);
}

TEST_F(SpreadsheetServer, AClosedWorkbookOrAQuitApplicationAnswersNoMoreAndAVisibleOneStaysRunning)
{
    CComPtr<IDispatch> sheet;
    NewSavedWorkbook(base, "Sheet", sheet);
    // Left unwritten on purpose, so that closing the workbook has a change to save.
    PutRow(sheet, 1, {"kept"});
    CComPtr<ISpreadsheetControl> control;
    ASSERT_EQ(app->QueryInterface(IID_ISpreadsheetControl, reinterpret_cast<void**>(&control.p)), S_OK);
    ASSERT_EQ(control->CloseWorkbook(CComBSTR("book.xlsx")), S_OK);
    // The test's reference keeps the sheet object itself alive, so the call still arrives and is
    // answered with an error instead of reaching freed memory.
    EXPECT_EQ(Invoke(sheet, kApplication, DISPATCH_PROPERTYGET).code, RPC_E_DISCONNECTED);
    // Closing wrote what had changed.
    EXPECT_EQ(ReadXlsx(base + ".xlsx")[0].rows, Rows{{"kept"}});
    // The name is no longer known after the first close, so the second is refused as a bad
    // argument.
    EXPECT_EQ(control->CloseWorkbook(CComBSTR("book.xlsx")), E_INVALIDARG);

    // Shown to the user, the application stays when its callers let go,
    // and those who look for a running one find it.
    Put(app, kVisible, CComVariant(true));
    control.Release();
    app.Release();
    CComPtr<IUnknown> running;
    ASSERT_EQ(GetActiveObject(CLSID_SpreadsheetApplication, nullptr, &running.p), S_OK);
    // Fills app again, so the checks below and TearDown have an application to work with.
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&app.p));
    CComPtr<IDispatch> books = Get(app, kWorkbooks);
    running->QueryInterface(IID_ISpreadsheetControl, reinterpret_cast<void**>(&control.p));
    EXPECT_EQ(control->Quit(), S_OK);
    // Quitting disconnects the objects handed out earlier as well as the application itself,
    // though the test still holds references to both.
    EXPECT_EQ(Invoke(books, kCount, DISPATCH_PROPERTYGET).code, RPC_E_DISCONNECTED);
    EXPECT_EQ(Invoke(app, kWorkbooks, DISPATCH_PROPERTYGET).code, RPC_E_DISCONNECTED);
    CComPtr<IUnknown> none;
    // Quit also withdraws the application from the running objects, even while references to it
    // remain.
    EXPECT_EQ(GetActiveObject(CLSID_SpreadsheetApplication, nullptr, &none.p), MK_E_UNAVAILABLE);
}

TEST_F(SpreadsheetServer, RefusesWhatItCannotKeepWithAReason)
{
    CComPtr<IDispatch> sheet;
    CComPtr<IDispatch> book = NewSavedWorkbook(base, "Sheet", sheet);
    // A second sheet is needed for the case of a name that is already taken.
    CComPtr<IDispatch> other = Method(Get(book, kWorksheets), kAdd, {Omitted(), Omitted(), I2(1), Omitted()});
    // The calls run here, in the order listed, while the array is being filled; the loop below
    // only looks at the recorded outcomes. Several cases sit just past a limit: a sheet name may
    // have 31 characters, so 32 is one too many, and XFD is column 16384, the last, so XFE1 lies
    // one beyond it. "SHEET" clashes with "Sheet" because case is ignored. A1 to XFD1048576 would
    // be 16384 times 1048576 cells, over 17 thousand million.
    struct Case {
        const char* what;
        Call call;
    } cases[] = {
        {"a name of 32 characters",
         Invoke(sheet, kName, DISPATCH_PROPERTYPUT, {CComVariant(std::string(32, 'x').c_str())})},
        {"a name with a colon", Invoke(sheet, kName, DISPATCH_PROPERTYPUT, {CComVariant("a:b")})},
        {"a name another sheet has", Invoke(other, kName, DISPATCH_PROPERTYPUT, {CComVariant("SHEET")})},
        {"no such sheet", Invoke(Get(book, kWorksheets), kItem, DISPATCH_PROPERTYGET, {CComVariant("none")})},
        {"no such workbook", Invoke(Get(app, kWorkbooks), kItem, DISPATCH_PROPERTYGET, {CComVariant("book.xls")})},
        {"a cell beyond the sheet", Invoke(sheet, kRange, DISPATCH_PROPERTYGET, {CComVariant("XFE1")})},
        {"a password",
         Invoke(book, kSaveAs, DISPATCH_METHOD, {CComVariant(base.c_str()), I2(-4143), CComVariant("secret")})},
        {"another file format", Invoke(book, kSaveAs, DISPATCH_METHOD, {CComVariant(base.c_str()), I2(56)})},
        {"an unwritable place",
         Invoke(book, kSaveAs, DISPATCH_METHOD, {CComVariant((base + "/no/such/dir/x").c_str())})},
        {"the whole sheet given a value",
         Invoke(Get(sheet, kRange, {CComVariant("A1"), CComVariant("XFD1048576")}), kValue, DISPATCH_PROPERTYPUT,
                {CComVariant("x")})},
    };
    // The label is printed with a failed check, since the line number would be the same for all
    // cases.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call.hr, DISP_E_EXCEPTION) << c.what;
        EXPECT_FALSE(c.call.description.empty()) << c.what;
    }
    // The refused save left the workbook where it was.
    EXPECT_TRUE(Get(Get(app, kWorkbooks), kItem, {CComVariant("book.xlsx")}));
}

} // namespace
