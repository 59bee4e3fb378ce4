// The grid commands of the view and the window over a provider table on the
// test host: for every command of the library which of the two has a
// handler for it and how its update rule leaves it (enabled, disabled,
// retexted) in English and in Hungarian; the commands whose work is the
// view's or the window's, run from both; zoom steps and limits; find from
// two rows on; Enter, double clicks on column boundaries, the keyboard's
// context menu, focus and activation by clicks; the library's tool bar.
#include "grid_views.h"
#include "user_language.h"

#include <gridkit/model/range.h>
#include <gtest/gtest.h>
#include <matrel/colordlgs.h>
#include <matrel/displaydlgs.h>
#include <matrel/filter.h>
#include <matrel/resource.h>
#include <mfc/menu.h>
#include <optional>
#include <string>
#include <vector>
#include <win32/codepage.h>

namespace {

using matrel_test::CTableView;
using matrel_test::CTableWnd;
using vogtesting::gui::ScriptedPrompts;

// A command's state as a menu item asks for it.
class Probe : public CCmdUI {
public:
    // Empty until an update handler calls Enable, which tells "never asked" from an explicit
    // answer.
    std::optional<BOOL> enabled;
    std::string text;
    void Enable(BOOL on) override
    {
        enabled = on;
        // This override replaces the base version that sets the flag. DoUpdate reads it to see
        // whether an update rule has decided; without it, DoUpdate would go on to look for a
        // command handler and could disable the item itself.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    // Keeps the text here and leaves the menu alone, so a text that turns up in the menu was
    // written by the handler through m_pMenu.
    void SetText(LPCSTR value) override { text = value ? value : ""; }
};

struct State {
    BOOL enabled;
    std::string text;
};

// The update of the command as its menu item; `menu` holds the item.
State Update(CCmdTarget& target, UINT id, CMenu& menu)
{
    Probe probe;
    probe.m_nID = id;
    probe.m_pMenu = &menu;
    // TRUE disables a command that has neither an update rule nor a handler, which is how the
    // window's ID_GRID_SETTITLE comes out as FALSE.
    probe.DoUpdate(&target, TRUE);
    // A command with a handler but no update rule never calls Enable, and a menu shows it enabled;
    // hence TRUE as the fallback.
    return {probe.enabled.value_or(TRUE), probe.text};
}

// A handler of the command in the target's own map chain.
bool Handles(CCmdTarget& target, UINT id)
{
    AFX_CMDHANDLERINFO info{};
    // Given an info structure, OnCmdMsg only reports the handler and does not run it. Comparing
    // pTarget leaves out handlers found further along the route, such as in the document of a
    // view.
    return target.OnCmdMsg(id, CN_COMMAND, nullptr, &info) && info.pTarget == &target;
}

class ViewCommands : public matrel_test::GridViews {
protected:
    void SetUp() override
    {
        GridViews::SetUp();
        // An ASSERT that fails inside the base SetUp returns from that function only, so the
        // failure has to be checked here before app_ is used.
        ASSERT_FALSE(HasFatalFailure());
        view_ = OpenView("VogFirmRep", "Firms");
        wnd_ = OpenWindow("VogFirmRep");
        ASSERT_NE(view_, nullptr);
        ASSERT_NE(wnd_, nullptr);
    }
    void TearDown() override
    {
        // The language outlives a test, so it is put back for the next one, even when a test
        // stopped halfway.
        matrel_test::UseLanguage(LANG_ENGLISH_US);
        GridViews::TearDown();
    }
    // Every capability on, a current cell, the column sorted ascending;
    // or every capability off and no current cell.
    template <class Grid> static void Open(Grid& grid, bool open)
    {
        // These optionals override the grid's own answers in Recording. The alert answer is not
        // set, so IsAlert stays the grid's in both states.
        grid.canSort = grid.sorted = grid.canFilter = grid.filtered = grid.canQuickFilter = open;
        // Set in the closed state too: every column then still reports an ascending sort, while
        // IsSorted without a column answers FALSE.
        grid.sortedColumn = CGXSortInfo::ascending;
        if (open)
            grid.SetCurrentCell(2, 2);
        else
            grid.StoreCurrentCell(FALSE, 0, 0);
    }

