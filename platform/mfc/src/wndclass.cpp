/*
 * Adds and removes window classes in the table that also holds the standard kinds, refusing a
 * class that cannot create a widget.
 */
#include "window_table.h"

#include <mfc/wndclass.h>

BOOL AfxRegisterWindowClass(const AFX_WINDOW_CLASS& windowClass)
{
    afx::EnsureStandardKinds();
    if (windowClass.createWidget == nullptr)
        return FALSE;
    return afx::RegisterKind(
        {windowClass.className, windowClass.createWidget, windowClass.defaultProc, windowClass.createWrapper});
}

BOOL AfxUnregisterWindowClass(LPCSTR className) { return afx::UnregisterKind(className); }
