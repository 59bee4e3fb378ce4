// The spreadsheet link of a grid over the test host's trading accounts,
// against the spreadsheet server of platform/spreadsheet registered as
// "Excel.Application": the workbook "<application>.xlsx" in the user's
// data directory holds a sheet per linked grid with the grid's shown rows
// and columns, header first; host inserts, updates and deletes are
// mirrored row by row; a closed workbook ends the link at the next tick of
// the grid's timer, a hidden or moved column at once with message 6013.
// What the link wrote is read back from the file the server writes.
#include "host_grid.h"

#include <com/classes.h>
#include <com/running.h>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>
#include <matrel/excellink.h>
#include <matrel/matrel.h>
#include <matrel/resource.h>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <optional>
#include <spreadsheet/objectmodel.h>
#include <spreadsheet/spreadsheet.h>
#include <sstream>
#include <testhost/demo.h>
#include <testhost/protocol_values.h>
#include <vogmsg/VOG.h>
#include <vogtesting/gui.h>
#include <vogtesting/xlsx.h>
#include <win32/paths.h>
#include <win32/time.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;
using vogtesting::gui::ProcessUntil;

TEST(ExcelLinkNames, ColumnsAreNamedAsTheSpreadsheetNamesThemAndSheetsAfterTheGrid)
{
    const std::pair<long, const char*> columns[] = {{1, "A"},   {26, "Z"},  {27, "AA"},
                                                    {52, "AZ"}, {53, "BA"}, {702, "ZZ"}};
    for (const auto& [n, letters] : columns)
        EXPECT_STREQ(CExcelLink::ColumnLetters(n).GetString(), letters) << n;
    EXPECT_STREQ(CExcelLink::SheetName("Trades: A/B").GetString(), "Trades  A B");
    EXPECT_STREQ(CExcelLink::SheetName("a\\b?c*d").GetString(), "a b c d");
    EXPECT_STREQ(CExcelLink::SheetName(CString(std::string(40, 'x').c_str())).GetString(),
                 std::string(31, 'x').c_str());
}

class ExcelGridWnd : public matrel_test::HostGridWnd {
public:
    ExcelGridWnd() : HostGridWnd(&document) {}
    CExcelLink* Link() const { return m_pExcelLink; }
    // The rowset's values change before its listeners hear of the change:
    // what the grid shows can be new while the link has not written it.
    void OnUpdateFinished() override
    {
        ++updatesHandled;
        HostGridWnd::OnUpdateFinished();
    }
    CDocument document;
    int updatesHandled = 0;
};

// Accounts A01 to A06 of the firm XL, shown sorted by id.
std::string Accounts()
{
    std::string rows;
    for (int i = 1; i <= 6; ++i)
        rows += "VogTrdAccRep trdAccId=A0" + std::to_string(i) +
            " firmId=XL trdAccStatus=active closeOutStatus=2 trdAccGrpId=G1 type=0\n";
    return rows;
}

class ExcelLink : public matrel_test::HostGridIn<ExcelGridWnd> {
protected:
    void SetUp() override
    {
        grid_.document.SetTitle("Trades A/B");
        OpenGrid("VogTrdAccRep", Accounts());
        ASSERT_FALSE(HasFatalFailure());
        ShowFirm(grid_);
        ASSERT_EQ(grid_.GetRowCount(), 6u);
        file_ = win32::UserRootDir() + "/excel links.xlsx";
        // From here the ticks move only as the test moves them.
        clock_.emplace(GetTickCount64());
    }
    void TearDown() override
    {
        if (grid_.Link())
            delete grid_.Link();
        // The spreadsheet keeps running when its links let go; it quits here.
        CComPtr<IUnknown> running;
        if (GetActiveObject(CLSID_SpreadsheetApplication, nullptr, &running.p) == S_OK) {
            CComPtr<ISpreadsheetControl> control;
            running->QueryInterface(IID_ISpreadsheetControl, reinterpret_cast<void**>(&control.p));
            control->Quit();
        }
        if (second_ && second_->GetSafeHwnd())
            second_->DestroyWindow();
        second_.reset();
        secondRowset_.Release();
        clock_.reset();
        HostGridIn::TearDown();
    }

