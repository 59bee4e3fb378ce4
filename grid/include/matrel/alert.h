// A grid's alert rule: for every row inserted into the grid, its text with
// each "%%" filled with the value of the next watched column in that row,
// and the rule's sound behind the sound marker, goes to the workstation's
// alert window as WM_GRID_ALERT. The rule also says whether the grid's
// frame stays out of sight. The alert dialog edits a copy; the workspace
// keeps it as the grid's "Alert" node.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/gxdefs.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <win32/winuser.h>

class COLEMatrel;
class SECPersistentTreeNode;
class SECPTNFactory;

// Sent, never posted, to the window whose handle the application's main
// window keeps in its user data: wParam the display type (0 Non-Display,
// 1 Regular, 2 Urgent), lParam the text (valid during the call only).
constexpr UINT WM_GRID_ALERT = WM_USER + 120;

// Exported so that the library's tests reach the rule; nothing outside the
// library uses it.
class MATREL_API CAlert {
public:
    CAlert();
    virtual ~CAlert();
    CAlert(const CAlert& other);
    CAlert& operator=(const CAlert& other);

    // The text sent for a grid row. Values never carry the sound marker, so
    // the sound the alert window plays is always the rule's own.
    CString GetAlertText(COLEMatrel* grid, DWORD row);
    BOOL Save(SECPersistentTreeNode* parent, SECPTNFactory* factory);
    // Leaves the rule as it is when the node has no "Alert" child.
    BOOL Load(SECPersistentTreeNode* parent);

    BOOL m_bHidden = TRUE;
    CString m_strText;
    int m_nDisplayType = 1;
    // Column descriptions, in the order of the placeholders.
    CStringArray m_arrColumns;
    // The full path of a wave file; empty for none.
    CString m_strSound;

    // Separates the message from the sound path in the sent text.
    static const CString m_strSoundMarker;
};

namespace matrel {

// Sends the grid's alert for an inserted row to the window that the main
// window of the application's thread names in its user data; nothing when
// the grid has no rule, or there is no main window or no such window.
MATREL_API void SendGridAlert(COLEMatrel& grid, ROWCOL row);

} // namespace matrel
