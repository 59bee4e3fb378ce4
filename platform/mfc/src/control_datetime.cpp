// The date-time picker, with the box that says "no date" when it has one.
#include "control_kinds.h"
#include "text.h"
#include "window_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <mfc/commctrl.h>

// Runs the "SysDateTimePick32" window class on a plain QWidget that holds a QDateTimeEdit and,
// under DTS_SHOWNONE, a check box. DatePickerProc finds both children again for each message, so
// the widgets themselves are the only state. What the user changes reaches the parent as
// DTN_DATETIMECHANGE, while a date set by DTM_SETSYSTEMTIME is written with signals blocked and
// stays silent. The COleDateTime methods at the end convert to and from SYSTEMTIME and treat the
// null status as "no date".
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace {

// Windows's picture letters become Qt's ("tt" is the AM/PM mark).
QString QtPicture(const QString& windows)
{
    QString out = windows;
    // The pair goes first: "hh:mm tt" becomes "hh:mm AP", and the second pass finds no small t
    // left in it. The other way round, "tt" would turn into "AA".
    out.replace("tt", "AP").replace("t", "A");
    return out;
}

struct DatePicker {
    QWidget* box;
    // Null for a picker made without DTS_SHOWNONE, so it is tested before each use.
    QCheckBox* none;
    QDateTimeEdit* edit;
};

DatePicker Parts(QWidget* widget)
{
    // The lookup is by type alone, so the picker must hold just one child of each of these types.
    return {widget, widget->findChild<QCheckBox*>(), widget->findChild<QDateTimeEdit*>()};
}

// Qt's focus is in the field, whose keys are the picker window's; with no
// date the field is disabled and the box holds the focus, as the picker
// keeps it then.
void ShowDate(const DatePicker& parts, bool shown)
{
    // Read before anything changes, since enabling, proxies and disabling can all move the focus.
    // It asks whether the part about to give up the focus has it now.
    const bool focused = QApplication::focusWidget() == (shown ? parts.box : parts.edit);
    if (shown) {
        // Enabled first, because a disabled widget cannot take the focus.
        parts.edit->setEnabled(true);
        parts.box->setFocusProxy(parts.edit);
        if (focused)
            parts.edit->setFocus(Qt::OtherFocusReason);
    } else {
        // With the proxy still set, focusing the box would only pass the focus back to the field.
        parts.box->setFocusProxy(nullptr);
        if (focused)
            parts.box->setFocus(Qt::OtherFocusReason);
        // Comes last: disabling the field while it has the focus would make Qt take the focus away
        // before the box could get it.
        parts.edit->setEnabled(false);
    }
}

QWidget* CreateDatePicker(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    QCheckBox* none = nullptr;
    if (cs.style & DTS_SHOWNONE) {
        none = new QCheckBox(box);
        none->setChecked(true);
        layout->addWidget(none);
    }
    auto* edit = new QDateTimeEdit(QDateTime::currentDateTime(), box);
    DWORD kind = static_cast<DWORD>(cs.style) & 0x000C;
    // DTS_TIMEFORMAT shares a bit with DTS_UPDOWN in the Windows headers, so all its bits are
    // compared. A plain bit test would take an up-down date picker for a time picker.
    edit->setDisplayFormat((static_cast<DWORD>(cs.style) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? "HH:mm:ss"
                               : kind == DTS_LONGDATEFORMAT                                  ? "yyyy MMMM d"
                                                                                             : "yyyy.MM.dd");
    edit->setCalendarPopup(!(cs.style & DTS_UPDOWN));
    layout->addWidget(edit, 1);
    box->setFocusProxy(edit);
    // The box is clicked (or turned by Space), never focused.
    if (none)
        none->setFocusPolicy(Qt::NoFocus);
    auto changed = [hwnd] {
        NMHDR header{};
        header.code = DTN_DATETIMECHANGE;
        afx::NotifyParent(hwnd, header);
    };
    // Connected after the first date and check mark are set, so creation notifies nobody.
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, box, changed);
    if (none) {
        // Qt calls slots in the order they were connected, so the field is already enabled or
        // disabled when the parent hears of the change.
        QObject::connect(none, &QCheckBox::toggled, box, [box](bool checked) { ShowDate(Parts(box), checked); });
        QObject::connect(none, &QCheckBox::toggled, box, changed);
    }
    return box;
}

LRESULT DatePickerProc(HWND, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    DatePicker parts = widget ? Parts(widget) : DatePicker{nullptr, nullptr, nullptr};
    if (parts.edit == nullptr) {
        handled = false;
        return 0;
    }
    switch (message) {
    case DTM_GETSYSTEMTIME: {
        // Tested before the buffer, so a picker with no date answers GDT_NONE even when lParam is
        // null.
        if (parts.none && !parts.none->isChecked())
            return GDT_NONE;
        auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (st == nullptr)
            return GDT_ERROR;
        // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME counts Sunday as 0; the remainder by 7
        // turns 7 into 0 and leaves 1 to 6 alone.
        QDateTime value = parts.edit->dateTime();
        *st = SYSTEMTIME{static_cast<WORD>(value.date().year()),          static_cast<WORD>(value.date().month()),
                         static_cast<WORD>(value.date().dayOfWeek() % 7), static_cast<WORD>(value.date().day()),
                         static_cast<WORD>(value.time().hour()),          static_cast<WORD>(value.time().minute()),
                         static_cast<WORD>(value.time().second()),        static_cast<WORD>(value.time().msec())};
        return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
        // Keeps dateTimeChanged from reaching the parent for a date the program sets.
        QSignalBlocker blockEdit(parts.edit);
        if (wParam == static_cast<WPARAM>(GDT_NONE)) {
            if (parts.none == nullptr)
                return FALSE;
            // Blocking the box also silences the slot that calls ShowDate, so ShowDate is called
            // by hand below.
            QSignalBlocker blockNone(parts.none);
            parts.none->setChecked(false);
            ShowDate(parts, false);
            return TRUE;
        }
        auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (st == nullptr)
            return FALSE;
        QDateTime value(QDate(st->wYear, st->wMonth, st->wDay), QTime(st->wHour, st->wMinute, st->wSecond));
        // A date such as 30 February is refused here, before the field or the box is touched.
        if (!value.isValid())
            return FALSE;
        parts.edit->setDateTime(value);
        if (parts.none) {
            QSignalBlocker blockNone(parts.none);
            parts.none->setChecked(true);
            ShowDate(parts, true);
        }
        return TRUE;
    }
    case DTM_SETFORMATA:
        parts.edit->setDisplayFormat(QtPicture(afx::ToQt(lParam ? reinterpret_cast<LPCSTR>(lParam) : "")));
        return TRUE;
    case WM_GETDLGCODE: return afx::kItemsDialogCode;
    case WM_KEYDOWN:
        // Space turns the "no date" box, which never takes the focus.
        if (wParam == VK_SPACE && parts.none) {
            // Signals are not blocked here, so the toggle updates the field and notifies the
            // parent just as a click does.
            parts.none->toggle();
            return 0;
        }
        handled = false;
        return 0;
    case WM_CHAR:
        // The key press has already turned the box; its character must not go on to the field as
        // well.
        if (wParam == ' ' && parts.none)
            return 0;
        handled = false;
        return 0;
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterDateTimeKind()
{
    RegisterKind(
        {"SysDateTimePick32", &CreateDatePicker, &afx::HandledBy<DatePickerProc>, &afx::MakeWrapper<CDateTimeCtrl>});
}

} // namespace afx

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysDateTimePick32", nullptr, style, rect, parent, id);
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const
{
    SYSTEMTIME st{};
    LRESULT result = static_cast<LRESULT>(GetTime(&st));
    // No date counts as success: the caller gets TRUE and must look at the status of time to tell
    // it from a real date.
    if (result == GDT_NONE) {
        time.SetStatus(COleDateTime::null);
        return TRUE;
    }
    if (result != GDT_VALID)
        return FALSE;
    time = COleDateTime(st);
    return time.GetStatus() == COleDateTime::valid;
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time)
{
    if (time.GetStatus() == COleDateTime::null)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    // If the conversion fails, the second call is skipped and the picker keeps its date.
    return time.GetAsSystemTime(st) && SetTime(&st);
}
