// The automation agent's commands over the shared memory.
#include <matrel/agent.h>
#include <matrel/library.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gridkit/model/browsergrid.h>
#include <gridkit/model/gridcore.h>
#include <memory>
#include <mfc/app.h>
#include <string>
#include <unistd.h>
#include <win32/codepage.h>
#include <win32/msgsocket.h>
#include <win32/sync.h>

namespace {

// Another process that opens a mapping of this name and size sees the same bytes, so the name, the
// size and the offsets below are a contract with it. Both directions share the block from offset
// 0: an answer overwrites the request.
constexpr const char* kMappingName = "ST2WR_IO_PARAM";
constexpr size_t kMemorySize = 4096;
// Command 5's text field after its row and column.
constexpr size_t kCellTextOffset = 8;
// With the row at 0 and the column at 4, the field covers bytes 8 to 263; command 5 takes at most
// 255 bytes of it as text.
constexpr size_t kCellTextField = 256;
constexpr size_t kClassNameField = 64;
// A new command needs this raised as well as a case in HandleCommand, or the range check there
// refuses it.
constexpr int kLastCommand = 18;

constexpr const char* kSection = "Options";
constexpr const char* kEnabledEntry = "AutomationAgent";
constexpr const char* kExportDirEntry = "AutomationExportDir";

// At most `limit` bytes of text, cut where a character of the active code
// page begins.
size_t CutLength(const char* text, size_t length, size_t limit)
{
    // Text that fits is returned whole; past this point text[limit] is a valid byte to look at.
    if (length <= limit)
        return length;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back until it
    // stands before a first byte. For "ab" followed by C3 A9 and a limit of 3, text[3] is A9, so
    // the cut becomes 2 and the character is dropped whole.
    size_t cut = limit;
    if (GetACP() == CP_UTF8)
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    return cut;
}

// The real directory a path names; empty when it does not exist.
std::string RealDirectory(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// What the cell holds: a header the kit letters or numbers when it holds
// nothing answers empty.
CString StoredValue(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    if (row > 0 && col > 0)
        return grid.GetValueRowCol(row, col);
    CGXStyle own;
    grid.GetStyleRowCol(row, col, own, gxCopy, 0);
    return own.GetIncludeValue() ? own.GetValue() : CString();
}

// Repeats write until all bytes are out, as one call may take fewer than offered. An interrupted
// call is tried again; a result of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CWRAgentSvc, CWnd)
END_MESSAGE_MAP()

CWRAgentSvc::CWRAgentSvc() = default;

CWRAgentSvc::~CWRAgentSvc() { Unmap(); }

// While the agent is enabled without its memory, each call here tries the mapping again, so a Map
// that failed in Start can still succeed later. A disabled agent is handed out unmapped.
CWRAgentSvc* CWRAgentSvc::GetAgent()
{
    // Never destroyed: a window may still ask while the process ends, and
    // the memory goes with the process.
    static CWRAgentSvc* const agent = new CWRAgentSvc;
    if (agent->m_bEnabled && !agent->m_bMapped)
        agent->Map();
    return agent;
}

// Either the handle, the view and m_bMapped are all set or none is. It does not release an earlier
// mapping, so it may only run while nothing is mapped; Start makes sure of that by calling Stop
// first.
BOOL CWRAgentSvc::Map()
{
    m_hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMemorySize, kMappingName);
    if (!m_hMapping)
        return FALSE;
    m_pView = static_cast<BYTE*>(MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, kMemorySize));
    if (!m_pView) {
        CloseHandle(m_hMapping);
        m_hMapping = nullptr;
        return FALSE;
    }
    m_bMapped = TRUE;
    return TRUE;
}

// Works from any state, including nothing mapped, because each part is tested on its own and then
// cleared. The view goes before the handle it was made from.
void CWRAgentSvc::Unmap()
{
    if (m_pView)
        UnmapViewOfFile(m_pView);
    if (m_hMapping)
        CloseHandle(m_hMapping);
    m_pView = nullptr;
    m_hMapping = nullptr;
    m_bMapped = FALSE;
}

