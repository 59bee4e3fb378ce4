// The automation objects of the spreadsheet: Application, Workbooks,
// Workbook, Worksheets, Worksheet and Range, each answering its members by
// the dispatch identifiers of the spreadsheet's published object model.
// They stand over the documents of one running application (Running),
// which outlives them only while the application runs.
#pragma once

#include "arguments.h"
#include "model.h"

#include <com/atl.h>
#include <memory>
#include <spreadsheet/spreadsheet.h>
#include <vector>
#include <win32/message.h>

namespace spreadsheet {
class Sheet;
}

// The worksheet's own interface, by which Worksheets.Add finds the sheet an
// argument stands for.
COM_DECLARE_INTERFACE(ISheetNode, "5C3B7A12-2E4D-4F61-9A8B-7D6E5F403112");
struct ISheetNode : IUnknown {
    virtual spreadsheet::Sheet* GetSheet() = 0;

protected:
    ~ISheetNode() = default;
};

namespace spreadsheet {

// One running application: its workbooks and settings, and the writing of
// changed workbooks to their files, at most once a second, on the thread
// that started it.
class Running {
public:
    Running();
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    std::vector<std::shared_ptr<Workbook>> workbooks;
    long sheetsInNewWorkbook = 1;
    bool visible = false;
    bool screenUpdating = true;
    // The application object while it lives (no reference of its own).
    IDispatch* application = nullptr;

    bool Ended() const { return ended_; }
    // "Book<n>" with the next number.
    std::string NextBookName();
    std::shared_ptr<Workbook> FindWorkbook(const std::string& name) const;

    // A workbook changed: it is written when the next write falls due.
    void Changed(Workbook& workbook);
    // Writes it now; empty, else why it could not be written.
    std::string Write(Workbook& workbook);
    void Close(const std::shared_ptr<Workbook>& workbook);
    // Every workbook is closed and the application ends.
    void End();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void WriteChanged();

    HWND window_ = nullptr;
    bool timerArmed_ = false;
    ULONGLONG lastWrite_ = 0;
    bool written_ = false;
    int booksNamed_ = 0;
    bool ended_ = false;
};

// What every object of the model shares: its application, and whether it
// still answers.
template <class T> class CNode : public CComObjectRootEx<CComSingleThreadModel>, public IDispatchImpl<T, IDispatch> {
public:
    BEGIN_COM_MAP(T)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    std::shared_ptr<Running> running;
    std::shared_ptr<Workbook> workbook;

    template <class U> static HRESULT Make(U*& object)
    {
        CComObject<U>* made = nullptr;
        const HRESULT hr = CComObject<U>::CreateInstance(&made);
        object = made;
        return hr;
    }

protected:
    bool Answers() const { return running && !running->Ended() && (!workbook || !workbook->closed); }
    // The member every object has: its application.
    HRESULT GetApplication(VARIANT* result) const
    {
        if (!running->application)
            return RPC_E_DISCONNECTED;
        return ReturnDispatch(running->application, result);
    }
};

class CApplication : public CComObjectRootEx<CComSingleThreadModel>,
                     public CComCoClass<CApplication, &CLSID_SpreadsheetApplication>,
                     public IDispatchImpl<CApplication, IDispatch>,
                     public ISpreadsheetControl {
public:
    DECLARE_REGISTRY("Excel.Application.16", "Excel.Application", "Spreadsheet automation server", "Apartment")
    BEGIN_COM_MAP(CApplication)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISpreadsheetControl)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);

    HRESULT CloseWorkbook(BSTR name) override;
    HRESULT Quit() override;

private:
    // A visible application is the user's too: it stays when its callers
    // let go, until it quits.
    void KeepRunning(bool keep);

    std::shared_ptr<Running> running_;
    DWORD cookie_ = 0;
    bool kept_ = false;
};

class CWorkbooks : public CNode<CWorkbooks> {
public:
    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);

private:
    HRESULT Item(const VARIANT* which, VARIANT* result);
    HRESULT Add(const VARIANT* templateArg, VARIANT* result);
    HRESULT Open(const VARIANT* file, VARIANT* result);
    HRESULT Return(const std::shared_ptr<Workbook>& book, VARIANT* result);
};

class CWorkbook : public CNode<CWorkbook> {
public:
    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);

private:
    HRESULT SaveAs(const DISPPARAMS& params);
};

class CWorksheets : public CNode<CWorksheets> {
public:
    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);

private:
    HRESULT Add(const DISPPARAMS& params, VARIANT* result);
    // The sheet that an argument names by a sheet object; null when it
    // is none of this workbook's.
    std::shared_ptr<Sheet> SheetOf(const VARIANT* value) const;
};

class CWorksheet : public CComObjectRootEx<CComSingleThreadModel>,
                   public IDispatchImpl<CWorksheet, IDispatch>,
                   public ISheetNode {
public:
    BEGIN_COM_MAP(CWorksheet)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISheetNode)
    END_COM_MAP()

    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);
    Sheet* GetSheet() override { return sheet.get(); }

    // Makes the object of a sheet, with no reference yet.
    static HRESULT Make(const std::shared_ptr<Running>& running, const std::shared_ptr<Workbook>& workbook,
                        const std::shared_ptr<Sheet>& sheet, CWorksheet*& object);

    std::shared_ptr<Running> running;
    std::shared_ptr<Workbook> workbook;
    std::shared_ptr<Sheet> sheet;

private:
    HRESULT SetName(const VARIANT* value);
    HRESULT GetRange(const DISPPARAMS& params, VARIANT* result);
    HRESULT ReturnRange(const Area& area, VARIANT* result);
};

class CRange : public CNode<CRange> {
public:
    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);

    std::shared_ptr<Sheet> sheet;
    Area area;

private:
    HRESULT SetValue(const VARIANT* value);
    HRESULT Shift(const VARIANT* shift, bool insert);
    HRESULT Changed();
};

} // namespace spreadsheet
