// The grid over a table of the real provider in a window on the offscreen
// platform, against the test host with the demo exchange's firms and a few
// of the test's own: one column per provider column but the bookmark,
// headers from the columns rowset's descriptions, the provider's full
// column names, every row's values as the host holds them, an enumerated
// column's description with its value beside it, and a filter of two
// alternatives with a sort of two keys giving exactly the rows the test
// works out from the host's data, the filter and the sort kept by column
// name in the registry and read back.
#include "host_rowsets.h"

#include <algorithm>
#include <cstddef>
#include <gridkit/model/gxdefs.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <mfc/frame.h>
#include <oledb/consumer.h>
#include <string>
#include <testhost/protocol_values.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <utilities/localeformats.h>
#include <vector>
#include <vogmsg/VOG.h>
#include <vogtesting/gui.h>
#include <win32/locale.h>

namespace {

using vogtesting::gui::ProcessUntil;

// A window of the kit's class joined with the grid core, as the grid's
// views and windows join them.
class FirmGridWnd : public CWnd, public COLEMatrel {
public:
    FirmGridWnd() : COLEMatrel(this, nullptr, FALSE) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return GXGridWindowProc(*this, *this, message, wParam, lParam,
                                [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
    }
    void ChangeLinkText() override { ++linkTexts; }
    using CGXGridCore::BeginWaitCursor;
    using CGXGridCore::EndWaitCursor;
    int linkTexts = 0;
};

// Firms beside the demo exchange's whose names begin alike but for case;
// the demo's own firms come again with a close-out status of the
// enumeration (their data holds 0, which it has not).
constexpr const char* kExtraFirms =
    "VogFirmRep firmId=ZETA statics.firmName=\"first light capital\" statics.firmType=1 statics.firmClass=0 "
    "statics.clearingCode=ZL1 dynamics.firmStatus=suspended dynamics.closeOutStatus=1 "
    "dynamics.buyOrderStats.totalValue=2500.25 dynamics.usersLoggedIn=3\n"
    "VogFirmRep firmId=ALPHA statics.firmName=\"FIRST ALPHA\" statics.firmType=1 statics.firmClass=0 "
    "statics.clearingCode=AF1 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=FIRSTOFALL statics.firmName=\"Firstrate Brokers\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=FR1 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=BANK1 statics.firmName=\"First Bank\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=FB1 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=BROKER2 statics.firmName=\"Second Brokerage\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=SB2 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=ISSUER1 statics.firmName=\"Acme Issuer Services\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=AI1 dynamics.firmStatus=active dynamics.closeOutStatus=2\n";

class FirmGrid : public matrel_test::HostRowsets {
protected:
    void SetUp() override
    {
        GXInit();
        InitLocaleFormats();
        StartExchange(kExtraFirms);
        ASSERT_FALSE(HasFatalFailure());
        rowset_ = Open("VogFirmRep");
        ASSERT_TRUE(rowset_);
        // A frame window deletes itself once destroyed.
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Firms", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 360)));
        ASSERT_TRUE(grid_.CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 320), frame_, 1));
        frame_->ShowWindow(SW_SHOW);
        GXInitializeGrid(grid_);
        grid_.AttachRowset(rowset_);
        param_ = grid_.GetOLEDBParam();
        ASSERT_NE(param_, nullptr);
    }
    void TearDown() override
    {
        if (grid_.GetSafeHwnd())
            grid_.DestroyWindow();
        if (frame_ && frame_->GetSafeHwnd())
            frame_->DestroyWindow();
        rowset_.Release();
        HostRowsets::TearDown();
    }

    // The host's firms by id: member path -> text.
    std::map<std::string, std::map<std::string, std::string>> HostFirms(const std::vector<std::string>& paths)
    {
        std::map<std::string, std::map<std::string, std::string>> firms;
        for (const auto& row : protocol_.Rows(Vog::VogQueryRep::firmRepCid)) {
            std::string id = testhost::proto::Text(*row, "firmId").value_or("");
            // Texts as they are, enumerations and numbers as their values.
            for (const std::string& path : paths) {
                std::string value = testhost::proto::Text(*row, path).value_or("");
                if (auto number = testhost::proto::Int(*row, path))
                    value = std::to_string(*number);
                else if (auto real = testhost::proto::Number(*row, path))
                    value = std::to_string(*real);
                firms[id][path] = value;
            }
        }
        return firms;
    }

