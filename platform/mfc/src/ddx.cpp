// Dialog data exchange: member values to controls (load) and back with
// validation (save); a value that does not parse or validate is reported
// to the user, and the exchange stops on its control.
#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mfc/dialog.h>
#include <mfc/services.h>

namespace {

// Does not return: Fail always ends by throwing, so callers store the parsed value right after
// their check without an else branch. The message box comes before Fail moves the focus to the
// control.
void Complain(CDataExchange* pDX, const CString& text)
{
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

CString ControlText(HWND control)
{
    CWnd* wnd = CWnd::FromHandle(control);
    CString text;
    wnd->GetWindowText(text);
    return text;
}

void SetControlText(HWND control, LPCSTR text)
{
    // Unchanged text is not set again, so the control sends no change.
    if (ControlText(control) != text)
        SetWindowTextA(control, text);
}

// The text is parsed in 64 bits and then compared with the limits of T, because the parser reports
// overflow only for its own width. With a 32-bit int, "3000000000" parses with errno 0 and is
// refused only by the comparison with 2147483647.
template <typename T> void ExchangeInteger(CDataExchange* pDX, int id, T& value, bool isSigned)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        if (isSigned)
            text.Format("%lld", static_cast<long long>(value));
        else
            text.Format("%llu", static_cast<unsigned long long>(value));
        SetControlText(control, text);
        return;
    }
    CString text = ControlText(control);
    text.Trim();
    char* end = nullptr;
    // A successful parse leaves errno as it was, so an old ERANGE would refuse a good number.
    errno = 0;
    long long parsed = isSigned ? std::strtoll(text, &end, 10) : 0;
    unsigned long long uparsed = isSigned ? 0 : std::strtoull(text, &end, 10);
    // Empty text needs its own test, since the parser then stops at the terminator just as it does
    // after a whole number. The minus sign is refused for unsigned types because strtoull accepts
    // it and wraps: "-18446744073709551615" would come back as 1 and pass the range test. Trim has
    // already made the sign, if there is one, the first character.
    bool ok = !text.IsEmpty() && end && *end == '\0' && errno == 0 && (isSigned || text[0] != '-');
    if (ok) {
        if (isSigned)
            ok = parsed >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                parsed <= static_cast<long long>(std::numeric_limits<T>::max());
        else
            ok = uparsed <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
    }
    if (!ok)
        Complain(pDX, "Please enter an integer.");
    value = isSigned ? static_cast<T>(parsed) : static_cast<T>(uparsed);
}

// The radio buttons of the group that starts at the control.
std::vector<HWND> RadioGroup(HWND first)
{
    std::vector<HWND> group;
    // Walks the siblings in z-order up to the next one with WS_GROUP. The first control normally
    // carries that style itself, so it is exempt from the test.
    for (HWND h = first; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        if (h != first && (style & WS_GROUP))
            break;
        char className[16] = {};
        GetClassNameA(h, className, sizeof className);
        DWORD type = style & BS_TYPEMASK;
        // The class is compared too, because the low style bits mean a button type only on a
        // button. Other controls between the radio buttons are passed over and take no index.
        if (std::strcmp(className, "Button") == 0 && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON))
            group.push_back(h);
    }
    return group;
}

} // namespace

