// Date and time pickers with their check box: a value the program sets
// with a status (valid, or null for no value, the check box off), read
// back through the class library's picker, whose null time means the box is
// off. They show the user's date or time format until given another one,
// such as "mm:ss". A picker made from a template needs DTS_SHOWNONE there
// for its check box; Create adds it.
#pragma once

#include <mfc/commctrl.h>
#include <utilities/tdatetime.h>

class UTILITIES_API CTDateTimeCtrl : public CDateTimeCtrl {
    DECLARE_DYNAMIC(CTDateTimeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // A valid time is shown with the check box on; a null one turns the box
    // off and keeps what is shown. Any other status changes nothing and
    // answers FALSE.
    BOOL SetTime(const COleDateTime& time);
    // Null is a null time.
    BOOL SetTime(const SYSTEMTIME* time);
    // On shows the time last shown (the reference clock's now when there
    // was none); off is a null time.
    void SetCheck(BOOL check);
    BOOL GetCheck() const;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void PreSubclassWindow() override;
    // The format the picker shows unless told otherwise.
    virtual void SetUsersFormat();

private:
    // The last valid time the picker showed, for the check box to bring back.
    CTDateTime m_last;
    BOOL m_hasLast = FALSE;
};

// The picker of a date together with its time.
class UTILITIES_API CTDateAndTimeCtrl : public CTDateTimeCtrl {
    DECLARE_DYNAMIC(CTDateAndTimeCtrl)
public:
    // Shows the user's date and time format.
    void SetDateAndTimeFormat();

protected:
    void SetUsersFormat() override;
};
