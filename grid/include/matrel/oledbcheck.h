// The check around every OLE DB call of the grids, the framework and the
// workstation: success codes pass unchanged; a failure is thrown as a
// COleDispatchException* carrying the best text found (the thread's error
// object, else the error service's standard description, else the system's
// message, else string 1010 of this library), the help file and context of
// the error object, and the failing code as its SCODE. The catcher owns the
// exception: catch (CException* e) { e->ReportError(); e->Delete(); }.
//
// The error object is the calling thread's: check on the thread that made
// the call, before another COM call replaces it.
#pragma once

#include <Matrel/Matrel_export.h>
#include <win32/types.h>

extern "C" MATREL_API HRESULT OLEDB_Check(HRESULT hr);