    void ShowFirm(COLEMatrel& grid)
    {
        CFilterArray filter;
        CFilterEntry firm(grid.FindFieldByName("firmId"), DBCOMPAREOPS_EQ, "XL", 0);
        filter.And(firm);
        CSortArray sort;
        CSortEntry byId(grid.FindFieldByName("trdAccId"), 0);
        sort.Add(byId);
        ASSERT_TRUE(grid.ApplyFilter(filter, sort));
    }
    void RegisterSpreadsheet() { ASSERT_EQ(com::RegisterServerModule(SPREADSHEET_MODULE), S_OK); }
    // Only the id, the status and the close-out status stay shown.
    void ShowFewColumns(COLEMatrel& grid)
    {
        for (ROWCOL c = 1; c <= grid.GetColCount(); ++c) {
            const CString name = grid.GetColumnName(c);
            grid.HideCols(c, c, name != "trdAccId" && name != "trdAccStatus" && name != "closeOutStatus");
        }
    }

    // The host's changes and the server's writes come on timers.
    bool Until(const std::function<bool()>& done) { return matrel_test::UntilPolled(*clock_, done); }
    // The sheet's rows in the file once they are what the grid shows.
    bool FileShows(const std::string& sheet, const Rows& rows)
    {
        // The server writes at most once a second: the clock moves by
        // larger steps here, so that the file is read a few times only.
        return ProcessUntil([&] {
            for (const vogtesting::XlsxSheet& s : vogtesting::ReadXlsx(file_))
                if (s.name == sheet && s.rows == rows)
                    return true;
            clock_->Advance(250);
            return false;
        });
    }
    std::vector<std::string> SheetNames()
    {
        std::vector<std::string> names;
        for (const vogtesting::XlsxSheet& s : vogtesting::ReadXlsx(file_))
            names.push_back(s.name);
        return names;
    }
    // What the grid shows, header first, as the sheet should hold it.
    static Rows Shown(COLEMatrel& grid)
    {
        Rows rows;
        for (ROWCOL r = 0; r <= grid.GetRowCount(); ++r) {
            if (grid.IsRowHidden(r))
                continue;
            rows.emplace_back();
            for (ROWCOL c = 1; c <= grid.GetColCount(); ++c)
                if (!grid.IsColHidden(c))
                    rows.back().emplace_back(grid.GetValue(r, c).GetString());
        }
        return rows;
    }
    void Put(const std::string& id, const std::string& status)
    {
        std::istringstream in("VogTrdAccRep trdAccId=" + id +
                              " firmId=XL trdAccStatus=active closeOutStatus=" + status + " trdAccGrpId=G1 type=0\n");
        testhost::LoadExchangeText(protocol_, in, "change");
    }
    void Remove(const std::string& id)
    {
        const int choice = Vog::VogQueryRep::_desc.choicebyname("trdAccRep");
        std::unique_ptr<AsnType> key = protocol_.NewRow(choice);
        testhost::proto::SetText(*key, "trdAccId", id);
        ASSERT_TRUE(protocol_.Remove(choice, *key));
    }
    std::string Id(ROWCOL row)
    {
        return grid_.GetValue(row, static_cast<ROWCOL>(grid_.FindColumnByName("trdAccId", -1))).GetString();
    }

    CWinApp app_{"excel links"};
    std::optional<win32::TestTickClock> clock_;
    std::string file_;
    std::unique_ptr<ExcelGridWnd> second_;
    CComPtr<IRowset> secondRowset_;
};

TEST_F(ExcelLink, WritesTheShownRowsAndColumnsHeaderFirstIntoASheetNamedAfterTheGrid)
{
    RegisterSpreadsheet();
    ShowFewColumns(grid_);
    grid_.HideRows(3, 3);
    grid_.OnExcelLink();
    ASSERT_TRUE(grid_.IsLinked());
    const Rows shown = Shown(grid_);
    ASSERT_EQ(shown.size(), 6u);
    ASSERT_EQ(shown[0].size(), 3u);
    EXPECT_EQ(shown[0][0],
              grid_.GetColumnDescription(static_cast<ROWCOL>(grid_.FindColumnByName("trdAccId", -1))).GetString());
    EXPECT_EQ(shown[3][0], "A04") << "row 3 (A03) is hidden";
    EXPECT_TRUE(FileShows("Trades A B", shown));
    EXPECT_EQ(SheetNames(), std::vector<std::string>{"Trades A B"});
}

