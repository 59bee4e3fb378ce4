// The numeric edit: an edit control, attached to a dialog's edit through
// DDX_Control, that holds a number in the user's notation or nothing. What
// the user types or pastes that would make it hold anything else (a sign
// where negative numbers are refused, more decimals than it shows, a value
// beyond its maximum) is refused, and the text stays as it was; the parent
// still gets EN_CHANGE for every change the edit keeps.
#pragma once

#include <mfc/controls.h>
#include <utilities/utilities_export.h>

// The letters that multiply the number in every numeric edit of the
// process by a hundred, a thousand, a thousand and a million, given in
// lower case ('h', 't', 'k', 'm' in English); 0 takes a letter away.
UTILITIES_API void SetHundredAccelerator(char key);
UTILITIES_API void SetThousandAccelerator(char key);
UTILITIES_API void SetKiloAccelerator(char key);
UTILITIES_API void SetMillionAccelerator(char key);

class UTILITIES_API CNumEdit : public CEdit {
    DECLARE_DYNAMIC(CNumEdit)
public:
    // No maximum but the range of a double, as many decimals as the user
    // types, no negative numbers.
    CNumEdit() = default;

    // A value whose magnitude is above the maximum is refused.
    void SetMax(double max);
    // How many decimals the edit shows and accepts (0 to 15); a number it
    // holds is shown again with them.
    void SetDecimals(int decimals);
    void AllowNegative(BOOL allow = TRUE);
    // Shows the value with the edit's decimals; a value the edit refuses,
    // or valid FALSE, empties it instead.
    void SetValue(double value, BOOL valid = TRUE);
    // FALSE empties the edit; TRUE shows 0 in an edit that holds no number.
    void SetValid(BOOL valid);
    BOOL IsValid() const;
    // The number the edit holds, 0 when it holds none.
    double GetValue() const;
    operator double() const { return GetValue(); }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnChar(UINT ch, UINT repeat, UINT flags);

    DECLARE_MESSAGE_MAP()

protected:
    // A template's text the edit cannot hold is emptied.
    void PreSubclassWindow() override;

private:
    // Whether the edit may hold the text, and the number in it if any.
    BOOL Accepts(LPCSTR text, BOOL* holdsNumber = nullptr, double* value = nullptr) const;
    // Puts the text in the edit as one the edit keeps.
    void Show(const CString& text);
    // After a change of the rules: the number shown again, or an edit that
    // no longer fits emptied.
    void Refit();

    double m_max = 1.7976931348623157e308;
    int m_decimals = -1;
    BOOL m_negative = FALSE;
    // The last text the edit kept, and whether the edit is putting it back.
    CString m_kept;
    BOOL m_restoring = FALSE;
};