    // The firm ids of the rows shown, in order.
    std::vector<std::string> ShownIds()
    {
        std::vector<std::string> ids;
        ROWCOL idCol = static_cast<ROWCOL>(grid_.FindColumnByName("firmId", -1));
        for (long r = 0; param_->MoveToRecord(r); ++r)
            ids.emplace_back(grid_.GetValue(grid_.GetRowFromRecord(r), idCol).GetString());
        return ids;
    }

    CFrameWnd* frame_ = nullptr;
    FirmGridWnd grid_;
    COLEDBParam* param_ = nullptr;
    CComPtr<IRowset> rowset_;
};

DBORDINAL Ordinal(IUnknown* object, const char* column)
{
    CComQIPtr<IColumnsInfo> info(object);
    CComBSTR name(column);
    DBID id = oledb::NameId(name.m_str);
    DBORDINAL ordinal = DB_INVALIDCOLUMN;
    EXPECT_EQ(info->MapColumnIDs(1, &id, &ordinal), S_OK) << column;
    return ordinal;
}

// The rows' texts of the columns, joined by '|'.
std::vector<std::string> Rows(IRowset* rowset, const std::vector<DBORDINAL>& ordinals)
{
    struct Cell {
        DBSTATUS status;
        char text[256];
    };
    std::vector<DBBINDING> bindings(ordinals.size());
    for (size_t i = 0; i < ordinals.size(); ++i) {
        bindings[i].iOrdinal = ordinals[i];
        bindings[i].obStatus = i * sizeof(Cell) + offsetof(Cell, status);
        bindings[i].obValue = i * sizeof(Cell) + offsetof(Cell, text);
        bindings[i].dwPart = DBPART_VALUE | DBPART_STATUS;
        bindings[i].cbMaxLen = sizeof(Cell::text);
        bindings[i].wType = DBTYPE_STR;
    }
    CComQIPtr<IAccessor> accessor(rowset);
    HACCESSOR handle = DB_NULL_HACCESSOR;
    EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(),
                                       bindings.size() * sizeof(Cell), &handle, nullptr),
              S_OK);
    std::vector<std::string> rows;
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    for (;;) {
        HROW row = DB_NULL_HROW;
        HROW* p = &row;
        DBCOUNTITEM got = 0;
        if (rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &p) != S_OK || got != 1)
            break;
        std::vector<Cell> cells(ordinals.size());
        rowset->GetData(row, handle, cells.data());
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i)
            text += (i ? "|" : "") + std::string(cells[i].status == DBSTATUS_S_ISNULL ? "" : cells[i].text);
        rows.push_back(text);
        rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    }
    accessor->ReleaseAccessor(handle, nullptr);
    return rows;
}

// The provider's columns rowset read straight: description by column name.
std::map<std::string, std::string> Descriptions(IRowset* rowset, const std::vector<std::string>& names)
{
    std::map<std::string, std::string> descriptions;
    CComQIPtr<IColumnsRowset> columns(rowset);
    CComPtr<IRowset> meta;
    if (!columns ||
        FAILED(columns->GetColumnsRowset(nullptr, 0, nullptr, IID_IRowset, 0, nullptr,
                                         reinterpret_cast<IUnknown**>(&meta))))
        return descriptions;
    // One row per column, in the columns' order.
    const std::vector<std::string> rows = Rows(meta, {Ordinal(meta, "DBCOLUMN_DESCRIPTION")});
    for (size_t i = 0; i < rows.size() && i < names.size(); ++i)
        descriptions[names[i]] = rows[i];
    return descriptions;
}

} // namespace

