// The automation agent's commands, each through HandleCommand on a dialog
// grid with its input in the shared memory, as the other program writes
// it; the export directory that alone command 1 writes into; a library
// grid refusing command 5; and nothing done while the agent is off.
#include "agent_fixture.h"
#include "grid_window.h"

#include <QApplication>
#include <fstream>
#include <functional>
#include <gridkit/model/control.h>
#include <matrel/celltypes.h>
#include <matrel/resource.h>
#include <matrel/sharedgrid.h>
#include <gridkit/model/stylesmap.h>
#include <memory>
#include <mfc/gdi.h>
#include <sstream>
#include <string>
#include <vector>

using matrel_test::AgentGrid;

namespace {

// A control whose class name is longer than the agent's field.
class LongNamedControl : public CGXControl {
public:
    using CGXControl::CGXControl;
    // Left empty because only the class name of this control matters to the tests.
    void Draw(CDC*, CRect, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*) override {}
    // 70 characters against a field of 64 bytes, so a name that ran over would show in byte 64.
    CString GetControlClassName() const override { return CString(std::string(70, 'N').c_str()); }
};

// Registered in SetUp and named by a style in one case of command 10. It has to differ from
// IDS_CTRL_NUMERIC and from 9999, the id that case relies on finding unregistered.
constexpr WORD kLongNamed = 7001;

// Starts every test with the agent running, its memory mapped, and two controls registered on the
// dialog's grid.
class AgentCommands : public AgentGrid {
public:
    void SetUp() override
    {
        // Has to run before the shared styles map is copied below.
        CSharedGrid::Init();
        StartAgent(true);
        // A failed ASSERT inside StartAgent only returns from that function, so its outcome is
        // checked again here; started_ is still FALSE if it gave up early.
        ASSERT_TRUE(started_);
        ASSERT_NE(Memory(), nullptr) << "the memory is open to the other program";
        // The library's base styles, the numeric one naming its control.
        grid_.GetParam()->SetStylesMap(std::make_unique<CGXStylesMap>(*CSharedGrid::m_pGXSharedStylesMap));
        // The grid takes over the control. The numeric base style finds it by this id, which is
        // what the numeric case of command 10 depends on.
        grid_.RegisterControl(IDS_CTRL_NUMERIC, std::make_unique<CDavedavNumeric>(&grid_));
        grid_.RegisterControl(kLongNamed, std::make_unique<LongNamedControl>(&grid_));
    }
    // The base class stops the agent and destroys the dialog first, so the shared styles are
    // released only after the grid's window is gone.
    void TearDown() override
    {
        AgentGrid::TearDown();
        CSharedGrid::Exit();
    }
    // The grid of 10 rows and 5 columns, each cell naming itself.
    void Shape(ROWCOL rows, ROWCOL cols)
    {
        // The size is the caller's. The loops start at 1, so the header row and header column get
        // no value from here.
        grid_.SetRowCount(rows);
        grid_.SetColCount(cols);
        for (ROWCOL r = 1; r <= rows; ++r)
            for (ROWCOL c = 1; c <= cols; ++c) {
                CString value;
                // Row 2, column 3 becomes "r2c3", the text that command 14 is expected to return.
                value.Format("r%uc%u", r, c);
                grid_.SetValueRange(CGXRange(r, c), value, gxOverride, 0);
            }
    }
    // Binary mode keeps the "\r\n" line ends visible to the comparison. A file that does not exist
    // reads as an empty string.
    std::string File(const std::string& name)
    {
        std::ifstream in(exportDir_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// One line of the command table. Either function may be null, and the loop tests for that before
// calling; result is not looked at for command 18.
struct CommandCase {
    const char* name;
    int command;
    // Runs after the grid is reset and the memory filled, so it can rely on 10 rows, 5 columns and
    // no current cell.
    std::function<void(AgentCommands&, CBaseGrid&)> prepare;
    LRESULT result;
    std::function<void(AgentCommands&, CBaseGrid&)> check;
};

} // namespace

// Runs one table of cases on a single grid. Each case writes its input into the shared memory,
// calls HandleCommand directly and then looks at the result, the memory or the grid.
TEST_F(AgentCommands, EachCommandReadsAndWritesItsLayout)
{
    // Row in the first four bytes, column in the next four, the layout of most cases that take a
    // cell. The inner function captures both by value because it outlives this call.
    auto rowCol = [](ROWCOL row, ROWCOL col) {
        return [row, col](AgentCommands& t, CBaseGrid&) {
            t.PutDword(0, row);
            t.PutDword(4, col);
        };
    };
    const CommandCase cases[] = {
        {"0 tab name", 0, [](AgentCommands&, CBaseGrid& g) { g.SetTabName("Orders"); }, 1,
         [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetText(), "Orders"); }},
        {"1 grid as text", 1,
         [](AgentCommands& t, CBaseGrid& g) {
             // Row 0 supplies the heading line. Column 1 is headed "bid price" and comes out as
             // "bid_price"; column 2 has no heading and comes out as "#2". The line feed in
             // "two\nlines" also turns into an underscore, so a cell cannot break the line
             // structure of the file.
             g.SetColCount(2);
             g.SetRowCount(1);
             g.SetValueRange(CGXRange(0, 1), "bid price", gxOverride, 0);
             g.SetValueRange(CGXRange(1, 1), "two\nlines", gxOverride, 0);
             g.SetValueRange(CGXRange(1, 2), "7", gxOverride, 0);
             t.PutText(0, "grid.txt");
         },
         0, [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.File("grid.txt"), "bid_price\t#2\r\ntwo_lines\t7\r\n"); }},
        {"2 current cell set", 2, rowCol(3, 2), 1,
         [](AgentCommands&, CBaseGrid& g) { EXPECT_TRUE(g.IsCurrentCell(3, 2)); }},
        {"2 a cell beyond the grid", 2, rowCol(99, 2), 0,
         [](AgentCommands&, CBaseGrid& g) { EXPECT_FALSE(g.IsCurrentCell(99, 2)); }},
        {"3 current cell", 3, [](AgentCommands&, CBaseGrid& g) { g.SetCurrentCell(4, 5); }, 1,
         [](AgentCommands& t, CBaseGrid&) {
             EXPECT_EQ(t.GetDword(0), 4u);
             EXPECT_EQ(t.GetDword(4), 5u);
         }},
        {"3 without a current cell", 3, [](AgentCommands&, CBaseGrid& g) { g.StoreCurrentCell(FALSE); }, 0,
         [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetDword(0), 0xA5A5A5A5u) << "nothing written"; }},
        {"4 counts", 4, nullptr, 1,
         [](AgentCommands& t, CBaseGrid&) {
             EXPECT_EQ(t.GetDword(0), 10u);
             EXPECT_EQ(t.GetDword(4), 5u);
         }},
        {"5 cell text", 5,
         [](AgentCommands& t, CBaseGrid&) {
             t.PutDword(0, 2);
             t.PutDword(4, 3);
             t.PutText(8, "new text");
         },
         1, [](AgentCommands&, CBaseGrid& g) { EXPECT_STREQ(g.GetValueRowCol(2, 3), "new text"); }},
        {"5 an unterminated text takes 255 bytes", 5,
         [](AgentCommands& t, CBaseGrid&) {
             t.PutDword(0, 2);
             t.PutDword(4, 3);
             // The text starts at byte 8 and 8 + 4088 = 4096, so no terminating zero exists
             // anywhere in the memory. The command has to stop by count, at 255 characters.
             std::memset(t.Memory() + 8, 'y', 4088);
         },
         1,
         [](AgentCommands&, CBaseGrid& g) { EXPECT_EQ(std::string(g.GetValueRowCol(2, 3)), std::string(255, 'y')); }},
        {"6 a long value is cut", 6,
         [](AgentCommands& t, CBaseGrid& g) {
             // 5000 characters do not fit in 4096 bytes: the first 4095 are expected, with the
             // terminating zero in the last byte.
             g.SetValueRange(CGXRange(1, 1), std::string(5000, 'x').c_str(), gxOverride, 0);
             t.PutDword(0, 1);
             t.PutDword(4, 1);
         },
         1,
         [](AgentCommands& t, CBaseGrid&) {
             EXPECT_EQ(t.GetText(), std::string(4095, 'x'));
             EXPECT_EQ(t.Memory()[4095], 0);
         }},
        {"7 screen point without scrolling", 7,
         [](AgentCommands& t, CBaseGrid& g) {
             g.SetColWidth(0, 0, 40);
             g.SetColWidth(1, 5, 50);
             g.SetRowHeight(0, 10, 20);
             // With only 10 rows the grid could not have row 30 at the top. Scrolling there puts
             // row 2 out of view, yet the result is expected as if nothing were scrolled.
             g.SetRowCount(60);
             g.SetTopRow(30);
             t.PutDword(0, 2);
             t.PutDword(4, 3);
         },
         1,
         [](AgentCommands& t, CBaseGrid& g) {
             CRect window;
             g.GetWindowRect(&window);
             // Header column 40, columns 1 and 2 at 50 each, then half of column 3: 165 pixels
             // from the window's left edge.
             EXPECT_EQ(static_cast<int>(t.GetDword(0)), window.left + 40 + 50 + 50 + 25);
             // Header row 20, row 1 another 20, then half of row 2: 50 pixels below the window's
             // top.
             EXPECT_EQ(static_cast<int>(t.GetDword(4)), window.top + 20 + 20 + 10);
         }},
        {"8 nothing", 8, nullptr, 0, [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetDword(0), 0xA5A5A5A5u); }},
        {"9 cell at a point", 9,
         [](AgentCommands& t, CBaseGrid& g) {
             // The point goes in just as the grid computes its cell rectangles, without the
             // window's origin that command 7 adds to its result.
             CRect cell = g.CalcRectFromRowCol(3, 2);
             t.PutDword(0, static_cast<DWORD>(cell.CenterPoint().x));
             t.PutDword(4, static_cast<DWORD>(cell.CenterPoint().y));
         },
         1,
         [](AgentCommands& t, CBaseGrid&) {
             EXPECT_EQ(t.GetDword(0), 3u);
             EXPECT_EQ(t.GetDword(4), 2u);
         }},
        {"10 the class of a numeric cell's control", 10,
         [rowCol](AgentCommands& t, CBaseGrid& g) {
             // The cell names only a base style, so the control must be found through the styles
             // map that SetUp gave the grid.
             g.SetStyleRange(CGXRange(2, 2), CGXStyle().SetBaseStyle(CSharedGrid::m_bsNumeric), gxOverride, 0);
             rowCol(2, 2)(t, g);
         },
         1,
         [](AgentCommands& t, CBaseGrid&) {
             // The initializer fills the rest of the array with zeros, so comparing all 64 bytes
             // also checks the padding.
             char expected[64] = "CDavedavNumeric";
             EXPECT_EQ(std::memcmp(t.Memory(), expected, 64), 0) << "zero-padded to 64 bytes";
             // The byte after the field still holds the fill pattern.
             EXPECT_EQ(t.Memory()[64], 0xA5);
         }},
        {"10 a name of 64 bytes or more is not terminated", 10,
         [rowCol](AgentCommands& t, CBaseGrid& g) {
             g.SetStyleRange(CGXRange(2, 2), CGXStyle().SetControl(kLongNamed), gxOverride, 0);
             rowCol(2, 2)(t, g);
         },
         1,
         [](AgentCommands& t, CBaseGrid&) {
             // Built with an explicit length, because the full field has no zero to end the
             // string.
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Memory()), 64), std::string(64, 'N'));
             EXPECT_EQ(t.Memory()[64], 0xA5);
         }},
        {"10 a cell without a control", 10,
         [rowCol](AgentCommands& t, CBaseGrid& g) {
             // No control is registered under 9999 here. The check looks at byte 8 because the
             // first eight bytes hold the input row and column.
             g.SetStyleRange(CGXRange(2, 2), CGXStyle().SetControl(9999), gxOverride, 0);
             rowCol(2, 2)(t, g);
         },
         0, [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetDword(8), 0xA5A5A5A5u); }},
        {"11 a row selected", 11, [](AgentCommands& t, CBaseGrid&) { t.PutText(0, "  7th"); }, 1,
         [](AgentCommands&, CBaseGrid& g) {
             // The input "  7th" is read as 7: leading blanks are skipped and what follows the
             // digits is ignored. Columns 1 and 5 together show that the whole row is selected,
             // and row 6 that its neighbour is not.
             EXPECT_TRUE(g.IsCellSelected(7, 1));
             EXPECT_TRUE(g.IsCellSelected(7, 5));
             EXPECT_FALSE(g.IsCellSelected(6, 1));
         }},
        {"12 first selected row", 12, [](AgentCommands&, CBaseGrid& g) { g.SelectRange(CGXRange().SetRows(4, 6)); }, 1,
         [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetText(), "#4"); }},
        {"12 the current cell's row", 12, [](AgentCommands&, CBaseGrid& g) { g.SetCurrentCell(8, 1); }, 1,
         [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetText(), "#8"); }},
        {"13 cell rectangle", 13, rowCol(2, 3), 1,
         [](AgentCommands& t, CBaseGrid& g) {
             CRect cell = g.CalcRectFromRowCol(2, 3);
             EXPECT_EQ(static_cast<int>(t.GetDword(0)), cell.left);
             EXPECT_EQ(static_cast<int>(t.GetDword(4)), cell.top);
             EXPECT_EQ(static_cast<int>(t.GetDword(8)), cell.right);
             EXPECT_EQ(static_cast<int>(t.GetDword(12)), cell.bottom);
             // Two empty rectangles would also compare equal, so the cell must have an area.
             EXPECT_FALSE(cell.IsRectEmpty());
         }},
        {"14 shown text", 14, rowCol(2, 3), 1, [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetText(), "r2c3"); }},
        {"15 background colour", 15,
         [rowCol](AgentCommands& t, CBaseGrid& g) {
             g.SetStyleRange(CGXRange(2, 2), CGXStyle().SetInterior(RGB(10, 20, 30)), gxOverride, 0);
             rowCol(2, 2)(t, g);
         },
         1, [](AgentCommands& t, CBaseGrid&) { EXPECT_EQ(t.GetDword(0), RGB(10, 20, 30)); }},
        {"16 first visible row and column", 16,
         [](AgentCommands&, CBaseGrid& g) {
             // The usual 10 by 5 grid has no row 50 or column 7 to scroll to.
             g.SetRowCount(200);
             g.SetColCount(40);
             g.SetTopRow(50);
             g.SetLeftCol(7);
         },
         1,
         [](AgentCommands& t, CBaseGrid& g) {
             EXPECT_EQ(t.GetDword(0), g.GetTopRow());
             EXPECT_EQ(t.GetDword(4), g.GetLeftCol());
             // The literal numbers show that the scrolling itself took place; agreement with the
             // getters alone would also hold for an unscrolled grid.
             EXPECT_EQ(t.GetDword(0), 50u);
             EXPECT_EQ(t.GetDword(4), 7u);
         }},
        {"17 scrolled into view", 17,
         [rowCol](AgentCommands& t, CBaseGrid& g) {
             // Row 180 has to exist before the command can scroll to it.
             g.SetRowCount(200);
             rowCol(180, 2)(t, g);
         },
         1, [](AgentCommands&, CBaseGrid& g) { EXPECT_TRUE(g.IsRowVisible(180)); }},
        {"18 the grid's number", 18, nullptr, 0, nullptr},
        {"19 and above refused", 19, nullptr, 0, nullptr},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // State left by one case would leak into the next. The second case of command 12 expects
        // the current cell's row, "#8", and would meet the selection of rows 4 to 6 if it were
        // still there.
        grid_.ClearSelection();
        grid_.StoreCurrentCell(FALSE);
        grid_.SetTopRow(1);
        grid_.SetLeftCol(1);
        // Brings back the counts after cases that set 1, 60 or 200 rows. Column widths, row
        // heights and cell styles are not reset in this loop, so a new case should set those it
        // depends on.
        Shape(10, 5);
        // Lets pending window events run before a case measures cells or scrolls.
        QApplication::processEvents();
        // A pattern other than zero, so that a byte the command wrote as zero can be told from one
        // it never touched.
        std::memset(Memory(), 0xA5, 4096);
        if (c.prepare)
            c.prepare(*this, grid_);
        // Taken after prepare, so the comparison below sees only what the command changed and not
        // the case's own input.
        std::vector<BYTE> before(Memory(), Memory() + 4096);
        LRESULT result = CWRAgentSvc::GetAgent()->HandleCommand(c.command, &grid_);
        // The number is not known in advance, so it is checked by range and by asking twice
        // instead of against the table.
        if (c.command == 18) {
            EXPECT_GT(result, 0);
            EXPECT_LT(result, 1000) << "a number of the agent's table, no address";
            EXPECT_EQ(CWRAgentSvc::GetAgent()->HandleCommand(18, &grid_), result) << "the same grid, the same number";
        } else {
            EXPECT_EQ(result, c.result);
        }
        // These commands answer through the result or the grid alone, so even their input must
        // still be in place afterwards.
        if (c.command >= 18 || c.command == 2 || c.command == 5 || c.command == 17) {
            EXPECT_EQ(std::vector<BYTE>(Memory(), Memory() + 4096), before) << "the memory untouched";
        }
        if (c.check)
            c.check(*this, grid_);
    }
    EXPECT_EQ(CWRAgentSvc::GetAgent()->HandleCommand(4, nullptr), 0) << "no grid, nothing done";
    EXPECT_EQ(CWRAgentSvc::GetAgent()->HandleCommand(-1, &grid_), 0);
}

