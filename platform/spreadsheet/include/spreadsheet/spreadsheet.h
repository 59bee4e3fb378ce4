// The spreadsheet automation server: the application object that programs
// drive by dispatch identifiers under the ProgID "Excel.Application", over
// workbooks kept in memory and written as .xlsx files.
//
// A new application registers itself as the running one and stays alive,
// as a spreadsheet program does, after the programs that drove it let go,
// until it is told to quit. A workbook with a file is written again after
// it changes, at most once a second, and when it is closed or the
// application ends.
//
// Besides the automation members, the application answers
// ISpreadsheetControl: what a person at the spreadsheet would do, closing a
// workbook or the whole program. The objects of a closed workbook, or of an
// application that quit, answer every call with RPC_E_DISCONNECTED.
#pragma once

#include <com/com.h>

inline constexpr CLSID CLSID_SpreadsheetApplication = com::MakeGuid("{5C3B7A10-2E4D-4F61-9A8B-7D6E5F403112}");

COM_DECLARE_INTERFACE(ISpreadsheetControl, "5C3B7A11-2E4D-4F61-9A8B-7D6E5F403112");
struct ISpreadsheetControl : IUnknown {
    // Closes the open workbook of that name, written first when it has
    // changed; E_INVALIDARG when none is open.
    STDMETHOD(CloseWorkbook)(BSTR name) = 0;
    // Closes every workbook so and ends the application: it is no longer
    // the running one.
    STDMETHOD(Quit)() = 0;

protected:
    ~ISpreadsheetControl() = default;
};

constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);
