// The automation agent: another program of the same user reads and steers
// a grid of the workstation. It writes a command's input into the shared
// memory "ST2WR_IO_PARAM" (4096 bytes), sends the grid's window the
// registered message "WR_ST_SVC_MSG_STR" with the command in WPARAM, and
// reads the output from the same memory and the message's result. The
// grid windows pass the command and their grid core to the one agent of
// the process, which answers; it never sends anything by itself.
//
// The agent is off unless the user's profile says otherwise: section
// "Options", integer "AutomationAgent" (0 by default) switches it on, and
// text "AutomationExportDir" names the one directory command 1 may write
// into. Start reads them; while the agent is off no memory is mapped and
// every command answers 0. The memory is the user's alone (mode 0600);
// while the agent is on, the window-message layer's socket (win32/msgsocket.h)
// lets the other program list the grid windows and send them the message.
//
// Layouts start at the memory's first byte; DWORDs are 32-bit
// little-endian, texts 8-bit in the active code page. An input text is
// read up to its zero or the memory's end; an output text is cut to 4095
// bytes and a zero. Rows and columns are the kit's: row 0 the column
// headers, column 0 the row headers.
//
// | command | in | out | result |
// | 0 | - | the grid's tab name | 1 |
// | 1 | file name | the grid as text into the file | 0; -1 outside the export directory or not created |
// | 2 | row, col | - | the kit's SetCurrentCell (flags 9) |
// | 3 | - | row, col of the current cell | 1; 0 without one |
// | 4 | - | row count, col count | 1 |
// | 5 | row, col, text in a 256-byte field | - | the kit's style change of the cell's value |
// | 6 | row, col | the cell's stored value | 1 |
// | 7 | row, col | x, y of the cell's centre on the screen (scrolling not counted) | 1 |
// | 8 | - | - | 0 |
// | 9 | x, y | row, col of the cell there (the kit's hit test) | 1 |
// | 10 | row, col | 64 bytes: the cell control's class name, zero-padded | 1; 0 without a control |
// | 11 | the row as decimal text | - (the row's cells selected) | 1 |
// | 12 | - | "#<first selected row>" | 1; 0 with neither selection nor current cell |
// | 13 | row, col | left, top, right, bottom of the cell as its control reports | 1 |
// | 14 | row, col | the text the cell's control shows | 1 |
// | 15 | row, col | the cell's background colour | 1 |
// | 16 | - | first visible row, first visible col | 1 |
// | 17 | row, col | - (scrolled into view) | 1 |
// | 18 | - | - | the grid's number in the agent's table (never an address) |
// Any other command answers 0 and touches nothing.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/gxdefs.h>
#include <map>
#include <mfc/cstring.h>
#include <mfc/geometry.h>
#include <mfc/wnd.h>

class CGXGridCore;

class MATREL_API CWRAgentSvc : public CWnd {
public:
    ~CWRAgentSvc() override;

    // The one instance; until the memory is mapped each call tries again,
    // while the agent is on.
    static CWRAgentSvc* GetAgent();
    LRESULT HandleCommand(int command, CGXGridCore* grid);
    // Command 5's work.
    BOOL SetCellText(CGXGridCore* grid, ROWCOL row, ROWCOL col, LPCSTR text);
    // Command 7's work; FALSE only without a grid.
    BOOL GetCellScreenPoint(CGXGridCore* grid, ROWCOL row, ROWCOL col, int* x, int* y);
    // Command 9's work; always TRUE.
    BOOL GetCellFromPoint(CGXGridCore* grid, CPoint point, DWORD* row, DWORD* col);

    // Reads the settings and, when the agent is on, maps the memory and
    // opens the socket for this thread's windows; FALSE while it is off or
    // either could not be made. Stop closes both and turns the agent off.
    static BOOL Start();
    static void Stop();
    static BOOL IsEnabled();
    // A grid that goes leaves the table of command 18.
    static void ForgetGrid(CGXGridCore* grid);

    DECLARE_MESSAGE_MAP()

private:
    CWRAgentSvc();
    BOOL Map();
    void Unmap();
    // The input text at offset, read within the memory.
    CString InputText(size_t offset) const;
    // Writes text and its zero at the start, cut to fit.
    void OutputText(const CString& text);
    DWORD InputDword(size_t offset) const;
    void OutputDword(size_t offset, DWORD value);
    LRESULT WriteGridFile(CGXGridCore* grid);
    DWORD GridNumber(CGXGridCore* grid);

    BOOL m_bMapped = FALSE;
    HANDLE m_hMapping = nullptr;
    BYTE* m_pView = nullptr;
    BOOL m_bEnabled = FALSE;
    CString m_strExportDir;
    std::map<CGXGridCore*, DWORD> m_gridNumbers;
    DWORD m_nextGridNumber = 1;
};
