// Dialogs from C++ templates (see resource.h): the controls are made in
// template order, laid out automatically, then WM_INITDIALOG runs
// OnInitDialog, whose UpdateData(FALSE) fills them through DoDataExchange.
// DoModal runs QDialog::exec, or lets a test's scripted services answer.
#pragma once

#include <mfc/controls.h>
#include <mfc/exceptions.h>

class CDataExchange;
class COleDateTime;
class CTime;

class MFC_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    // IDOK, IDCANCEL or what EndDialog gave; -1 when the template or the
    // window could not be made.
    virtual INT_PTR DoModal();
    // A modeless dialog, or a child one when the template has WS_CHILD.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    BOOL IsDialogMessage(MSG* msg);
    BOOL PreTranslateMessage(MSG* msg) override;
    // Whether the dialog has ended (EndDialog ran).
    BOOL IsEnded() const { return m_bEnded; }

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    // Makes the window and the template's controls; style overrides the
    // template's when not zero.
    BOOL CreateFromTemplate(UINT templateId, CWnd* parent, DWORD style);

private:
    BOOL m_bEnded = FALSE;
    // 0 until DM_SETDEFID names one.
    UINT m_nDefId = 0;
};

class MFC_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    // The control of the id (the last one, for Fail); a missing control is
    // an error in the dialog's code and throws CNotSupportedException.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus on the last control and throws CUserException.
    [[noreturn]] void Fail();
};

MFC_API void DDX_Text(CDataExchange* pDX, int id, CString& value);
// The picker's time; a null value is the picker's cleared no-date box.
MFC_API void DDX_DateTimeCtrl(CDataExchange* pDX, int id, COleDateTime& value);
// A CTime of 0 is the cleared no-date box.
MFC_API void DDX_DateTimeCtrl(CDataExchange* pDX, int id, CTime& value);
MFC_API void DDX_IPAddress(CDataExchange* pDX, int id, DWORD& value);
MFC_API void DDX_Text(CDataExchange* pDX, int id, int& value);
MFC_API void DDX_Text(CDataExchange* pDX, int id, UINT& value);
MFC_API void DDX_Text(CDataExchange* pDX, int id, long& value);
MFC_API void DDX_Text(CDataExchange* pDX, int id, double& value);
MFC_API void DDX_Check(CDataExchange* pDX, int id, int& value);
// value is the index of the checked button in the group that starts at id
// (a WS_GROUP radio button), -1 for none.
MFC_API void DDX_Radio(CDataExchange* pDX, int id, int& value);
MFC_API void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
MFC_API void DDX_CBString(CDataExchange* pDX, int id, CString& value);
MFC_API void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value);
MFC_API void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
MFC_API void DDX_LBString(CDataExchange* pDX, int id, CString& value);
// Attaches the member to the control, once.
MFC_API void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
MFC_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
MFC_API void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
MFC_API void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
MFC_API void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue);
MFC_API void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue);

// The window class of dialogs.
inline constexpr const char* AFX_DIALOG_CLASS = "#32770";