    CTableView* view_ = nullptr;
    CTableWnd* wnd_ = nullptr;
};

// Per command: whether the view and the window handle it, and whether it
// is enabled in the view and in the window with every capability on and
// then with every capability off.
struct CommandCase {
    UINT id;
    bool viewHandles, wndHandles;
    // Open and closed are the two states made by ViewCommands::Open. A target without a handler
    // has FALSE in both of its columns, because Update disables such a command.
    BOOL viewOpen, wndOpen, viewClosed, wndClosed;
};

// ID_GRID_EXCELLINK shows why handling and enabling are kept apart: both targets handle it, yet
// the window leaves it disabled in either state. ID_GRID_NOZOOM is FALSE throughout because the
// zoom is still 100 here; the zoom test sees it enabled at 655.
const CommandCase kCommands[] = {
    {ID_GRID_NOFILTER, true, true, TRUE, TRUE, FALSE, FALSE},
    {ID_GRID_QUICKFILTER, true, true, TRUE, TRUE, FALSE, FALSE},
    {ID_GRID_FILTER, true, true, TRUE, TRUE, FALSE, FALSE},
    {ID_GRID_COLUMNS, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_SORT, true, true, TRUE, TRUE, FALSE, FALSE},
    {ID_GRID_ZOOMIN, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_ZOOMOUT, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_NOZOOM, true, true, FALSE, FALSE, FALSE, FALSE},
    {ID_GRID_SIZETOCONTENT, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_SHRINKWINDOW, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_NOSORT, true, true, TRUE, TRUE, FALSE, FALSE},
    {ID_GRID_COLORS, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_DETAILS, true, true, TRUE, TRUE, FALSE, FALSE},
    // Already sorted ascending: only the other way round.
    {ID_GRID_COL_SORTASCENDING, true, true, FALSE, FALSE, FALSE, FALSE},
    {ID_GRID_COL_SORTDESCENDING, true, true, TRUE, TRUE, FALSE, FALSE},
    {ID_GRID_EXCELLINK, true, true, TRUE, FALSE, TRUE, FALSE},
    {ID_GRID_FILTERLINK, true, true, TRUE, TRUE, FALSE, FALSE},
    {ID_GRID_COL_FREEZE, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_COL_HIDE, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_COL_SIZETOCONTENT, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_DEFAULTCOLORS, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_ALERT, true, true, TRUE, TRUE, TRUE, TRUE},
    {ID_GRID_SETTITLE, true, false, TRUE, FALSE, TRUE, FALSE},
    {ID_EDIT_COPY, true, true, TRUE, TRUE, FALSE, FALSE},
    // The grid never allows updates.
    {ID_EDIT_REPLACE, true, true, FALSE, FALSE, FALSE, FALSE},
    {ID_EDIT_FIND, true, true, TRUE, TRUE, TRUE, TRUE},
};

TEST_F(ViewCommands, EachCommandHasItsHandlerAndUpdateRuleInBothLanguages)
{
    for (LANGID language : {LANG_ENGLISH_US, LANG_HUNGARIAN_HU}) {
        matrel_test::UseLanguage(language);
        for (bool open : {true, false}) {
            Open(*view_, open);
            Open(*wnd_, open);
            for (const CommandCase& c : kCommands) {
                SCOPED_TRACE(testing::Message() << c.id << (open ? " open" : " closed") << " language " << language);
                EXPECT_EQ(Handles(*view_, c.id), c.viewHandles);
                EXPECT_EQ(Handles(*wnd_, c.id), c.wndHandles);
                // A fresh item for each command, since an update rule may change the menu itself;
                // the view and the window share it, as only the enabled state is compared.
                CMenu menu;
                ASSERT_TRUE(menu.CreatePopupMenu());
                menu.AppendMenu(MF_STRING, c.id, "item");
                EXPECT_EQ(Update(*view_, c.id, menu).enabled, open ? c.viewOpen : c.viewClosed);
                EXPECT_EQ(Update(*wnd_, c.id, menu).enabled, open ? c.wndOpen : c.wndClosed);
            }
        }
        // The column colour command is the view's alone.
        EXPECT_TRUE(Handles(*view_, ID_GRID_COL_COLOR));
        EXPECT_FALSE(Handles(*wnd_, ID_GRID_COL_COLOR));
    }
}

TEST_F(ViewCommands, MenuItemsTakeTheirTextsInTheUsersLanguage)
{
    struct Case {
        LANGID language;
        // Wide literals, converted at run time, so that the accented letters compare equal to the
        // grid's narrow texts in the active code page.
        const char16_t* link;
        const char16_t* freeze;
        const char16_t* unfreeze;
    } cases[] = {{LANG_ENGLISH_US, u"Link E&xcel", u"&Freeze", u"&UnFreeze"},
                 {LANG_HUNGARIAN_HU, u"Excelhez kapcsolódás", u"Rögzít", u"Felenged"}};
    for (const Case& c : cases) {
        matrel_test::UseLanguage(c.language);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, ID_GRID_COL_FREEZE, "item");
        EXPECT_EQ(Update(*view_, ID_GRID_EXCELLINK, menu).text, win32::WideToMultiByte(c.link));
        // The window's spreadsheet link stays disabled and keeps its text.
        const State window = Update(*wnd_, ID_GRID_EXCELLINK, menu);
        EXPECT_FALSE(window.enabled);
        EXPECT_EQ(window.text, "");
        for (auto* grid : {static_cast<COLEMatrel*>(view_), static_cast<COLEMatrel*>(wnd_)}) {
            // COLEMatrel is not itself a command target, so this casts across to the other base of
            // the same view or window object.
            auto& target = *dynamic_cast<CCmdTarget*>(grid);
            // The pass for the previous language left three columns frozen, which would give the
            // unfreeze text at once.
            grid->SetFrozenCols(0);
            grid->SetCurrentCell(2, 2);
            Update(target, ID_GRID_COL_FREEZE, menu);
            CString text;
            // Read from the menu and not from the probe: the freeze rule sets its text through
            // m_pMenu, unlike the spreadsheet link above, which calls SetText.
            menu.GetMenuString(ID_GRID_COL_FREEZE, text, MF_BYCOMMAND);
            EXPECT_EQ(std::string(text), win32::WideToMultiByte(c.freeze));
            grid->SetFrozenCols(3);
            Update(target, ID_GRID_COL_FREEZE, menu);
            menu.GetMenuString(ID_GRID_COL_FREEZE, text, MF_BYCOMMAND);
            EXPECT_EQ(std::string(text), win32::WideToMultiByte(c.unfreeze));
        }
    }
}

// The commands whose work lies in the grid's own dialogs and layout, run
// from the view and from the window.
TEST_F(ViewCommands, TheViewsAndWindowsOwnCommandsDoTheirWork)
{
    for (auto* grid : {static_cast<COLEMatrel*>(view_), static_cast<COLEMatrel*>(wnd_)}) {
        auto& target = *dynamic_cast<CCmdTarget*>(grid);
        matrel_test::GridRecord& record =
            grid == view_ ? static_cast<matrel_test::GridRecord&>(view_->record) : wnd_->record;
        // Column 2 is what the later steps work on: freezing at it gives two frozen columns, and
        // hiding hides it.
        grid->SetCurrentCell(1, 2);
        std::vector<UINT> shown;
        ScriptedPrompts prompts;
        for (UINT dialog : {IDD_COLORS, IDD_DETAILS, IDD_SET_TITLE})
            prompts.AnswerDialog(dialog, [&shown, dialog](CDialog&) {
                // Each dialog notes its id and is cancelled, so the order of opening can be
                // compared and the grid keeps its settings.
                shown.push_back(dialog);
                return IDCANCEL;
            });
        EXPECT_TRUE(target.OnCmdMsg(ID_GRID_COLORS, CN_COMMAND, nullptr, nullptr));
        EXPECT_TRUE(target.OnCmdMsg(ID_GRID_DETAILS, CN_COMMAND, nullptr, nullptr));
        // Without a handler the command is not routed and the answer is FALSE, so for the window
        // no title dialog may appear in shown either.
        EXPECT_EQ(target.OnCmdMsg(ID_GRID_SETTITLE, CN_COMMAND, nullptr, nullptr), grid == view_);
        std::vector<UINT> expected = {IDD_COLORS, IDD_DETAILS};
        if (grid == view_)
            expected.push_back(IDD_SET_TITLE);
        EXPECT_EQ(shown, expected);

        EXPECT_TRUE(target.OnCmdMsg(ID_GRID_DEFAULTCOLORS, CN_COMMAND, nullptr, nullptr));
        // The recording override does not call the base, so the colours stay; the exact comparison
        // also shows that the dialog commands before it noted nothing.
        EXPECT_EQ(record.calls, std::vector<std::string>{"DefaultColors"});

        EXPECT_TRUE(target.OnCmdMsg(ID_GRID_COL_FREEZE, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(grid->GetFrozenCols(), 2u);
        EXPECT_TRUE(target.OnCmdMsg(ID_GRID_COL_HIDE, CN_COMMAND, nullptr, nullptr));
        EXPECT_TRUE(grid->IsColHidden(2));
        grid->HideCols(2, 2, FALSE);
        // Far wider than the content, so that sizing to content has to make the column narrower.
        // Column 4 below is widened separately, because the command for the whole grid must reach
        // a column that is not the current one.
        grid->SetColWidth(3, 3, 400);
        grid->SetCurrentCell(1, 3);
        EXPECT_TRUE(target.OnCmdMsg(ID_GRID_COL_SIZETOCONTENT, CN_COMMAND, nullptr, nullptr));
        EXPECT_LT(grid->GetColWidth(3), 400);
        grid->SetColWidth(4, 4, 400);
        EXPECT_TRUE(target.OnCmdMsg(ID_GRID_SIZETOCONTENT, CN_COMMAND, nullptr, nullptr));
        EXPECT_LT(grid->GetColWidth(4), 400);
    }
}

TEST_F(ViewCommands, ZoomStepsByATenthWithinItsLimits)
{
    for (auto* grid : {static_cast<COLEMatrel*>(view_), static_cast<COLEMatrel*>(wnd_)}) {
        auto& target = *dynamic_cast<CCmdTarget*>(grid);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        std::vector<int> in, out;
        // The update rule ends the loop, so the list shows both the steps and the limit. The
        // values are the old zoom times 1.1 with the fraction dropped: 121 gives 133.1 and so 133,
        // 146 gives 160.6 and so 160.
        while (Update(target, ID_GRID_ZOOMIN, menu).enabled) {
            target.OnCmdMsg(ID_GRID_ZOOMIN, CN_COMMAND, nullptr, nullptr);
            in.push_back(grid->GetZoom());
        }
        EXPECT_EQ(in, (std::vector<int>{110, 121, 133, 146, 160, 176, 193, 212, 233, 256,
                                        281, 309, 339, 372, 409, 449, 493, 542, 596, 655}));
        EXPECT_TRUE(Update(target, ID_GRID_NOZOOM, menu).enabled);
        target.OnCmdMsg(ID_GRID_NOZOOM, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(grid->GetZoom(), 100);
        EXPECT_FALSE(Update(target, ID_GRID_NOZOOM, menu).enabled);
        // Starts from 100 again after the reset. Going out, the values are the old zoom divided by
        // 1.1 with the fraction dropped: 100 gives 90.9 and so 90, 66 gives 60, and 44 gives 40.
        // Taking off a tenth would give 59 after 66.
        while (Update(target, ID_GRID_ZOOMOUT, menu).enabled) {
            target.OnCmdMsg(ID_GRID_ZOOMOUT, CN_COMMAND, nullptr, nullptr);
            out.push_back(grid->GetZoom());
        }
        EXPECT_EQ(out, (std::vector<int>{90, 81, 73, 66, 60, 54, 49, 44, 40}));
        // At the limits the step is not taken even when asked for.
        target.OnCmdMsg(ID_GRID_ZOOMOUT, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(grid->GetZoom(), 40);
        // Set directly, as the loop above has left the grid at the lower limit.
        grid->SetZoom(655);
        target.OnCmdMsg(ID_GRID_ZOOMIN, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(grid->GetZoom(), 655);
    }
}

TEST_F(ViewCommands, FindIsEnabledFromTwoRowsOn)
{
    struct Case {
        unsigned long op;
        const char* firm;
        ROWCOL rows;
        BOOL enabled;
    } cases[] = {{DBCOMPAREOPS_EQ, "NONE", 0, FALSE},
                 {DBCOMPAREOPS_EQ, "BANK1", 1, FALSE},
                 {DBCOMPAREOPS_BEGINSWITH, "B", 2, TRUE}};
    for (const Case& c : cases) {
        for (auto* grid : {static_cast<COLEMatrel*>(view_), static_cast<COLEMatrel*>(wnd_)}) {
            CFilterArray filter;
            CFilterEntry entry(grid->FindFieldByName("firmId"), c.op, c.firm, 0);
            filter.And(entry);
            // Each filter replaces the one before: after the first case leaves no rows, the second
            // still finds one. The view and the window have rowsets of their own, so each is
            // filtered separately.
            ASSERT_TRUE(grid->ApplyFilter(filter));
            EXPECT_EQ(grid->GetRowCount(), c.rows) << c.firm;
            CMenu menu;
            ASSERT_TRUE(menu.CreatePopupMenu());
            EXPECT_EQ(Update(*dynamic_cast<CCmdTarget*>(grid), ID_EDIT_FIND, menu).enabled, c.enabled) << c.firm;
        }
    }
}

// A control that takes Enter, or leaves it, and says it was asked.
class EnterControl : public CGXControl {
public:
    explicit EnterControl(CGXGridCore* grid) : CGXControl(grid) {}
    void Draw(CDC*, CRect, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*) override {}
    CString GetControlClassName() const override { return "EnterControl"; }
    BOOL OnKeyDown(UINT key, UINT, UINT) override
    {
        if (key == VK_RETURN)
            ++asked;
        // TRUE ends the handling of the key at the control; FALSE passes it on to the grid.
        return takes;
    }
    int asked = 0;
    BOOL takes = TRUE;
};

constexpr WORD kEnterControl = 21520;

TEST_F(ViewCommands, EnterGoesToTheCurrentCellsControlFirstInTheView)
{
    auto control = std::make_unique<EnterControl>(view_);
    // Taken before the grid becomes the owner; moving the pointer does not move the control, so
    // the reference stays good as long as the grid keeps it.
    EnterControl& enter = *control;
    view_->RegisterControl(kEnterControl, std::move(control));
    view_->SetStyleRange(CGXRange().SetCols(2), CGXStyle().SetControl(kEnterControl));
    view_->SetCurrentCell(1, 2);
    view_->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(enter.asked, 1);
    EXPECT_TRUE(view_->record.calls.empty()) << "the control took it";
    enter.takes = FALSE;
    view_->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    // Only a lower bound: once the control has declined, the grid's own key handling may ask it
    // again.
    EXPECT_GE(enter.asked, 2);
    // One entry for two key presses, so the Enter that the control took never reached ProcessKeys.
    EXPECT_EQ(view_->record.calls, std::vector<std::string>{"ProcessKeys"});
    // The window gives Enter to the grid's keys like any other key.
    wnd_->SetCurrentCell(1, 2);
    wnd_->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(wnd_->record.calls, std::vector<std::string>{"ProcessKeys"});
}

TEST_F(ViewCommands, ADoubleClickOnAColumnBoundarySizesTheColumnUnlessAHiddenOneFollows)
{
    for (auto* grid : {static_cast<COLEMatrel*>(view_), static_cast<COLEMatrel*>(wnd_)}) {
        // One pixel inside the right edge of the header cell, halfway down. It must be worked out
        // again after each width change, because the boundary moves with the column.
        auto boundary = [grid](ROWCOL col) {
            CRect header = grid->CalcRectFromRowCol(0, col);
            return CPoint(header.right - 1, header.top + header.Height() / 2);
        };
        CWnd* wnd = grid->GridWnd();
        grid->SetColWidth(2, 2, 300);
        CPoint at = boundary(2);
        wnd->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
        EXPECT_LT(grid->GetColWidth(2), 300);
        // Beside a hidden column the double click is the kit's.
        grid->SetColWidth(2, 2, 300);
        // With column 3 hidden, the right edge of column 2 is also the place where the hidden
        // column lies, and the width must stay at exactly 300.
        grid->HideCols(3, 3);
        at = boundary(2);
        wnd->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(grid->GetColWidth(2), 300);
        grid->HideCols(3, 3, FALSE);
    }
}

TEST_F(ViewCommands, TheKeyboardsContextMenuOpensAtTheCurrentCell)
{
    for (auto* grid : {static_cast<COLEMatrel*>(view_), static_cast<COLEMatrel*>(wnd_)}) {
        matrel_test::GridRecord& record =
            grid == view_ ? static_cast<matrel_test::GridRecord&>(view_->record) : wnd_->record;
        CWnd* wnd = grid->GridWnd();
        grid->SetCurrentCell(3, 2);
        const CRect cell = grid->CalcRectFromRowCol(3, 2);
        // Windows sends -1 for both coordinates when the menu is asked for by keyboard, so the
        // grid has to choose the place itself.
        wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(-1, -1));
        // Without a current cell: the middle of the cells, not the corner.
        grid->StoreCurrentCell(FALSE, 0, 0);
        wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(-1, -1));
        // From the mouse: where it is.
        CPoint screen(30, 40);
        wnd->ClientToScreen(&screen);
        // The message carries screen coordinates while DoContextMenu gets client ones, so (30, 40)
        // must come back unchanged after both conversions. The override records the point and
        // opens no menu.
        wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(screen.x, screen.y));
        const CSize area = grid->GetViewportSize();
        EXPECT_EQ(record.menuPoints,
                  (std::vector<CPoint>{CPoint(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2),
                                       CPoint(area.cx / 2, area.cy / 2), CPoint(30, 40)}));
    }
}

TEST_F(ViewCommands, ARightClickActivatesTheViewAndAClickFocusesTheWindow)
{
    CTableView* other = OpenView("VogFirmRep", "Other firms");
    ASSERT_NE(other, nullptr);
    CFrameWnd* frame = view_->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // Leaves the frame without an active view, so the check below can only pass if the right click
    // activated it.
    frame->SetActiveView(nullptr, FALSE);
    const CRect cell = view_->CalcRectFromRowCol(2, 2);
    view_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.left + 2, cell.top + 2));
    EXPECT_EQ(frame->GetActiveView(), view_);

    // Takes the focus away from the window first, so that finding it there afterwards is the work
    // of the click.
    view_->SetFocus();
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    const CRect wndCell = wnd_->CalcRectFromRowCol(2, 2);
    wnd_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(wndCell.left + 2, wndCell.top + 2));
    // The button is released as well, so that no mouse tracking begun by the press is left
    // running.
    wnd_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(wndCell.left + 2, wndCell.top + 2));
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    // Handles are compared, since they identify the window whichever CWnd object GetFocus returns.
    EXPECT_EQ(CWnd::GetFocus()->m_hWnd, wnd_->m_hWnd);
}

// Needs no fixture, because the tool bar is looked up by its id without an application or a
// window. The whole vectors are compared, so a missing, added or moved button fails the test.
TEST(GridToolBar, TheLibrarysToolBarHoldsItsCommandsInOrder)
{
    const std::vector<UINT>* buttons = AfxFindToolBar(IDR_GRID_TOOLBAR);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(*buttons,
              (std::vector<UINT>{5949, 5950, 5948, 5983, ID_RECORD_FIRST, ID_RECORD_PREV, ID_RECORD_NEXT,
                                 ID_RECORD_LAST, 5963, 5964, 5959, 5953, 5957, 5958, 5955, 5954, 5956}));
}

} // namespace