TEST_F(FirmGrid, ShowsTheHostsFirmsByTheProvidersColumns)
{
    // The provider's own columns, read straight from it.
    CComQIPtr<IColumnsInfo> info(rowset_);
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    ASSERT_EQ(info->GetColumnInfo(&count, &columns, &strings), S_OK);
    std::vector<std::string> all, names;
    for (DBORDINAL i = 0; i < count; ++i) {
        all.push_back(columns[i].pwszName ? oledb::AnsiFromOle(columns[i].pwszName) : "");
        if (columns[i].iOrdinal != 0)
            names.push_back(all.back());
    }
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
    const std::map<std::string, std::string> descriptions = Descriptions(rowset_, all);
    ASSERT_FALSE(descriptions.empty());

    ASSERT_EQ(grid_.GetColCount(), names.size()) << "one column per provider column but the bookmark";
    for (ROWCOL c = 1; c <= grid_.GetColCount(); ++c) {
        EXPECT_EQ(grid_.GetColumnName(c).GetString(), names[c - 1]) << c;
        EXPECT_EQ(grid_.GetValue(0, c).GetString(), descriptions.at(names[c - 1])) << names[c - 1];
    }
    EXPECT_EQ(grid_.GetColumnName(0), "<<RowHeader>>");
    EXPECT_GT(grid_.FindColumnByName("statics.firmName", -1), 0);
    EXPECT_EQ(grid_.FindColumnByName("firmName", -1), -1) << "a bare member name is not the column's name";

    const auto firms = HostFirms(names);
    ASSERT_EQ(grid_.OnGetRecordCount(), static_cast<LONG>(firms.size()));
    EXPECT_EQ(grid_.GetRowCount(), firms.size());

    // Every row as the host holds it: texts as they are, numbers as their
    // values, enumerations by their descriptions with the value beside.
    std::set<std::string> seen;
    int lookedUp = 0;
    for (long r = 0; r < grid_.OnGetRecordCount(); ++r) {
        const ROWCOL row = grid_.GetRowFromRecord(r);
        ASSERT_TRUE(param_->MoveToRecord(r));
        ASSERT_TRUE(param_->GetRowData());
        const std::string id = grid_.GetValue(row, "firmId").GetString();
        ASSERT_TRUE(firms.count(id)) << id;
        seen.insert(id);
        for (ROWCOL c = 1; c <= grid_.GetColCount(); ++c) {
            const std::string& path = names[c - 1];
            const std::string host = firms.at(id).at(path);
            const short field = grid_.GetFieldFromCol(c);
            CGXStyle style;
            param_->GetStyleFromBinding(static_cast<UINT>(field), style);
            if (param_->GetEnumRowsets().GetAt(field)) {
                ASSERT_FALSE(host.empty()) << id << " " << path;
                const int value = std::stoi(host);
                EXPECT_EQ(grid_.GetExtraValue(row, c), value) << id << " " << path;
                const CString description = param_->GetEnumRowsets().FindText(static_cast<DWORD>(value), field);
                EXPECT_FALSE(description.IsEmpty()) << id << " " << path;
                EXPECT_EQ(grid_.GetValue(row, c), description) << id << " " << path;
                ++lookedUp;
            } else if (style.GetIncludeValueType() && style.GetValueType() == GX_VT_NUMERIC) {
                EXPECT_DOUBLE_EQ(grid_.GetDoubleValue(row, c), host.empty() ? 0.0 : std::stod(host))
                    << id << " " << path;
            } else {
                EXPECT_EQ(style.GetValue().GetString(), host) << id << " " << path;
                EXPECT_EQ(grid_.GetValue(row, c).GetString(), host) << id << " " << path;
                EXPECT_EQ(grid_.GetExtraValue(row, c), -1) << id << " " << path;
            }
        }
    }
    EXPECT_EQ(seen.size(), firms.size()) << "every firm once";
    EXPECT_GT(lookedUp, 0);

    ASSERT_TRUE(ProcessUntil([&] { return grid_.GetDirtyRegion().IsEmpty(); }));
    vogtesting::gui::WriteScreenshot(*frame_, "matrel_firm_grid");
}