TEST_F(ExcelLink, MirrorsTheHostsInsertsUpdatesAndRemovalsRowByRow)
{
    RegisterSpreadsheet();
    ShowFewColumns(grid_);
    grid_.OnExcelLink();
    ASSERT_TRUE(grid_.IsLinked());
    // A04B sorts after A04: grid row 5, sheet row 6, the rows below it
    // shifted down.
    Put("A04B", "2");
    ASSERT_TRUE(Until([&] { return grid_.GetRowCount() == 7; }));
    ASSERT_EQ(Id(5), "A04B");
    EXPECT_TRUE(FileShows("Trades A B", Shown(grid_)));
    const std::vector<std::string> before = Shown(grid_)[2];
    Put("A02", "1");
    Remove("A05");
    ASSERT_TRUE(Until([&] { return grid_.GetRowCount() == 6 && Id(6) == "A06" && Shown(grid_)[2] != before; }));
    EXPECT_TRUE(FileShows("Trades A B", Shown(grid_)));
}

TEST_F(ExcelLink, MakesTheWorkbookOnceAndGivesEveryLinkedGridItsSheet)
{
    RegisterSpreadsheet();
    EXPECT_FALSE(std::filesystem::exists(file_));
    grid_.OnExcelLink();
    ASSERT_TRUE(grid_.IsLinked());
    ASSERT_TRUE(std::filesystem::exists(file_)) << "made in the user's data directory";

    second_ = std::make_unique<ExcelGridWnd>();
    ExcelGridWnd* second = second_.get();
    second->document.SetTitle("Second");
    ASSERT_TRUE(second->CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), frame_, 2));
    GXInitializeGrid(*second);
    secondRowset_ = Open("VogTrdAccRep");
    second->AttachRowset(secondRowset_);
    ShowFirm(*second);
    second->OnExcelLink();
    ASSERT_TRUE(second->IsLinked());
    EXPECT_TRUE(FileShows("Second", Shown(*second)));
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"Second", "Trades A B"}));

    // Linked again, a grid finds its sheet and writes it anew.
    grid_.OnExcelLink();
    ASSERT_FALSE(grid_.Link());
    grid_.HideRows(1, 2);
    grid_.OnExcelLink();
    ASSERT_TRUE(grid_.IsLinked());
    EXPECT_TRUE(FileShows("Trades A B", Shown(grid_)));
    EXPECT_EQ(SheetNames(), (std::vector<std::string>{"Second", "Trades A B"}));
    CComPtr<IUnknown> running;
    ASSERT_EQ(GetActiveObject(CLSID_SpreadsheetApplication, nullptr, &running.p), S_OK);
    COleDispatchDriver application;
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application.m_lpDispatch));
    LPDISPATCH books = nullptr;
    application.GetProperty(spreadsheet::model::kWorkbooks, VT_DISPATCH, &books);
    COleDispatchDriver workbooks(books);
    LONG count = 0;
    workbooks.GetProperty(spreadsheet::model::kCount, VT_I4, &count);
    EXPECT_EQ(count, 1);
}

