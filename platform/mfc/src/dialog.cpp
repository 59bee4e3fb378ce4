#include "dialog_keys.h"
#include "dialog_layout.h"
#include "text.h"
#include "window_table.h"

#include <QDialog>
#include <algorithm>
#include <vector>
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/doc.h>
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
class AfxDialogWidget : public QDialog, public afx::SettlingDialog {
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
    // Where showing would put it, so that what WM_INITDIALOG measures on the
    // screen stays true once shown.
    void PlaceAsShown() override
    {
        if (testAttribute(Qt::WA_Moved))
            return;
        adjustPosition(parentWidget());
        // Not a place of the program's: showing places it again for the
        // size it shows in.
        setAttribute(Qt::WA_Moved, false);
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

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)); }

bool Usable(HWND window)
{
    DWORD style = StyleOf(window);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The letter a control's text marks: labels, group boxes and buttons have
// one; what an edit or a list holds is the user's, and SS_NOPREFIX shows a
// static's ampersands as written.
QChar MnemonicOfControl(HWND control)
{
    auto code = static_cast<UINT>(::SendMessageA(control, WM_GETDLGCODE, 0, 0));
    if (!(code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)))
        return QChar();
    char kind[16] = {};
    ::GetClassNameA(control, kind, sizeof kind);
    if (qstricmp(kind, "Static") == 0 && (StyleOf(control) & SS_NOPREFIX))
        return QChar();
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return afx::MnemonicOf(afx::ToQt(text));
}

// The typed character in the active code page, lower-cased; null for a
// control character or space, which mark nothing.
QChar TypedLetter(WPARAM ch)
{
    if (ch <= 0x20 || ch > 0xFF)
        return QChar();
    const char byte = static_cast<char>(ch);
    QString typed = afx::ToQt(std::string_view(&byte, 1));
    return typed.size() == 1 ? typed[0].toLower() : QChar();
}

// The dialog's child that holds the window (the edit of a combo box belongs
// to the combo box), null for the dialog itself or a window outside it.
HWND ChildHolding(HWND dialog, HWND window)
{
    while (window != nullptr && ::GetParent(window) != dialog)
        window = ::GetParent(window);
    return window;
}

// A window of the dialog class: a dialog or a property sheet.
bool IsDialogWindow(HWND window)
{
    char kind[16] = {};
    ::GetClassNameA(window, kind, sizeof kind);
    return qstricmp(kind, AFX_DIALOG_CLASS) == 0;
}

// A window whose keys the dialog manager's keyboard interface sees: a
// dialog, a property sheet or a form view.
bool IsKeyboardHost(HWND window)
{
    if (IsDialogWindow(window))
        return true;
    CWnd* wnd = CWnd::FromHandlePermanent(window);
    return wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CFormView));
}

DWORD ExStyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE)); }

// A child whose controls belong to the tab order of the window it lies in,
// not a control itself: a dialog that is a control (a sheet's page), or a
// window with WS_EX_CONTROLPARENT (a sheet embedded in a form), inside a
// dialog, a form or another such window.
bool IsControlParent(HWND window)
{
    if (!(StyleOf(window) & WS_CHILD))
        return false;
    HWND parent = ::GetParent(window);
    if (parent == nullptr || !(IsKeyboardHost(parent) || (ExStyleOf(parent) & WS_EX_CONTROLPARENT)))
        return false;
    return (ExStyleOf(window) & WS_EX_CONTROLPARENT) || ((StyleOf(window) & DS_CONTROL) && IsDialogWindow(window));
}

// The window whose tab order holds a dialog's controls: the outermost of
// those it is a control of.
HWND TabOrderOwner(HWND dialog)
{
    while (IsControlParent(dialog))
        dialog = ::GetParent(dialog);
    return dialog;
}

// A window's controls in z-order, those of a shown child that is a control
// parent in its place.
void CollectControls(HWND dialog, std::vector<HWND>& controls)
{
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (!IsControlParent(child))
            controls.push_back(child);
        else if (Usable(child))
            CollectControls(child, controls);
}

// Where in the order the control that holds the window is; npos for none.
size_t HolderIndex(const std::vector<HWND>& controls, HWND window)
{
    auto holder = std::find_if(controls.begin(), controls.end(),
                               [window](HWND control) { return control == window || ::IsChild(control, window); });
    return holder != controls.end() ? static_cast<size_t>(holder - controls.begin()) : std::string::npos;
}

