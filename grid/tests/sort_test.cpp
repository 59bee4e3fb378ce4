// Sorting a grid of the real provider's firms on the test host, as the user
// sorts it: clicks on column headers, the column menu's two sorts chosen
// from the menu a right click shows, and the sort dialog driven by control
// ids. Each time the rows come back in the order the test works out from
// the host's data, and the headers' arrows follow the keys.
#include "host_grid.h"
#include "more_firms.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <matrel/celltypes.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <matrel/sorting.h>
#include <mfc/app.h>
#include <optional>
#include <QAbstractScrollArea>
#include <QtTest/QTest>
#include <string>
#include <testhost/protocol_values.h>
#include <vector>
#include <vogmsg/VOG.h>
#include <vogtesting/gui.h>

namespace {

using vogtesting::gui::Click;
using vogtesting::gui::Control;
using vogtesting::gui::ProcessUntil;

// The grid as a view routes the commands of its menus to it: here the
// grid's window is the main window and takes the sort commands itself.
class SortGridWnd : public matrel_test::HostGridWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        switch (LOWORD(wParam)) {
        case ID_GRID_COL_SORTASCENDING: OnColSortAscending(); break;
        case ID_GRID_COL_SORTDESCENDING: OnColSortDescending(); break;
        case ID_GRID_NOSORT: OnNoSort(); break;
        case ID_GRID_SORT: OnSort(); break;
        default: return CWnd::OnCommand(wParam, lParam);
        }
        ++commands;
        return TRUE;
    }
    int commands = 0;
};

struct Firm {
    std::string id;
    std::string clearing;
    std::string type;
};

// A sort key as the test reads it: the column's name and descending.
struct Key {
    const char* column;
    bool descending;
};

enum class Arrow { none, up, down };

class SortGrid : public matrel_test::HostGridIn<SortGridWnd> {
protected:
    void SetUp() override
    {
        OpenGrid("VogFirmRep", matrel_test::kMoreFirms, true);
        ASSERT_FALSE(HasFatalFailure());
        param_ = grid_.GetOLEDBParam();
        ASSERT_TRUE(grid_.CanSort());
        viewport_ = qobject_cast<QAbstractScrollArea*>(grid_.GetWidget())->viewport();
        app_.emplace("sort");
        app_->m_pMainWnd = &grid_;
    }
    void TearDown() override
    {
        if (app_)
            app_->m_pMainWnd = nullptr;
        HostGridIn<SortGridWnd>::TearDown();
        app_.reset();
    }

    ROWCOL Col(const char* name) { return static_cast<ROWCOL>(grid_.FindColumnByName(name, -1)); }
    short Field(const char* name) { return grid_.GetFieldFromCol(Col(name)); }

    // The host's firms, in the order the keys give them.
    std::vector<std::string> Expected(const std::vector<Key>& keys)
    {
        std::vector<Firm> firms;
        for (const auto& row : protocol_.Rows(Vog::VogQueryRep::firmRepCid))
            firms.push_back({testhost::proto::Text(*row, "firmId").value_or(""),
                             testhost::proto::Text(*row, "statics.clearingCode").value_or(""),
                             testhost::proto::Text(*row, "statics.firmType").value_or("")});
        std::stable_sort(firms.begin(), firms.end(), [&](const Firm& a, const Firm& b) {
            for (const Key& key : keys) {
                const std::string column = key.column;
                const int c = column == "firmId"       ? a.id.compare(b.id)
                    : column == "statics.clearingCode" ? a.clearing.compare(b.clearing)
                                                       : a.type.compare(b.type);
                if (c != 0)
                    return key.descending ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<std::string> ids;
        for (const Firm& firm : firms)
            ids.push_back(firm.id);
        return ids;
    }

    // The firm ids of the rows shown, in order.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> ids;
        for (long r = 0; param_->MoveToRecord(r); ++r)
            ids.emplace_back(grid_.GetValue(grid_.GetRowFromRecord(r), Col("firmId")).GetString());
        return ids;
    }

    // The keys of the grid's sort.
    std::vector<std::pair<short, DWORD>> Keys()
    {
        std::vector<std::pair<short, DWORD>> keys;
        for (INT_PTR i = 0; i < param_->GetSort().GetSize(); ++i)
            keys.emplace_back(param_->GetSort()[i].m_nField, param_->GetSort()[i].m_dwOrder);
        return keys;
    }

    // The arrow the header of the column shows, as its header control draws it.
    Arrow ArrowOf(ROWCOL col)
    {
        CGXControl* header = grid_.GetRegisteredControl(IDS_CTRL_SORTHEADER);
        EXPECT_NE(header, nullptr);
        CDC dc;
        CBitmap bitmap;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 80, 30));
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 80, 30, RGB(255, 255, 255));
        const CRect rect(0, 0, 70, 21);
        CGXStyle style;
        style.SetInterior(RGB(192, 192, 192));
        header->Draw(&dc, rect, 0, col, style, nullptr);
        const QImage face = bitmap.GetImage()->copy();
        // The arrow's box is 8 x 7 at the right; the tip or the base of the
        // arrow is grey in its first row.
        const int x = rect.Width() - 8 - 2, y = (rect.Height() - 7) / 2;
        auto grey = [&](int dx) { return (face.pixel(x + dx, y) & 0xFFFFFFu) == 0x808080u; };
        return grey(0) ? Arrow::down : grey(3) ? Arrow::up : Arrow::none;
    }

    void ClickHeader(ROWCOL col, Qt::MouseButton button = Qt::LeftButton)
    {
        const CRect cell = grid_.CalcRectFromRowCol(0, col);
        ASSERT_FALSE(cell.IsRectEmpty()) << "column " << col << " is in view";
        QTest::mouseClick(viewport_, button, Qt::NoModifier, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    }

    std::optional<CWinApp> app_;
    COLEDBParam* param_ = nullptr;
    QWidget* viewport_ = nullptr;
};

} // namespace

