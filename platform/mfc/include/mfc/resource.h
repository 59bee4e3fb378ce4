// Resources registered by numeric id from C++ tables, per module and per
// language: strings, dialog templates, menus, accelerator tables, toolbars,
// bitmaps and icons. A module registers its tables when it loads; each
// registration goes to the module whose code makes it, and one id twice in
// one module (and language) is refused and reported, never overwritten.
// Look-ups follow the chain the application sets: the resource module
// (AfxSetResourceHandle), the extension libraries (CDynLinkLibrary) in the
// order they joined, then every other module; within a module the user's
// language wins, then English, then the neutral variant (language 0).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <mfc/mfc_export.h>
#include <string>
#include <vector>
#include <win32/types.h>
#include <win32/winuser.h>

#include <win32/locale.h>

// A resource named by its number where a name is asked for.
#define MAKEINTRESOURCE(id) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))
// Whether a name is such a number rather than a pointer to a text.
inline bool IS_INTRESOURCE(const void* name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// A data binding of a dialog template's control: once every control of the
// dialog exists, the `DataSource` of the control dataSourceId is put by
// reference into the property dispid.
struct AFX_DLGDATABINDING {
    int dataSourceId;
    LONG dispid;
};

// A persisted property of a template's control, by the name its persisted
// list gives, with its value as text; the container encodes the stream.
struct AFX_DLGPROPERTY {
    std::string name;
    std::string value;
};

// One control of a dialog template. Layout is automatic: controls fill the
// grid row by row in template order, a static text shares its row with the
// control after it, push buttons IDOK/IDCANCEL/IDHELP go to the button row.
// row/col/colSpan place a control explicitly where a template needs it, and
// minWidth keeps it from getting narrower: pixels of the templates' 8-point
// font (3/2 pixels a dialog unit), widened as the dialog's font is wider. A group box placed over
// more than one row (rowSpan) holds the placed controls whose cells it
// covers, laid out on their own grid inside its frame. Controls the dialog
// makes later (in OnInitDialog) take the next rows.
struct AFX_DLGITEM {
    int id; // IDC_STATIC (-1) for statics nobody addresses
    // A window class ("Button", "Edit", ..., or one a library registered),
    // or, for an ActiveX-style control, its ProgID or its class id in braces.
    std::string className;
    std::string caption;
    DWORD style = 0;
    int row = -1;
    int col = -1;
    int colSpan = 1;
    int minWidth = 0;
    // An ActiveX-style control's persisted properties and data bindings
    // (mfc/occ.h); the properties not named keep a new control's values.
    std::vector<AFX_DLGPROPERTY> properties = {};
    std::vector<AFX_DLGDATABINDING> bindings = {};
    int rowSpan = 1;
};

// The item placed at a cell of the template's grid, spanning rowSpan rows
// and colSpan columns from there.
inline AFX_DLGITEM AfxPlaceDlgItem(AFX_DLGITEM item, int row, int col, int rowSpan = 1, int colSpan = 1)
{
    item.row = row;
    item.col = col;
    item.rowSpan = rowSpan;
    item.colSpan = colSpan;
    return item;
}

struct AFX_DLGTEMPLATE {
    UINT id;
    std::string caption;
    DWORD style = 0;
    std::vector<AFX_DLGITEM> items;
    // 0 for the variant of every language; a language's own layout beside it.
    LANGID language = 0;
};

// A menu item; a non-empty popup makes it a pop-up menu (its id unused).
// flags are MF_SEPARATOR, MF_GRAYED, MF_CHECKED.
struct AFX_MENUITEM {
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    std::vector<AFX_MENUITEM> popup{};
};

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

using LPACCEL = ACCEL*;
using HACCEL = struct HACCEL__*;

// Accelerator tables made at run time: the handle names a copy of the
// entries, whichever thread made it, until it is destroyed; its number is
// never given out again. A table of no entries is refused.
MFC_API HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
inline HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    return CreateAcceleratorTableA(entries, count);
}
MFC_API BOOL DestroyAcceleratorTable(HACCEL table);
// Copies at most count entries (all with a null buffer: answers how many).
MFC_API int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);
inline int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count)
{
    return CopyAcceleratorTableA(table, entries, count);
}
// A new table of the accelerator resource of the id in the module's chain.
MFC_API HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR id);
inline HACCEL LoadAccelerators(HINSTANCE module, LPCSTR id) { return LoadAcceleratorsA(module, id); }
// Sends the window WM_COMMAND (high word 1) for a key message the table
// has; answers whether it did.
MFC_API int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg);
inline int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) { return TranslateAcceleratorA(hwnd, table, msg); }

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