// The tab stop after (or before) the control that holds the focus, round
// the order to that control itself; the first (or last) one when no
// control holds the focus.
HWND NextTabStop(HWND dialog, HWND focus, bool back)
{
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    const size_t n = controls.size();
    size_t at = HolderIndex(controls, focus);
    if (at == std::string::npos)
        at = back ? 0 : n - 1;
    for (size_t step = 1; step <= n; ++step) {
        HWND control = controls[back ? (at + n - step % n) % n : (at + step) % n];
        if ((StyleOf(control) & WS_TABSTOP) && Usable(control))
            return control;
    }
    return nullptr;
}

// The control whose text marks the letter, anywhere in the tab order the
// dialog belongs to: from the one after the focus round to the focus
// itself, so that a letter two controls share moves between them; hidden
// and disabled ones are passed over.
HWND FindMnemonic(HWND dialog, HWND focus, QChar typed)
{
    if (typed.isNull())
        return nullptr;
    std::vector<HWND> controls;
    CollectControls(TabOrderOwner(dialog), controls);
    const size_t n = controls.size();
    size_t at = HolderIndex(controls, focus);
    if (at == std::string::npos)
        at = n - 1;
    for (size_t step = 1; step <= n; ++step) {
        HWND control = controls[(at + step) % n];
        if (Usable(control) && MnemonicOfControl(control) == typed)
            return control;
    }
    return nullptr;
}

// What a control's mnemonic does: a label names the control after it and
// a group box its first one, which take the focus; a push button is
// pressed; a check box or radio button is focused and pressed.
void GotoControl(CWnd* control)
{
    if (control == nullptr)
        return;
    control->SetFocus();
    if (control->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL)
        control->SendMessage(EM_SETSEL, 0, -1);
}

void PressMnemonic(CWnd& dialog, HWND target)
{
    auto code = static_cast<UINT>(::SendMessageA(target, WM_GETDLGCODE, 0, 0));
    CWnd* control = CWnd::FromHandle(target);
    if (code & DLGC_STATIC) {
        HWND next = NextTabStop(TabOrderOwner(dialog.m_hWnd), target, false);
        if (next != nullptr && next != target)
            GotoControl(CWnd::FromHandle(next));
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        control->SendMessage(BM_CLICK);
    } else {
        GotoControl(control);
        if (::IsWindow(target))
            control->SendMessage(BM_CLICK);
    }
}

// Tab into a group of radio buttons lands on the chosen one.
HWND ChosenRadio(HWND stop)
{
    auto chosen = [](CWnd& button) {
        return (button.SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON) && button.SendMessage(BM_GETCHECK) == BST_CHECKED;
    };
    CWnd* first = CWnd::FromHandle(stop);
    CWnd* parent = CWnd::FromHandle(::GetParent(stop));
    if (parent == nullptr || !(first->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON) || chosen(*first))
        return stop;
    for (CWnd* item = parent->GetNextDlgGroupItem(first); item != nullptr && item != first;
         item = parent->GetNextDlgGroupItem(item))
        if (Usable(item->m_hWnd) && chosen(*item))
            return item->m_hWnd;
    return stop;
}

// The first child button that has BS_DEFPUSHBUTTON.
HWND TemplateDefaultButton(HWND dialog)
{
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char kind[16] = {};
        ::GetClassNameA(child, kind, sizeof kind);
        if (qstricmp(kind, "Button") == 0 && (StyleOf(child) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return child;
    }
    return nullptr;
}

} // namespace

