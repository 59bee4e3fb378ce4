// The kit's start-up, made once per process before the first grid: it
// registers the kit's window classes so that windows and dialog templates
// can name them. Calling it again does nothing.
#pragma once

#include <cstddef>
#include <gridkit/gridkit_export.h>
#include <win32/types.h>

GRIDKIT_API void GXInit();

class CWnd;

// The windows the kit made itself, for a window of its class that a dialog
// template or CreateWindowEx named: such an object is deleted with its
// handle, one made by Create belongs to its owner. A window is in the set
// from its making until its destruction.
GRIDKIT_API void GXAddSelfCreatedWindow(CWnd* wnd);
// FALSE when the window was not in the set.
GRIDKIT_API BOOL GXRemoveSelfCreatedWindow(CWnd* wnd);
GRIDKIT_API BOOL GXIsSelfCreatedWindow(const CWnd* wnd);
GRIDKIT_API size_t GXGetSelfCreatedWindowCount();