constexpr LANGID LANG_ENGLISH_US = 0x0409;
constexpr LANGID LANG_HUNGARIAN_HU = 0x040E;

// Texts of registered resources are written in UTF-8, as the sources are,
// and kept in the active code page, in which the program reads them; a text
// that is not UTF-8 is refused.
MFC_API BOOL AfxRegisterString(LANGID language, UINT id, const char* text);
MFC_API BOOL AfxRegisterStrings(LANGID language, std::initializer_list<std::pair<UINT, const char*>> strings);
MFC_API BOOL AfxRegisterDialogTemplate(AFX_DLGTEMPLATE tmpl);
MFC_API BOOL AfxRegisterMenu(UINT id, std::vector<AFX_MENUITEM> items, LANGID language = 0);
MFC_API BOOL AfxRegisterAccelerators(UINT id, std::vector<ACCEL> accelerators);
// A toolbar's buttons by command id, 0 for a separator.
MFC_API BOOL AfxRegisterToolBar(UINT id, std::vector<UINT> buttons);
// A bitmap or an icon as the bytes of an image file (PNG, BMP ...) compiled
// into the module; a tool bar's bitmap is a strip of equal-sized images.
MFC_API BOOL AfxRegisterBitmap(UINT id, std::vector<unsigned char> imageBytes);
// An image file compiled into a module as a table entry (the tables that
// cmake/embed_bitmaps.cmake writes), registered as the bitmap of its id.
struct AFX_EMBEDDED_BITMAP {
    UINT id;
    const unsigned char* bytes;
    std::size_t size;
};
MFC_API BOOL AfxRegisterIcon(UINT id, std::vector<unsigned char> imageBytes);

// Null when no module of the chain has the id.
MFC_API const char* AfxFindString(UINT id);
MFC_API const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT id);
MFC_API const std::vector<AFX_MENUITEM>* AfxFindMenu(UINT id);
MFC_API const std::vector<ACCEL>* AfxFindAccelerators(UINT id);
MFC_API const std::vector<UINT>* AfxFindToolBar(UINT id);
MFC_API const std::vector<unsigned char>* AfxFindBitmapData(UINT id);
MFC_API const std::vector<unsigned char>* AfxFindIconData(UINT id);

// The module whose code holds the address (the program or a library).
MFC_API HINSTANCE AfxModuleOf(const void* address);
// The string of that module only, cut to fit the buffer; 0 when it has none
// (ERROR_RESOURCE_NAME_NOT_FOUND).
MFC_API int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    return LoadStringA(module, id, buffer, size);
}
// The first module of the chain that has the resource of the type (RT_*),
// else the resource module.
MFC_API HINSTANCE AfxFindResourceHandle(UINT id, LPCSTR type);
// The module the chain search starts at: the one set, else the program.
MFC_API HINSTANCE AfxGetResourceHandle();
MFC_API void AfxSetResourceHandle(HINSTANCE module);

constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Resource types of AfxFindResourceHandle.
inline const LPCSTR RT_BITMAP = reinterpret_cast<LPCSTR>(2);
inline const LPCSTR RT_ICON = reinterpret_cast<LPCSTR>(3);
inline const LPCSTR RT_MENU = reinterpret_cast<LPCSTR>(4);
inline const LPCSTR RT_DIALOG = reinterpret_cast<LPCSTR>(5);
inline const LPCSTR RT_STRING = reinterpret_cast<LPCSTR>(6);
inline const LPCSTR RT_ACCELERATOR = reinterpret_cast<LPCSTR>(9);
inline const LPCSTR RT_GROUP_ICON = reinterpret_cast<LPCSTR>(14);
inline const LPCSTR RT_TOOLBAR = reinterpret_cast<LPCSTR>(241);