BOOL CWRAgentSvc::Start()
{
    // Drops the socket and mapping of an earlier start, so Map below does not overwrite live
    // handles, and a setting since turned off leaves the agent stopped.
    Stop();
    CWRAgentSvc* agent = GetAgent();
    CWinApp* app = AfxGetApp();
    // The entry defaults to 0: the agent stays off unless the profile turns it on.
    if (!app || !app->GetProfileInt(kSection, kEnabledEntry, 0))
        return FALSE;
    agent->m_strExportDir = app->GetProfileString(kSection, kExportDirEntry, "");
    agent->m_bEnabled = TRUE;
    // Without the memory the socket still opens: each message tries to map
    // it again, and answers 0 while it cannot.
    BOOL mapped = agent->Map();
    win32::MessageSocketPolicy policy;
    // Lists windows that this process holds as permanent CWnd objects and that are grids.
    // FromHandlePermanent makes no temporary wrapper for a foreign handle; it answers null.
    policy.listed = [](HWND hwnd) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        return wnd && dynamic_cast<CGXGridCore*>(wnd) != nullptr;
    };
    policy.messages = {matrel::AgentMessage()};
    // The socket call stands first so that it runs even when the mapping failed; FALSE can
    // therefore also mean an open socket without memory.
    return win32::OpenMessageSocket(std::move(policy)) && mapped;
}

void CWRAgentSvc::Stop()
{
    // The socket closes before the memory goes away, and m_bEnabled is cleared before Unmap so
    // that a later GetAgent does not map it again.
    win32::CloseMessageSocket();
    CWRAgentSvc* agent = GetAgent();
    agent->m_bEnabled = FALSE;
    agent->m_strExportDir.Empty();
    agent->Unmap();
}

BOOL CWRAgentSvc::IsEnabled() { return GetAgent()->m_bEnabled; }

// The numbers are keyed by the grid's address. The entry has to go with the grid, or a later grid
// allocated at the same address would inherit its number.
void CWRAgentSvc::ForgetGrid(CGXGridCore* grid) { GetAgent()->m_gridNumbers.erase(grid); }

// A grid gets the next number the first time it is asked for and keeps it until ForgetGrid. The
// counter does not step back, so a forgotten number is not handed to the next grid.
DWORD CWRAgentSvc::GridNumber(CGXGridCore* grid)
{
    auto [it, added] = m_gridNumbers.try_emplace(grid, m_nextGridNumber);
    if (added)
        ++m_nextGridNumber;
    return it->second;
}

// The length stops at the end of the mapping, since the other side may have written no terminating
// zero. Needs a mapped view, like the three helpers below.
CString CWRAgentSvc::InputText(size_t offset) const
{
    const char* text = reinterpret_cast<const char*>(m_pView) + offset;
    return CString(text, static_cast<int>(strnlen(text, kMemorySize - offset)));
}

void CWRAgentSvc::OutputText(const CString& text)
{
    // One byte is kept back for the terminating zero, so at most 4095 bytes of text go out. Bytes
    // behind the zero keep what they held.
    size_t length = CutLength(text.GetString(), static_cast<size_t>(text.GetLength()), kMemorySize - 1);
    std::memcpy(m_pView, text.GetString(), length);
    m_pView[length] = 0;
}