// A failed check arrives here as a CUserException and becomes FALSE. Members exchanged before the
// failing one keep their new values. Other exceptions, such as the one for a missing control id,
// go on to the caller.
BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (control == nullptr)
        AfxThrowNotSupportedException();
    // Fail and DDV_MaxChars act on this remembered control, so a validation call has to follow the
    // exchange of its own control directly.
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl != nullptr) {
        if (CWnd* control = CWnd::FromHandle(m_idLastControl)) {
            control->SetFocus();
            // Selects the whole text, so that typing replaces the refused value.
            if (m_bEditLastControl)
                control->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { ExchangeInteger(pDX, id, value, true); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { ExchangeInteger(pDX, id, value, false); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { ExchangeInteger(pDX, id, value, true); }

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    HWND control = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        // DBL_DIG is 15 for an IEEE double, so 0.1 is shown as 0.1 and not as 0.10000000000000001.
        text.Format("%.*g", DBL_DIG, value);
        SetControlText(control, text);
        return;
    }
    CString text = ControlText(control);
    text.Trim();
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text, &end);
    // ERANGE catches numbers outside the range of a double, such as 1e999. Trailing characters, as
    // in "12x", leave end short of the terminator.
    if (text.IsEmpty() || end == nullptr || *end != '\0' || errno == ERANGE)
        Complain(pDX, "Please enter a number.");
    value = parsed;
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    HWND first = pDX->PrepareCtrl(id);
    std::vector<HWND> group = RadioGroup(first);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button is checked; otherwise the value is the zero-based position among
        // the radio buttons alone.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (SendMessageA(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = static_cast<int>(i);
        return;
    }
    // Every button is set explicitly, so a value of -1 leaves the whole group unchecked.
    for (size_t i = 0; i < group.size(); ++i)
        SendMessageA(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
}

namespace {

// The selected index of a combo or list box.
void ExchangeIndex(CDataExchange* pDX, int id, int& index, UINT getMessage, UINT setMessage)
{
    HWND control = pDX->PrepareCtrl(id);
    // No selection is -1 in both directions: the get messages return it, and the set messages
    // clear the selection for it.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(SendMessageA(control, getMessage, 0, 0));
    else
        SendMessageA(control, setMessage, static_cast<WPARAM>(index), 0);
}

} // namespace

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) { ExchangeIndex(pDX, id, index, CB_GETCURSEL, CB_SETCURSEL); }

void DDX_CBString(CDataExchange* pDX, int id, CString& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(control);
        return;
    }
    // Searches the whole list for an entry that begins with the value, ignoring case, so "Re" can
    // select "Red". Without a match the value goes into the control as plain text.
    if (SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
        CB_ERR)
        SetWindowTextA(control, value);
}

void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(control);
        return;
    }
    // Matches whole entries only, still ignoring case. This message finds without selecting, hence
    // the separate CB_SETCURSEL.
    LRESULT index =
        SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (index == CB_ERR)
        SetWindowTextA(control, value);
    else
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) { ExchangeIndex(pDX, id, index, LB_GETCURSEL, LB_SETCURSEL); }

void DDX_LBString(CDataExchange* pDX, int id, CString& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        auto* list = static_cast<CListBox*>(CWnd::FromHandle(control));
        int index = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
        if (index >= 0)
            list->GetText(index, value);
        else
            value.Empty();
        return;
    }
    // The result is not examined: when no entry begins with the value, the list keeps its
    // selection.
    SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    // The exchange runs on each UpdateData, but a control is attached only once. Returning here
    // also leaves the remembered last control unchanged.
    if (control.m_hWnd != nullptr)
        return;
    HWND hwnd = pDX->PrepareCtrl(id);
    if (!control.SubclassWindow(hwnd))
        AfxThrowNotSupportedException();
}

// On save, a text of exactly maxChars passes. On load, the limit is given to the edit control
// itself; combo boxes are left out, as their exchange uses PrepareCtrl and leaves the edit flag
// clear.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > maxChars) {
            CString text;
            text.Format("Please enter no more than %d characters.", maxChars);
            Complain(pDX, text);
        }
    } else if (pDX->m_idLastControl != nullptr && pDX->m_bEditLastControl) {
        SendMessageA(pDX->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    }
}

namespace {

template <typename T>
void CheckRange(CDataExchange* pDX, T value, T minValue, T maxValue, const char* what, const char* format)
{
    // Both bounds are allowed, and loading never complains about a value out of range. On save the
    // exchange has already stored the value, so a refused one remains in the member.
    if (!pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString bounds;
    // The format must fit T, as the bounds pass through variable arguments. For 1 and 10 the
    // message ends "between 1 and 10."
    bounds.Format(format, minValue, maxValue);
    Complain(pDX, CString("Please enter ") + what + " between " + bounds + ".");
}

} // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, "an integer", "%d and %d");
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, "an integer", "%u and %u");
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, "an integer", "%ld and %ld");
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minValue, double maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, "a number", "%.15g and %.15g");
}