TEST_F(SortGrid, HeaderClicksSortByOneColumnAndToggleIt)
{
    const ROWCOL id = Col("firmId"), clearing = Col("statics.clearingCode"), type = Col("statics.firmType");
    // Two keys first; a click on the second key's header turns it round
    // and leaves it the only key.
    CSortArray two;
    CSortEntry byType(Field("statics.firmType"), 1), byId(Field("firmId"), 0);
    two.Add(byType);
    two.Add(byId);
    ASSERT_TRUE(grid_.ApplyFilter(two));
    EXPECT_EQ(Shown(), Expected({{"statics.firmType", true}, {"firmId", false}}));
    EXPECT_EQ(ArrowOf(type), Arrow::down);
    EXPECT_EQ(ArrowOf(id), Arrow::up);

    struct Step {
        ROWCOL col;
        Key key;
    };
    const Step steps[] = {
        {id, {"firmId", true}},
        {id, {"firmId", false}},
        {clearing, {"statics.clearingCode", false}},
        {clearing, {"statics.clearingCode", true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "click on " << step.key.column);
        ClickHeader(step.col);
        EXPECT_EQ(Keys(), (std::vector<std::pair<short, DWORD>>{{Field(step.key.column), step.key.descending}}));
        EXPECT_EQ(Shown(), Expected({step.key}));
        EXPECT_EQ(ArrowOf(step.col), step.key.descending ? Arrow::down : Arrow::up);
        for (ROWCOL other : {id, clearing, type}) {
            if (other != step.col) {
                EXPECT_EQ(ArrowOf(other), Arrow::none) << other;
            }
        }
    }
    ASSERT_TRUE(ProcessUntil([&] { return grid_.GetDirtyRegion().IsEmpty(); }));
    vogtesting::gui::WriteScreenshot(*frame_, "matrel_sort_header");

    // Neither the row headers' column nor a data row sorts.
    const auto before = Keys();
    const CRect corner = grid_.CalcRectFromRowCol(0, 0), cell = grid_.CalcRectFromRowCol(2, id);
    QTest::mouseClick(viewport_, Qt::LeftButton, Qt::NoModifier,
                      QPoint(corner.CenterPoint().x, corner.CenterPoint().y));
    QTest::mouseClick(viewport_, Qt::LeftButton, Qt::NoModifier, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    EXPECT_EQ(Keys(), before);
}

TEST_F(SortGrid, TheColumnMenuSortsByTheCurrentCellsColumn)
{
    vogtesting::gui::ScriptedPrompts prompts;
    std::vector<UINT> offered;
    UINT answer = 0;
    prompts.Services().onMenu = [&](CMenu& menu) {
        offered.clear();
        for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i)
            offered.push_back(menu.GetMenuItemID(i));
        return answer;
    };
    const ROWCOL clearing = Col("statics.clearingCode");
    struct Case {
        UINT command;
        bool descending;
    };
    for (const Case& c : {Case{ID_GRID_COL_SORTDESCENDING, true}, Case{ID_GRID_COL_SORTASCENDING, false}}) {
        SCOPED_TRACE(c.command);
        answer = c.command;
        // The rows came again with the last sort, without a current cell.
        const CRect cell = grid_.CalcRectFromRowCol(1, clearing);
        QTest::mouseClick(viewport_, Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        const int commands = grid_.commands;
        ClickHeader(clearing, Qt::RightButton);
        ASSERT_TRUE(ProcessUntil([&] { return grid_.commands > commands; })) << "the command reached the main window";
        EXPECT_NE(std::find(offered.begin(), offered.end(), ID_GRID_COL_SORTASCENDING), offered.end())
            << "the column menu";
        EXPECT_EQ(Keys(), (std::vector<std::pair<short, DWORD>>{{Field("statics.clearingCode"), c.descending}}));
        EXPECT_EQ(Shown(), Expected({{"statics.clearingCode", c.descending}}));
        EXPECT_EQ(ArrowOf(clearing), c.descending ? Arrow::down : Arrow::up);
    }
    // "No Sorting" from the grid menu of the corner cell.
    answer = ID_GRID_NOSORT;
    const int commands = grid_.commands;
    ClickHeader(0, Qt::RightButton);
    ASSERT_TRUE(ProcessUntil([&] { return grid_.commands > commands; }));
    EXPECT_NE(std::find(offered.begin(), offered.end(), ID_GRID_SORT), offered.end()) << "the grid menu";
    EXPECT_TRUE(Keys().empty());
    EXPECT_FALSE(grid_.IsSorted());
    EXPECT_EQ(ArrowOf(clearing), Arrow::none);
}

TEST_F(SortGrid, TheSortDialogEditsUpToThreeKeys)
{
    vogtesting::gui::ScriptedPrompts prompts;
    const short id = Field("firmId"), clearing = Field("statics.clearingCode"), type = Field("statics.firmType"),
                name = Field("statics.firmName");
    auto description = [&](short field) { return grid_.GetColumnDescription(grid_.GetColFromField(field)); };
    auto combo = [](CDialog& dlg, int id) { return static_cast<CComboBox*>(Control(dlg, id)); };
    auto shownField = [&](CDialog& dlg, int id) {
        CString text;
        combo(dlg, id)->GetLBText(combo(dlg, id)->GetCurSel(), text);
        return text;
    };
    auto select = [&](CDialog& dlg, int id, const CString& text) {
        CComboBox* box = combo(dlg, id);
        for (int i = 0; i < box->GetCount(); ++i) {
            CString item;
            box->GetLBText(i, item);
            if (item == text)
                box->SetCurSel(i);
        }
    };

    // Four keys: the dialog shows the first three, and OK keeps them.
    CSortArray four;
    for (CSortEntry key : {CSortEntry(type, 1), CSortEntry(clearing, 0), CSortEntry(id, 1), CSortEntry(name, 0)})
        four.Add(key);
    ASSERT_TRUE(grid_.ApplyFilter(four));
    prompts.AnswerDialog(IDD_SORT, [&](CDialog& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Sort By...");
        CString none;
        combo(dlg, IDC_SORT_FIELD1)->GetLBText(0, none);
        EXPECT_EQ(none, "<None>");
        EXPECT_EQ(combo(dlg, IDC_SORT_FIELD1)->GetCount(), static_cast<int>(grid_.GetColCount()) + 1)
            << "<None> and every column but the row headers";
        EXPECT_EQ(shownField(dlg, IDC_SORT_FIELD1), description(type));
        EXPECT_EQ(shownField(dlg, IDC_SORT_FIELD2), description(clearing));
        EXPECT_EQ(shownField(dlg, IDC_SORT_FIELD3), description(id));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_SORT_DESCENDING1));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_SORT_ORDER2));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_SORT_DESCENDING3));
        vogtesting::gui::WriteScreenshot(dlg, "matrel_sort_dialog");
        return IDOK;
    });
    grid_.OnSort();
    EXPECT_EQ(Keys(), (std::vector<std::pair<short, DWORD>>{{type, 1}, {clearing, 0}, {id, 1}}));
    EXPECT_EQ(Shown(), Expected({{"statics.firmType", true}, {"statics.clearingCode", false}, {"firmId", true}}));

    // "<None>" first and a column second: that column alone, in the order
    // its row shows.
    prompts.AnswerDialog(IDD_SORT, [&](CDialog& dlg) {
        select(dlg, IDC_SORT_FIELD1, "<None>");
        select(dlg, IDC_SORT_FIELD2, description(id));
        Click(*Control(dlg, IDC_SORT_DESCENDING2));
        select(dlg, IDC_SORT_FIELD3, "<None>");
        return IDOK;
    });
    grid_.OnSort();
    EXPECT_EQ(Keys(), (std::vector<std::pair<short, DWORD>>{{id, 1}}));
    EXPECT_EQ(Shown(), Expected({{"firmId", true}}));
    EXPECT_EQ(ArrowOf(Col("firmId")), Arrow::down);

    // Cancel changes neither the sort nor the filter.
    CFilterArray filter;
    CFilterEntry typeOne(type, 2, "1", 0);
    filter.And(typeOne);
    ASSERT_TRUE(grid_.ApplyFilter(filter));
    const std::vector<std::string> shown = Shown();
    ASSERT_LT(shown.size(), Expected({}).size());
    prompts.AnswerDialog(IDD_SORT, [&](CDialog& dlg) {
        select(dlg, IDC_SORT_FIELD1, description(clearing));
        return IDCANCEL;
    });
    grid_.OnSort();
    EXPECT_EQ(Keys(), (std::vector<std::pair<short, DWORD>>{{id, 1}}));
    EXPECT_TRUE(grid_.IsFiltered());
    EXPECT_EQ(Shown(), shown);
}
