// The link of a grid view to a worksheet of the spreadsheet application
// ("Excel.Application"), driven by the dispatch identifiers of its
// published object model: the grid's shown rows and columns, header row
// first, go into a sheet named after the grid, in the workbook
// "<application name>.xlsx" in the user's data directory; while linked,
// every row the grid inserts, updates or removes is mirrored in the sheet.
//
// The grid owns the link through its spreadsheet-link pointer; a link that
// finds its sheet gone, or that cannot start, destroys itself and clears
// that pointer, and its caller touches it no more.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/gxdefs.h>
#include <memory>
#include <mfc/cstring.h>
#include <mfc/oledisp.h>

class COLEMatrel;

class MATREL_API CExcelLink {
public:
    explicit CExcelLink(COLEMatrel* grid);
    // Connects, opens the sheet and writes the whole grid; FALSE when the
    // link could not start (it is gone then).
    virtual BOOL Link();
    // Lets go of the spreadsheet's objects only: the application, the
    // workbook and the sheet stay open as they are.
    virtual ~CExcelLink();

    // FALSE (and the link gone) when the sheet no longer answers.
    BOOL IsSheetAlive();
    // The sheet row of grid row r is r + 1, the header being sheet row 1.
    // FALSE, doing nothing, when the sheet no longer answers (the link is
    // gone then).
    BOOL WriteRow(ROWCOL row);
    BOOL InsertRow(ROWCOL row);
    BOOL RemoveRow(ROWCOL row);
    BOOL WriteAll();

    // The spreadsheet's name of column n (from 1): A to Z, AA to ZZ, ...
    static CString ColumnLetters(long n);
    // The grid's name with each of ":/\?*" made a blank, cut to its first
    // 31 characters.
    static CString SheetName(const CString& gridName);
    // The workbook's file without its extension: the user's data directory
    // and the application's name.
    static CString WorkbookBase();

protected:
    BOOL Connect();
    BOOL Open();
    // The workbook "<application name>.xlsx", made and saved when its file
    // does not exist, else opened.
    void OpenWorkbook(COleDispatchDriver& workbooks, COleDispatchDriver& workbook);
    // The grid row's shown cells, as many as count, into the sheet row.
    void PutRow(ROWCOL row, long sheetRow, long count);
    // The range of a sheet row from column A to column count.
    void SheetRowRange(long sheetRow, long count, COleDispatchDriver& range);

private:
    friend class COLEMatrel;

    COLEMatrel* m_pGrid;
    std::unique_ptr<COleDispatchDriver> m_pApplication;
    COleDispatchDriver m_Sheet;
    LPDISPATCH m_pDispatch = nullptr;
    COleVariant m_vOptional;
    LONG m_nRows = 0;
    LONG m_nCols = 0;
};