// Goes through the window message, where the first parameter carries the command and the return
// value is the command's result.
TEST_F(AgentCommands, TheRegisteredMessageRunsTheCommandOnItsGrid)
{
    Shape(10, 5);
    EXPECT_EQ(grid_.SendMessage(CBaseGrid::WR_ST_SVC_MSG, 4, 0), 1);
    EXPECT_EQ(GetDword(0), 10u);
    EXPECT_EQ(GetDword(4), 5u);
}

// Tries names inside and outside the export directory, then checks the disk as well as the
// results. Command 1 answers 0 for success and -1 for refusal, unlike the commands that answer 1.
TEST_F(AgentCommands, CommandOneWritesOnlyInsideTheExportDirectory)
{
    Shape(1, 1);
    std::filesystem::create_directories(exportDir_ / "sub");
    // The directory must exist, or a write to it would fail for that reason and the refusal would
    // prove nothing.
    std::filesystem::create_directories(roots_->File("outside"));
    // The link's target does not exist. Opening the link for writing in the ordinary way would
    // create it, which is what the last check on the disk looks for.
    std::filesystem::create_symlink(roots_->File("outside") + "/target.txt", exportDir_ / "link.txt");
    struct PathCase {
        std::string name;
        LRESULT result;
    };
    const std::string inside = exportDir_.string();
    // Relative names count from the export directory. In "sub/../../escaped.txt" the first ".."
    // cancels "sub" and the second leaves the directory, so it would land beside "exports". The
    // last three fail for other reasons: a directory that is missing, a name that is a directory,
    // and no name.
    const PathCase cases[] = {
        {inside + "/absolute.txt", 0},
        {"sub/relative.txt", 0},
        {roots_->File("outside") + "/elsewhere.txt", -1},
        {"../escaped.txt", -1},
        {"sub/../../escaped.txt", -1},
        {"link.txt", -1},
        {"missing/file.txt", -1},
        {"sub", -1},
        {"", -1},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(Memory(), 0, 4096);
        PutText(0, c.name);
        EXPECT_EQ(CWRAgentSvc::GetAgent()->HandleCommand(1, &grid_), c.result);
    }
    EXPECT_TRUE(std::filesystem::exists(exportDir_ / "absolute.txt"));
    EXPECT_TRUE(std::filesystem::exists(exportDir_ / "sub" / "relative.txt"));
    EXPECT_FALSE(std::filesystem::exists(roots_->File("outside") + "/elsewhere.txt"));
    // Both "../" cases would end up at this one path.
    EXPECT_FALSE(std::filesystem::exists(roots_->File("escaped.txt")));
    EXPECT_FALSE(std::filesystem::exists(roots_->File("outside") + "/target.txt")) << "no write through a link";

    // A name that fills the memory without its zero is read within it.
    std::memset(Memory(), 'a', 4096);
    EXPECT_EQ(CWRAgentSvc::GetAgent()->HandleCommand(1, &grid_), -1);
}

