// Resources registered by numeric id from C++ tables: string tables per
// language, dialog templates, menus, accelerator tables and toolbars. A
// module registers its tables when it loads (AFX_RESOURCES below); look-ups
// search every module, as AfxFindResourceHandle finds whichever holds it.
#pragma once

#include <initializer_list>
#include <mfc/mfc_export.h>
#include <string>
#include <vector>
#include <win32/types.h>

#include <win32/locale.h>

// What a dialog template binds a control's property to: the data source
// control, the column, and the bound property's DISPID.
struct AFX_DLGDATABINDING {
    int dataSourceId;
    std::string column;
    LONG dispid;
};

// One control of a dialog template. Layout is automatic: controls fill the
// grid row by row in template order, a static text shares its row with the
// control after it, push buttons IDOK/IDCANCEL/IDHELP go to the button row.
// row/col/colSpan place a control explicitly where a template needs it, and
// minWidth (pixels) keeps it from getting narrower. Controls the dialog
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
    // The control's persisted properties and data bindings, for the
    // ActiveX-style layer that loads them.
    std::vector<BYTE> properties = {};
    std::vector<AFX_DLGDATABINDING> bindings = {};
};

struct AFX_DLGTEMPLATE {
    UINT id;
    std::string caption;
    DWORD style = 0;
    std::vector<AFX_DLGITEM> items;
};

// A menu item; a non-empty popup makes it a pop-up menu (its id unused).
// flags are MF_SEPARATOR, MF_GRAYED, MF_CHECKED.
struct AFX_MENUITEM {
    UINT id = 0;
    std::string text;
    UINT flags = 0;
    std::vector<AFX_MENUITEM> popup;
};

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

constexpr LANGID LANG_ENGLISH_US = 0x0409;
constexpr LANGID LANG_HUNGARIAN_HU = 0x040E;

MFC_API void AfxRegisterString(LANGID language, UINT id, const char* text);
MFC_API void AfxRegisterStrings(LANGID language, std::initializer_list<std::pair<UINT, const char*>> strings);
MFC_API void AfxRegisterDialogTemplate(AFX_DLGTEMPLATE tmpl);
MFC_API void AfxRegisterMenu(UINT id, std::vector<AFX_MENUITEM> items);
MFC_API void AfxRegisterAccelerators(UINT id, std::vector<ACCEL> accelerators);
// A toolbar's buttons by command id, 0 for a separator.
MFC_API void AfxRegisterToolBar(UINT id, std::vector<UINT> buttons);
// A bitmap as the bytes of an image file (PNG, BMP ...) compiled into the
// module; a tool bar's bitmap is a strip of equal-sized button images.
MFC_API void AfxRegisterBitmap(UINT id, std::vector<unsigned char> imageBytes);

// The string in the user's language (GetUserDefaultLangID), else English,
// else any language; null when no module has the id.
MFC_API const char* AfxFindString(UINT id);
MFC_API const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT id);
MFC_API const std::vector<AFX_MENUITEM>* AfxFindMenu(UINT id);
MFC_API const std::vector<ACCEL>* AfxFindAccelerators(UINT id);
MFC_API const std::vector<UINT>* AfxFindToolBar(UINT id);
MFC_API const std::vector<unsigned char>* AfxFindBitmapData(UINT id);
