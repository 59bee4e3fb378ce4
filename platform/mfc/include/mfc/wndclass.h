// Window classes of a library or of the program, by name: a window of the
// class (made by CreateWindowEx, CWnd::Create or a dialog template item
// that names the class) gets the widget the class's factory makes, the
// class's default procedure under DefWindowProc, and, when no CWnd object
// was given, a wrapper the class makes.
#pragma once

#include <mfc/wnd.h>

class QWidget;

// The widget of a new window; parent is where it goes.
using AFX_WIDGET_FACTORY = QWidget* (*)(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent);
// The class's procedure for what it keeps on its widget; handled says
// whether it answered, else the layer's generic procedure runs.
using AFX_DEFAULT_PROC = LRESULT (*)(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam,
                                     bool& handled);
using AFX_WRAPPER_FACTORY = CWnd* (*)();

struct AFX_WINDOW_CLASS {
    const char* className;
    AFX_WIDGET_FACTORY createWidget;
    AFX_DEFAULT_PROC defaultProc; // may be null
    AFX_WRAPPER_FACTORY createWrapper; // may be null: a plain CWnd
};

// FALSE (and nothing registered) when a window class of the name exists.
MFC_API BOOL AfxRegisterWindowClass(const AFX_WINDOW_CLASS& windowClass);
// FALSE (and the class stays) when there is no such class or a window of
// it still exists.
MFC_API BOOL AfxUnregisterWindowClass(LPCSTR className);

template <typename T> CWnd* AfxMakeWrapper() { return new T; }
