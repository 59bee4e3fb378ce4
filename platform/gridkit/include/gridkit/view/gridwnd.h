// A grid window: a window of the kit's class joined with a grid core. It
// hands every message to the grid core first and keeps the core's answer
// when the core consumed it; a hook that throws is reported once and ends
// the message, never the program.
#pragma once

#include <gridkit/model/gridcore.h>
#include <mfc/wnd.h>

// The kit's window class; dialog templates name it in either spelling.
inline constexpr const char* GX_GRIDWND_CLASS = "GXWND";
inline constexpr const char* GX_GRIDWND_CLASS_ALT = "GxWnd";

class GRIDKIT_API CGXGridWnd : public CWnd, public CGXGridCore {
    DECLARE_DYNCREATE(CGXGridWnd)
public:
    CGXGridWnd();
    ~CGXGridWnd() override;

    // A child window of the kit's class.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Sets the grid up once its window exists, made by Create or taken
    // from a dialog template by SubclassDlgItem: a parameter object and
    // styles when it has none, the kit's controls, the scroll bars.
    virtual void Initialize();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The grid's wait cursor, with its delay, rather than the window's.
    using CGXGridCore::BeginWaitCursor;
    using CGXGridCore::EndWaitCursor;
    // The bar of a parent that shares its bars with the grid, else the
    // window's own.
    CScrollBar* GetScrollBarCtrl(int bar) const override;
};

// A message of the grid's window through the grid core first, a throwing
// hook reported once per grid; for window classes that join CWnd with a
// grid core of their own.
GRIDKIT_API LRESULT GXGridWindowProc(CWnd& wnd, CGXGridCore& grid, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT (*base)(CWnd&, UINT, WPARAM, LPARAM));
// What Initialize does, for such window classes.
GRIDKIT_API void GXInitializeGrid(CGXGridCore& grid);
// The widget a grid window paints in, for window classes of their own
// (AfxRegisterWindowClass).
GRIDKIT_API QWidget* GXCreateGridWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent);
