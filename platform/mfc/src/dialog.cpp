#include "dialog_layout.h"
#include "text.h"
#include "window_table.h"

#include <QDialog>
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/keyboard.h>
#include <mfc/occ.h>
#include <mfc/services.h>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// Escape and the window's close box ask the dialog, which decides.
class AfxDialogWidget : public QDialog {
public:
    AfxDialogWidget(HWND hwnd, QWidget* parent) : QDialog(parent), m_hwnd(hwnd) {}
    void reject() override
    {
        if (IsWindow(m_hwnd))
            SendMessageA(m_hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    void accept() override
    {
        if (IsWindow(m_hwnd))
            SendMessageA(m_hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

private:
    HWND m_hwnd;
};

QWidget* CreateDialogWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    if (cs.style & WS_CHILD)
        return new QWidget(parent);
    return new AfxDialogWidget(hwnd, parent ? parent->window() : nullptr);
}

} // namespace

namespace afx {

QWidget* CreateModalWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    return CreateDialogWidget(hwnd, cs, parent);
}

INT_PTR RunModalWindow(CWnd& window, const BOOL& ended, const std::function<void(int)>& end)
{
    HWND hwnd = window.m_hWnd;
    AfxPushModal(hwnd);
    if (!ended) {
        if (std::optional<int> answer = AfxServices().ModalAnswer(window)) {
            // A scripted answer presses the button; a dialog that refuses to
            // end (a value did not validate) is cancelled.
            HWND button = ::GetDlgItem(hwnd, *answer);
            window.SendMessage(WM_COMMAND, MAKEWPARAM(*answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            if (!ended)
                end(IDCANCEL);
        } else if (auto* dialog = qobject_cast<QDialog*>(window.GetWidget())) {
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->exec();
        }
    }
    AfxPopModal(hwnd);
    INT_PTR result = window.GetModalResult();
    if (IsWindow(hwnd))
        ::DestroyWindow(hwnd);
    return result;
}

} // namespace afx

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_nIDTemplate(templateId), m_pParentWnd(parent)
{
}

QWidget* CDialog::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    return CreateDialogWidget(m_hWnd, cs, parent);
}

BOOL CDialog::CreateFromTemplate(UINT templateId, CWnd* parent, DWORD style)
{
    const AFX_DLGTEMPLATE* tmpl = AfxFindDialogTemplate(templateId);
    if (tmpl == nullptr || m_hWnd != nullptr)
        return FALSE;
    if (style == 0)
        style = tmpl->style ? tmpl->style : WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_nIDTemplate = templateId;
    m_bEnded = FALSE;
    if (parent == nullptr && !(style & WS_CHILD))
        parent = AfxGetMainWnd();
    if (!CreateEx(0, AFX_DIALOG_CLASS, tmpl->caption.c_str(), style & ~WS_VISIBLE, 0, 0, 0, 0,
                  parent ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    if (!afx::CreateTemplateControls(m_hWnd, GetContainerWidget(), *tmpl)) {
        DestroyWindow();
        return FALSE;
    }
    HWND first = nullptr;
    if (CWnd* stop = GetNextDlgTabItem(nullptr))
        first = stop->m_hWnd;
    SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    if (m_hWnd && (style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return m_hWnd != nullptr;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    const AFX_DLGTEMPLATE* tmpl = AfxFindDialogTemplate(templateId);
    DWORD style = tmpl && tmpl->style ? tmpl->style : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    m_pParentWnd = parent;
    return CreateFromTemplate(templateId, parent, style);
}

INT_PTR CDialog::DoModal()
{
    if (!CreateFromTemplate(m_nIDTemplate, m_pParentWnd, 0))
        return -1;
    return afx::RunModalWindow(*this, m_bEnded, [this](int result) { EndDialog(result); });
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    BOOL focusDefault = OnInitDialog();
    if (focusDefault)
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            first->SetFocus();
    return focusDefault;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = TRUE;
    if (auto* dialog = qobject_cast<QDialog*>(GetWidget())) {
        // The dialog stops being the running modal window now, as its loop
        // ends, so that the one under it is the active pop-up again even
        // while the messages already queued are still handled.
        if (dialog->isVisible()) {
            AfxPopModal(m_hWnd);
            dialog->QDialog::done(result);
        } else
            dialog->setResult(result);
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control == nullptr)
        return;
    control->SetFocus();
    if (control->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL)
        control->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const
{
    if (CWnd* next = GetNextDlgTabItem(GetFocus()))
        next->SetFocus();
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* previous = GetNextDlgTabItem(GetFocus(), TRUE))
        previous->SetFocus();
}

void CDialog::SetDefID(UINT id) { m_nDefId = id; }

DWORD CDialog::GetDefID() const { return MAKELONG(m_nDefId, 0x534B); }

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd != nullptr)
        if (COccManager* controls = AfxGetOccManager(); controls && controls->IsDialogMessage(*this, msg))
            return TRUE;
    if (msg->message != WM_KEYDOWN || msg->hwnd == nullptr)
        return FALSE;
    // The control says which keys it keeps from the dialog's navigation.
    auto code = static_cast<UINT>(::SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    // Navigation starts at the dialog's control that holds the window (the
    // edit of a combo box belongs to the combo box).
    HWND control = msg->hwnd;
    while (control != nullptr && ::GetParent(control) != m_hWnd)
        control = ::GetParent(control);
    CWnd* current = control ? FromHandle(control) : nullptr;
    switch (msg->wParam) {
    case VK_ESCAPE:
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
        return TRUE;
    case VK_RETURN: {
        // Enter presses the push button that has the focus, else the default one.
        bool focusedButton = control && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
        UINT id = focusedButton ? static_cast<UINT>(::GetDlgCtrlID(control)) : m_nDefId;
        HWND button = focusedButton ? control : ::GetDlgItem(m_hWnd, static_cast<int>(id));
        if (button && !(::GetWindowLongA(button, GWL_STYLE) & WS_DISABLED))
            SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return FALSE;
        if (CWnd* next = GetNextDlgTabItem(current, GetKeyState(VK_SHIFT) < 0))
            GotoDlgCtrl(next);
        return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) || current == nullptr)
            return FALSE;
        CWnd* next = GetNextDlgGroupItem(current, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        if (next != nullptr && next != current) {
            GotoDlgCtrl(next);
            // Moving in a group of automatic radio buttons selects.
            if (next->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)
                next->SendMessage(BM_CLICK);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))
        return IsDialogMessage(msg);
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing a dialog is cancelling it.
    if (message == WM_CLOSE) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
