// The framework as an extension library of the application: when it loads
// it joins the application's chain of extension libraries with its
// resources (English and Hungarian) and registers its run-time classes; a
// registration that fails refuses the load (the reason goes to standard
// error and the process ends, as a program whose library would not
// initialise never starts). When it unloads it leaves the chain.
#pragma once

#include <MXE/MXE_export.h>
#include <win32/types.h>

// The framework's resources.
constexpr UINT IDS_MXE_OLE_INIT_FAILED = 100;
constexpr UINT IDS_MXE_REGISTRY_QUOTA = 222;
constexpr UINT IDS_MXE_NO_PRINTER = 276;
// The entries of a two-pane view's split in its defaults, English in
// every language.
constexpr UINT IDS_MXE_WIDTH = 301;
constexpr UINT IDS_MXE_HEIGHT = 302;
constexpr UINT IDR_MXE_MAINFRAME = 128;
constexpr UINT IDD_MXE_ABOUTBOX = 100;
constexpr int IDC_MXE_ABOUT_VERSION = 1000;
constexpr UINT IDB_MXE_SPLASH = 255;
constexpr UINT IDR_MXE_TABLE = 129;

namespace mxe {

// The library's module: its resources are registered under it.
MXE_API HINSTANCE LibraryModule();

} // namespace mxe