namespace afx {

bool DialogTakesMnemonic(HWND window, int ch)
{
    QChar typed = TypedLetter(static_cast<WPARAM>(ch));
    // The dialogs and forms that see the key: the window's own and those it
    // lies in, up to its top-level window.
    for (HWND up = window; up != nullptr; up = (StyleOf(up) & WS_CHILD) ? ::GetParent(up) : nullptr)
        if (IsKeyboardHost(up) && FindMnemonic(up, window, typed) != nullptr)
            return true;
    return false;
}

BOOL DialogKeyboard(CWnd& dialog, MSG* msg)
{
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if ((msg->message != WM_KEYDOWN && !character) || msg->hwnd == nullptr)
        return FALSE;
    // The control says which keys it keeps from the dialog's navigation.
    auto code = static_cast<UINT>(::SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    // Navigation starts at the dialog's control that holds the window.
    HWND control = ChildHolding(dialog.m_hWnd, msg->hwnd);
    if (character) {
        // Alt with a letter is a mnemonic wherever the focus is; the letter
        // alone only where the focus takes no characters.
        if (msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))
            return FALSE;
        HWND target = FindMnemonic(dialog.m_hWnd, msg->hwnd, TypedLetter(msg->wParam));
        if (target == nullptr)
            return FALSE;
        PressMnemonic(dialog, target);
        return TRUE;
    }
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    CWnd* current = control ? CWnd::FromHandle(control) : nullptr;
    // A dialog that is a control of another (a sheet's page, a sheet in a
    // form) leaves Enter and Escape to the one it lies in, whose OK and
    // Cancel they press.
    if (IsControlParent(dialog.m_hWnd) && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return FALSE;
    switch (msg->wParam) {
    case VK_ESCAPE:
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
        return TRUE;
    case VK_RETURN: {
        // Enter presses the push button that has the focus, else the default
        // one, else IDOK even without a button of that id; never a disabled one.
        bool focusedButton = control && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
        if (focusedButton && control != msg->hwnd) {
            // A button of a page or sheet in the form: it tells its own dialog.
            if (!(StyleOf(msg->hwnd) & WS_DISABLED))
                ::SendMessageA(msg->hwnd, BM_CLICK, 0, 0);
            return TRUE;
        }
        auto defId = static_cast<DWORD>(dialog.SendMessage(DM_GETDEFID));
        UINT id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
        if (focusedButton)
            id = static_cast<UINT>(::GetDlgCtrlID(control));
        HWND button = focusedButton ? control : ::GetDlgItem(dialog.m_hWnd, static_cast<int>(id));
        if (button == nullptr || !(::GetWindowLongA(button, GWL_STYLE) & WS_DISABLED))
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    case VK_TAB:
        // Ctrl+Tab is a sheet's, which turns its pages.
        if ((code & DLGC_WANTTAB) || GetKeyState(VK_CONTROL) < 0)
            return FALSE;
        // One order runs through a sheet's buttons and its shown page.
        if (HWND next = NextTabStop(TabOrderOwner(dialog.m_hWnd), msg->hwnd, GetKeyState(VK_SHIFT) < 0))
            GotoControl(CWnd::FromHandle(ChosenRadio(next)));
        return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) || current == nullptr)
            return FALSE;
        // The next control of the group that can take the focus.
        const BOOL back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        CWnd* next = dialog.GetNextDlgGroupItem(current, back);
        while (next != nullptr && next != current && !Usable(next->m_hWnd))
            next = dialog.GetNextDlgGroupItem(next, back);
        if (next != nullptr && next != current) {
            GotoControl(next);
            // Moving in a group of automatic radio buttons selects.
            if (next->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)
                next->SendMessage(BM_CLICK);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

LRESULT DefaultButtonMessage(HWND window, UINT& defId, UINT message, WPARAM wParam)
{
    if (message == DM_GETDEFID) {
        // Until the program sets one, the template's default push button.
        UINT id = defId;
        if (id == 0)
            if (HWND button = TemplateDefaultButton(window))
                id = static_cast<UINT>(::GetDlgCtrlID(button));
        return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    // The old default button loses its look, the new one takes it.
    UINT id = static_cast<UINT>(wParam);
    HWND before = ::GetDlgItem(window, static_cast<int>(LOWORD(DefaultButtonMessage(window, defId, DM_GETDEFID, 0))));
    HWND after = ::GetDlgItem(window, static_cast<int>(id));
    defId = id;
    auto restyle = [](HWND button, DWORD type) {
        if (button != nullptr &&
            (::SendMessageA(button, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            ::SendMessageA(button, BM_SETSTYLE, (StyleOf(button) & ~BS_TYPEMASK) | type, TRUE);
    };
    if (before != after)
        restyle(before, BS_PUSHBUTTON);
    restyle(after, BS_DEFPUSHBUTTON);
    return TRUE;
}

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
    if (auto* dialog = dynamic_cast<AfxDialogWidget*>(GetWidget()))
        afx::AwaitMeasuring(dialog);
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

void CDialog::GotoDlgCtrl(CWnd* control) { GotoControl(control); }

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

void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd != nullptr)
        if (COccManager* controls = AfxGetOccManager(); controls && controls->IsDialogMessage(*this, msg))
            return TRUE;
    return afx::DialogKeyboard(*this, msg);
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
    if (message == DM_GETDEFID || message == DM_SETDEFID)
        return afx::DefaultButtonMessage(m_hWnd, m_nDefId, message, wParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