// Least significant byte first, whatever the machine's own order or the offset's alignment: 2C 01
// 00 00 reads as 300.
DWORD CWRAgentSvc::InputDword(size_t offset) const
{
    const BYTE* p = m_pView + offset;
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void CWRAgentSvc::OutputDword(size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        m_pView[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

// Most commands answer 1 when done and 0 when refused, with results in the shared memory. Command
// 1 answers 0 or -1, command 2 passes on the grid's own result, and command 18 returns the number
// itself.
LRESULT CWRAgentSvc::HandleCommand(int command, CGXGridCore* grid)
{
    if (!m_bMapped || !grid || command < 0 || command > kLastCommand)
        return 0;
    // Both are read before the switch, because an answer overwrites the same bytes. For commands
    // 0, 1 and 11 they mean nothing; 1 and 11 read text from offset 0 instead.
    const ROWCOL row = InputDword(0);
    const ROWCOL col = InputDword(4);
    switch (command) {
    case 0: OutputText(grid->GetTabName()); return 1;
    case 1: return WriteGridFile(grid);
    case 2: return grid->SetCurrentCell(row, col, GX_INVALIDATE | GX_REDRAWCURRENTCELL);
    case 3: {
        ROWCOL currentRow, currentCol;
        if (!grid->GetCurrentCell(currentRow, currentCol))
            return 0;
        OutputDword(0, currentRow);
        OutputDword(4, currentCol);
        return 1;
    }
    case 4:
        OutputDword(0, grid->GetRowCount());
        OutputDword(4, grid->GetColCount());
        return 1;
    case 5: {
        const char* text = reinterpret_cast<const char*>(m_pView) + kCellTextOffset;
        CString value(text, static_cast<int>(strnlen(text, kCellTextField - 1)));
        return SetCellText(grid, row, col, value);
    }
    case 6: OutputText(StoredValue(*grid, row, col)); return 1;
    case 7: {
        int x = 0, y = 0;
        GetCellScreenPoint(grid, row, col, &x, &y);
        OutputDword(0, static_cast<DWORD>(x));
        OutputDword(4, static_cast<DWORD>(y));
        return 1;
    }
    case 8: return 0;
    case 9: {
        DWORD hitRow = 0, hitCol = 0;
        // The casts to int bring back negative coordinates from their unsigned form. The point
        // goes to HitTest as it came, without conversion from the screen.
        CPoint point(static_cast<int>(InputDword(0)), static_cast<int>(InputDword(4)));
        GetCellFromPoint(grid, point, &hitRow, &hitCol);
        OutputDword(0, hitRow);
        OutputDword(4, hitCol);
        return 1;
    }
    case 10: {
        CGXControl* control = grid->GetControl(row, col);
        CString name = control ? control->GetControlClassName() : CString();
        if (name.IsEmpty())
            return 0;
        // Clears the whole field first, so that a short name ends in zeros and not in the remains
        // of the request.
        std::memset(m_pView, 0, kClassNameField);
        std::memcpy(m_pView, name.GetString(), std::min<size_t>(name.GetLength(), kClassNameField));
        return 1;
    }
    case 11: {
        // The row arrives as decimal text: "12" selects row 12 from column 1 to the last column.
        CString text = InputText(0);
        ROWCOL selected = static_cast<ROWCOL>(std::atol(text.GetString()));
        grid->SelectRange(CGXRange(selected, 1, selected, grid->GetColCount()), TRUE, GX_UPDATENOW);
        return 1;
    }
    case 12: {
        CRowColArray firsts, lasts;
        if (grid->GetSelectedRows(firsts, lasts, FALSE, TRUE) == 0 || firsts.GetSize() == 0)
            return 0;
        // Only the start of the first selected range is reported: with rows 5 to 9 selected the
        // answer is "#5".
        CString text;
        text.Format("#%d", static_cast<int>(firsts[0]));
        OutputText(text);
        return 1;
    }
    case 13: {
        CGXControl* control = grid->GetControl(row, col);
        CRect rect = control ? control->GetCellRect(row, col) : grid->CalcRectFromRowCol(row, col);
        OutputDword(0, static_cast<DWORD>(rect.left));
        OutputDword(4, static_cast<DWORD>(rect.top));
        OutputDword(8, static_cast<DWORD>(rect.right));
        OutputDword(12, static_cast<DWORD>(rect.bottom));
        return 1;
    }
    case 14: OutputText(grid->GetDisplayText(row, col)); return 1;
    case 15: {
        // A cell without a colour of its own shows the window's white.
        const CGXStyle& style = grid->LookupStyleRowCol(row, col);
        OutputDword(0, style.GetIncludeInterior() ? style.GetInterior() : RGB(255, 255, 255));
        return 1;
    }
    case 16:
        OutputDword(0, grid->GetTopRow());
        OutputDword(4, grid->GetLeftCol());
        return 1;
    case 17: grid->ScrollCellInView(row, col); return 1;
    case 18: return static_cast<LRESULT>(GridNumber(grid));
    default: return 0;
    }
}

// Writes the text as a string value to one cell through a style holding just the value and its
// type.
BOOL CWRAgentSvc::SetCellText(CGXGridCore* grid, ROWCOL row, ROWCOL col, LPCSTR text)
{
    if (!grid)
        return FALSE;
    // A browser that writes nothing to its rows refuses the change, as its
    // store does for every other change of a cell.
    if (auto* browser = dynamic_cast<CGXBrowserGrid*>(grid); browser && !browser->CanUpdate())
        return FALSE;
    std::unique_ptr<CGXStyle> style = grid->CreateStyle();
    style->SetValue(text).SetValueType(GX_VT_STRING);
    return grid->SetStyleRange(CGXRange(row, col), *style, gxOverride, GX_UPDATENOW);
}

// Gives the middle of the cell. With the window's left edge at 100 and columns 0 to 2 being 40, 60
// and 80 wide, column 2 gives 100 + 100 + 40 = 240. A grid without a window counts from 0, 0.
BOOL CWRAgentSvc::GetCellScreenPoint(CGXGridCore* grid, ROWCOL row, ROWCOL col, int* x, int* y)
{
    if (!grid)
        return FALSE;
    CRect window(0, 0, 0, 0);
    if (CWnd* wnd = grid->GridWnd(); wnd && wnd->GetSafeHwnd())
        wnd->GetWindowRect(&window);
    // From row 0 and column 0 whatever is scrolled into view, as the agent
    // has always counted.
    LONGLONG left = col > 0 ? grid->CalcSumOfColWidths(0, col - 1) : 0;
    LONGLONG top = row > 0 ? grid->CalcSumOfRowHeights(0, row - 1) : 0;
    *x = static_cast<int>(window.left + left + grid->GetColWidth(col) / 2);
    *y = static_cast<int>(window.top + top + grid->GetRowHeight(row) / 2);
    return TRUE;
}

// The result is TRUE even without a hit, so a caller must look at row and col; a null grid leaves
// both GX_INVALID.
BOOL CWRAgentSvc::GetCellFromPoint(CGXGridCore* grid, CPoint point, DWORD* row, DWORD* col)
{
    ROWCOL hitRow = GX_INVALID, hitCol = GX_INVALID;
    if (grid)
        grid->HitTest(point, &hitRow, &hitCol);
    *row = hitRow;
    *col = hitCol;
    return TRUE;
}

LRESULT CWRAgentSvc::WriteGridFile(CGXGridCore* grid)
{
    // Only into the export directory the user named, and never through a
    // link in its last step: the name comes from another program.
    std::string exportDir = RealDirectory(m_strExportDir.GetString());
    std::string name = InputText(0).GetString();
    if (exportDir.empty() || name.empty())
        return -1;
    // A relative name is taken from the export directory; an absolute one passes only if the check
    // below finds it inside.
    if (name.front() != '/')
        name = exportDir + "/" + name;
    size_t slash = name.find_last_of('/');
    std::string leaf = name.substr(slash + 1);
    std::string parent = RealDirectory(slash == 0 ? "/" : name.substr(0, slash));
    // The parent is compared after links and ".." are resolved. The added "/" keeps
    // "/data/export2" from passing as part of "/data/export".
    if (leaf.empty() || leaf == "." || leaf == ".." || parent.empty() ||
        (parent != exportDir && parent.rfind(exportDir + "/", 0) != 0))
        return -1;
    // O_NOFOLLOW makes the open fail when the last step is a symbolic link; an existing plain file
    // is emptied and rewritten.
    int fd = open((parent + "/" + leaf).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;

    std::string text;
    const ROWCOL rows = grid->GetRowCount(), cols = grid->GetColCount();
    for (ROWCOL r = 0; r <= rows; ++r)
        for (ROWCOL c = 1; c <= cols; ++c) {
            // Row 0 gives the header line, where spaces become underscores too: "Unit Price" is
            // written "Unit_Price", and an empty header in column 3 is written "#3". In other rows
            // only line feeds are replaced, so each row stays one line.
            std::string value = StoredValue(*grid, r, c).GetString();
            for (char& ch : value)
                if (ch == '\n' || (r == 0 && ch == ' '))
                    ch = '_';
            if (r == 0 && value.empty())
                value = "#" + std::to_string(c);
            text += value;
            // Text mode: a line ends with CR LF.
            text += c < cols ? "\t" : "\r\n";
        }
    bool written = WriteAll(fd, text);
    // The file is closed even after a failed write, and an error that close reports also makes the
    // answer -1.
    return close(fd) == 0 && written ? 0 : -1;
}
