// A long piece of work of the user-interface thread that is not a grid's:
// while one is under way the wait cursor shows, and its status text stands
// in the main window's message pane, once the work has gone on for the
// kit's delay (the grids' wait-cursor delay; 0 shows them at once). An
// operation begun inside another is part of the outer one; the outermost's
// end takes the cursor back and gives the pane back what it said before.
#pragma once

#include <gridkit/gridkit_export.h>
#include <mfc/cstring.h>
#include <win32/types.h>

class GRIDKIT_API CGXLongOperation {
public:
    CGXLongOperation();
    ~CGXLongOperation();
    CGXLongOperation(const CGXLongOperation&) = delete;
    CGXLongOperation& operator=(const CGXLongOperation&) = delete;

    // The text the message pane shows while the operation runs.
    void SetStatusText(LPCSTR text);
    const CString& GetStatusText() const { return m_text; }
    // Shows the indicator once the delay has passed; the work calls it as
    // it goes.
    void DoMessages();
    BOOL IsShown() const { return m_bShown; }

    // The delay, in milliseconds, before an operation shows itself; setting
    // it shows the running one at once when its time has come.
    static void SetTicksFirstTime(DWORD milliseconds);
    static DWORD GetTicksFirstTime();
    // The outermost operation under way, or null.
    static CGXLongOperation* GetCurrent();

private:
    void Show();
    void ShowText();

    CString m_text;
    ULONGLONG m_start = 0;
    BOOL m_bShown = FALSE;
    BOOL m_bTextShown = FALSE;
    CString m_before;
};