// Uses the same layout that command 5 accepts for the dialog's grid, row, column, then text from
// byte 8, so the kind of grid is what makes the difference.
TEST_F(AgentCommands, ALibraryGridRefusesACellText)
{
    matrel_test::MatrelGridWnd library;
    PutDword(0, 1);
    PutDword(4, 1);
    PutText(8, "changed");
    EXPECT_EQ(CWRAgentSvc::GetAgent()->HandleCommand(5, &library), 0);
}

// Built on AgentGrid directly, because the SetUp of AgentCommands insists on a running agent.
TEST_F(AgentGrid, NothingIsDoneWhileTheAgentIsOff)
{
    StartAgent(false);
    EXPECT_FALSE(started_);
    EXPECT_FALSE(CWRAgentSvc::IsEnabled());
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "ST2WR_IO_PARAM"), nullptr) << "no memory is made";
    grid_.SetRowCount(10);
    // Covers the whole range including 18, which gives a positive number while the agent runs.
    for (int command = 0; command <= 19; ++command)
        EXPECT_EQ(grid_.SendMessage(CBaseGrid::WR_ST_SVC_MSG, command, 0), 0) << command;
}

TEST_F(AgentGrid, TheMemoryIsTheUsersAlone)
{
    StartAgent(true);
    ASSERT_TRUE(started_);
    // On Linux, named shared memory shows up as a file under /dev/shm, so its permissions can be
    // read like any file's.
    std::string shm = "/dev/shm/vogk." + win32::KernelNamespace() + ".ST2WR_IO_PARAM";
    ASSERT_TRUE(std::filesystem::exists(shm));
    // The mask drops the special mode bits. Equality then demands read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(std::filesystem::status(shm).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
