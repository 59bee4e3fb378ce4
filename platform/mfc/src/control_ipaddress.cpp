// The IP address control: four fields of 0 to 255, any of them blank.
#include "control_kinds.h"
#include "text.h"
#include "window_table.h"

#include <QLineEdit>
#include <algorithm>
#include <array>
#include <mfc/commctrl.h>

// Runs the "SysIPAddress32" window class on a single QLineEdit whose input mask draws the four
// fields. Between messages the address exists only as the edit's text, and Fields turns that text
// into numbers for every message that reads it. In messages it is one DWORD with the first field
// in the top byte. WM_SETTEXT builds such a DWORD and passes it to IPM_SETADDRESS, so one place
// writes the text.
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

namespace {

using afx::CopyOut;

QWidget* CreateIpAddress(HWND hwnd, const CREATESTRUCT&, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Each 0 in the mask allows a digit without requiring it, and the underscore is shown for an
    // empty place.
    edit->setInputMask("000.000.000.000;_");
    // textEdited fires for the user's typing only, so an address set or cleared by a message sends
    // no EN_CHANGE.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd] { afx::NotifyParent(hwnd, EN_CHANGE); });
    return edit;
}

// The four fields, -1 for a blank one; a field over 255 is held at 255.
std::array<int, 4> Fields(QLineEdit* edit)
{
    // Starts with all fields blank, so a field with no digits stays -1 and can be told from a
    // typed 0. "12..300.7" gives 12, -1, 255, 7.
    std::array<int, 4> fields{-1, -1, -1, -1};
    QStringList parts = edit->text().split('.');
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        QString digits = parts[i].trimmed().remove('_');
        if (!digits.isEmpty())
            fields[static_cast<size_t>(i)] = std::min(digits.toInt(), 255);
    }
    return fields;
}

LRESULT IpAddressProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == nullptr) {
        handled = false;
        return 0;
    }
    switch (message) {
    case IPM_CLEARADDRESS: edit->clear(); return 0;
    case IPM_SETADDRESS: {
        auto address = static_cast<DWORD>(lParam);
        // Each number is padded to three characters, the width of a field in the mask: 0x0A000007
        // is written as " 10.  0.  0.  7".
        edit->setText(QString("%1.%2.%3.%4")
                          .arg(address >> 24 & 255, 3, 10, QChar(' '))
                          .arg(address >> 16 & 255, 3, 10, QChar(' '))
                          .arg(address >> 8 & 255, 3, 10, QChar(' '))
                          .arg(address & 255, 3, 10, QChar(' ')));
        return 0;
    }
    case IPM_GETADDRESS: {
        std::array<int, 4> fields = Fields(edit);
        DWORD address = 0;
        int filled = 0;
        for (int f : fields) {
            // Each turn moves the earlier fields up a byte. With 192, 168, blank and 5 the address
            // is 0xC0A80005 and filled is 3; a blank adds 0 to the address and nothing to the
            // count.
            address = address << 8 | static_cast<DWORD>(f < 0 ? 0 : f);
            filled += f >= 0;
        }
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = address;
        return filled;
    }
    case IPM_ISBLANK: {
        std::array<int, 4> fields = Fields(edit);
        return std::all_of(fields.begin(), fields.end(), [](int f) { return f < 0; });
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // Blank fields read as 0, as the control's text has them.
        std::array<int, 4> fields = Fields(edit);
        CString text;
        text.Format("%d.%d.%d.%d", std::max(fields[0], 0), std::max(fields[1], 0), std::max(fields[2], 0),
                    std::max(fields[3], 0));
        if (message == WM_GETTEXTLENGTH)
            return text.GetLength();
        CopyOut(text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        return std::min(text.GetLength(), std::max(static_cast<int>(wParam) - 1, 0));
    }
    case WM_SETTEXT: {
        // Missing fields and ones that are not numbers become 0, and fields past the fourth are
        // ignored: "10.300" sets 10.255.0.0.
        QStringList parts = afx::ToQt(lParam ? reinterpret_cast<LPCSTR>(lParam) : "").split('.');
        DWORD address = 0;
        for (int i = 0; i < 4; ++i)
            address = address << 8 | static_cast<DWORD>(i < parts.size() ? std::clamp(parts[i].toInt(), 0, 255) : 0);
        IpAddressProc(hwnd, widget, IPM_SETADDRESS, 0, static_cast<LPARAM>(address), handled);
        return TRUE;
    }
    case WM_GETDLGCODE: return afx::kItemsDialogCode;
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterIpAddressKind()
{
    RegisterKind(
        {"SysIPAddress32", &CreateIpAddress, &afx::HandledBy<IpAddressProc>, &afx::MakeWrapper<CIPAddressCtrl>});
}

} // namespace afx

BOOL CIPAddressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysIPAddress32", nullptr, style, rect, parent, id);
}

int CIPAddressCtrl::GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const
{
    DWORD address = 0;
    int filled = GetAddress(address);
    // The cast to BYTE keeps the low eight bits, so each shift needs no mask. A blank field
    // arrives as 0, and only the returned count shows that some were blank.
    f0 = static_cast<BYTE>(address >> 24);
    f1 = static_cast<BYTE>(address >> 16);
    f2 = static_cast<BYTE>(address >> 8);
    f3 = static_cast<BYTE>(address);
    return filled;
}