TEST_F(ExcelLink, AWorkbookFileThatCannotBeWrittenIsToldWithTheNextChangeAndTheLinkGoesOn)
{
    RegisterSpreadsheet();
    ShowFewColumns(grid_);
    grid_.OnExcelLink();
    ASSERT_TRUE(FileShows("Trades A B", Shown(grid_)));
    // A folder where the file was: the next write of it fails.
    std::filesystem::remove(file_);
    std::filesystem::create_directories(file_ + "/in the way");
    vogtesting::gui::ScriptedPrompts prompts;
    prompts.AnswerMessageBox(IDOK);
    const int handled = grid_.updatesHandled;
    Put("A03", "1");
    ASSERT_TRUE(Until([&] { return grid_.updatesHandled > handled && Shown(grid_)[3] != Shown(grid_)[2]; }));
    // The second in which the write falls due passes, and the loop runs on
    // for half a second more, so the timed write has been tried (and has
    // failed) however late the loop came to its timer.
    const ULONGLONG due = clock_->Now() + 1600;
    ASSERT_TRUE(Until([&] { return clock_->Now() >= due; }));
    EXPECT_TRUE(prompts.Calls().empty());
    // The write that failed comes with the next change of a row.
    Put("A04", "1");
    ASSERT_TRUE(Until([&] { return !prompts.Calls().empty(); }));
    CString failed;
    failed.LoadString(IDS_EXCEL_LINK_FAILED);
    EXPECT_EQ(prompts.Calls()[0].text, failed);
    EXPECT_EQ(prompts.Calls()[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_TRUE(grid_.IsLinked());
    // Once the file can be written again, it holds every change.
    std::filesystem::remove_all(file_);
    const std::vector<std::string> before = Shown(grid_)[5];
    Put("A05", "1");
    ASSERT_TRUE(Until([&] { return Shown(grid_)[5] != before; }));
    EXPECT_TRUE(FileShows("Trades A B", Shown(grid_)));
}

TEST_F(ExcelLink, AClosedWorkbookEndsTheLinkAtTheNextTickOfTheGridsTimer)
{
    RegisterSpreadsheet();
    grid_.OnExcelLink();
    ASSERT_TRUE(grid_.IsLinked());
    ::SetTimer(grid_.GetSafeHwnd(), 101, 1000, nullptr);
    CComPtr<IUnknown> running;
    ASSERT_EQ(GetActiveObject(CLSID_SpreadsheetApplication, nullptr, &running.p), S_OK);
    CComPtr<ISpreadsheetControl> control;
    running->QueryInterface(IID_ISpreadsheetControl, reinterpret_cast<void**>(&control.p));
    ASSERT_EQ(control->CloseWorkbook(CComBSTR("excel links.xlsx")), S_OK);
    EXPECT_TRUE(grid_.Link()) << "until the timer comes";
    clock_->Advance(1000);
    EXPECT_TRUE(ProcessUntil([&] { return grid_.Link() == nullptr; }));
    ::KillTimer(grid_.GetSafeHwnd(), 101);
}

TEST_F(ExcelLink, AHiddenOrMovedColumnEndsTheLinkWithMessage6013)
{
    vogtesting::gui::ScriptedPrompts prompts;
    // No spreadsheet to be had: message 6003 and no link.
    prompts.AnswerMessageBox(IDOK);
    grid_.OnExcelLink();
    EXPECT_FALSE(grid_.Link());
    RegisterSpreadsheet();
    grid_.OnExcelLink();
    ASSERT_TRUE(grid_.IsLinked());
    // A drop within the dragged columns moves nothing and keeps the link.
    grid_.OnSelDragColsDrop(2, 3, 3);
    EXPECT_TRUE(grid_.Link());
    prompts.AnswerMessageBox(IDOK);
    grid_.HideCols(2, 2, TRUE);
    EXPECT_FALSE(grid_.Link());
    grid_.OnExcelLink();
    ASSERT_TRUE(grid_.IsLinked());
    prompts.AnswerMessageBox(IDOK);
    grid_.OnSelDragColsDrop(2, 2, 4);
    EXPECT_FALSE(grid_.Link());

    CString cannot, moved;
    cannot.LoadString(IDS_EXCEL_CANNOT_CREATE);
    moved.LoadString(IDS_EXCEL_COLUMNS_MOVED);
    ASSERT_EQ(prompts.Calls().size(), 3u);
    EXPECT_EQ(prompts.Calls()[0].text, cannot);
    EXPECT_EQ(prompts.Calls()[1].text, moved);
    EXPECT_EQ(prompts.Calls()[1].type & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(prompts.Calls()[2].text, moved);
    EXPECT_STREQ(moved.GetString(),
                 "Moving columns is not supported within the Excel Link. The link has been terminated.");
}

} // namespace