TEST_F(FirmGrid, AFilterOfTwoAlternativesAndASortOfTwoKeys)
{
    const std::vector<std::string> paths = {"firmId", "statics.firmName", "statics.firmType"};
    const auto firms = HostFirms(paths);
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    // The rows the filter lets through, in the sort's order, from the
    // host's data: names beginning with "first" (in any case, or exactly)
    // or the firm BROKER2; firm type descending, then firm id ascending.
    auto expected = [&](bool caseSensitive) {
        std::vector<std::pair<std::string, std::string>> rows; // type, id
        for (const auto& [id, values] : firms) {
            const std::string name = values.at("statics.firmName");
            const bool begins = caseSensitive ? name.rfind("first", 0) == 0 : lower(name).rfind("first", 0) == 0;
            if (begins || id == "BROKER2")
                rows.emplace_back(values.at("statics.firmType"), id);
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::vector<std::string> ids;
        for (const auto& row : rows)
            ids.push_back(row.second);
        return ids;
    };

    const short id = grid_.FindFieldByName("firmId"), name = grid_.FindFieldByName("statics.firmName"),
                type = grid_.FindFieldByName("statics.firmType");
    CFilterArray filter;
    CFilterEntry begins(name, 5, "first", 0), broker(id, 2, "BROKER2", 0);
    filter.And(begins);
    filter.Or(broker);
    CSortArray sort;
    CSortEntry byType(type, 1), byId(id, 0);
    sort.Add(byType);
    sort.Add(byId);
    const int titles = grid_.linkTexts;
    ASSERT_TRUE(grid_.ApplyFilter(filter, sort));
    EXPECT_EQ(grid_.linkTexts, titles + 1) << "the title follows the filter";
    const std::vector<std::string> insensitive = expected(false);
    ASSERT_GE(insensitive.size(), 4u);
    EXPECT_EQ(ShownIds(), insensitive);
    EXPECT_EQ(grid_.OnGetRecordCount(), static_cast<LONG>(insensitive.size()));

    // The filter alone keeps the sort, the sort alone the filter.
    CFilterArray exact(filter);
    exact.SetCaseSensitive(TRUE);
    ASSERT_TRUE(grid_.ApplyFilter(exact));
    EXPECT_EQ(ShownIds(), expected(true));
    ASSERT_LT(expected(true).size(), insensitive.size());
    CSortArray byIdOnly;
    byIdOnly.Add(byId);
    ASSERT_TRUE(grid_.ApplyFilter(byIdOnly));
    std::vector<std::string> sortedById = expected(true);
    std::sort(sortedById.begin(), sortedById.end());
    EXPECT_EQ(ShownIds(), sortedById);

    // Kept in the registry by column name and read back, the filter and the
    // sort show the same rows again.
    vogtesting::TempRoots roots{"matrel-firm-filter"};
    const char* const key = "Software\\Marrowfield\\Workstation\\Workspaces\\Firms";
    {
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("Firms");
        ASSERT_TRUE(filter.Save(root, &factory, &grid_));
        ASSERT_TRUE(sort.Save(root, factory, &grid_));
        SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
        ASSERT_TRUE(root->Save(strategy));
    }
    CFilterArray empty;
    CSortArray none;
    ASSERT_TRUE(grid_.ApplyFilter(empty, none));
    EXPECT_EQ(grid_.OnGetRecordCount(), static_cast<LONG>(firms.size()));
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Firms");
    SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
    ASSERT_TRUE(root->Load(strategy));
    CFilterArray loaded;
    ASSERT_TRUE(loaded.Load(root, &grid_));
    CSortArray loadedSort;
    ASSERT_TRUE(loadedSort.Load(root, &grid_));
    ASSERT_EQ(loadedSort.GetSize(), 2);
    EXPECT_EQ(loadedSort[0].m_nField, type);
    EXPECT_EQ(loadedSort[0].m_dwOrder, 1u);
    EXPECT_EQ(loadedSort[1].m_nField, id);
    EXPECT_EQ(loadedSort[1].m_dwOrder, 0u);
    ASSERT_TRUE(grid_.ApplyFilter(loaded, loadedSort));
    EXPECT_EQ(ShownIds(), insensitive);
}

TEST_F(FirmGrid, ShrinkingTheWindowFitsItsFrameToTheRows)
{
    CRect client, frameBefore, frameAfter;
    grid_.GetClientRect(&client);
    frame_->GetWindowRect(&frameBefore);
    const LONGLONG rows = grid_.CalcSumOfRowHeights(0, grid_.GetRowCount());
    const LONGLONG cols = grid_.CalcSumOfColWidths(0, grid_.GetColCount());
    ASSERT_LT(rows + 1, client.Height()) << "the firms take less than the window's height";
    ASSERT_GT(cols, client.Width()) << "and more than its width";
    grid_.OnShrinkWindow();
    frame_->GetWindowRect(&frameAfter);
    EXPECT_EQ(frameAfter.Height(), frameBefore.Height() - (client.Height() - static_cast<int>(rows) - 1));
    EXPECT_EQ(frameAfter.Width(), frameBefore.Width()) << "wider content keeps the width";
    EXPECT_EQ(frameAfter.TopLeft(), frameBefore.TopLeft()) << "the frame does not move";
}
