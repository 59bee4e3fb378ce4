/*
 * Opens menus from the keyboard and hides the commands that the main frame refuses to the user.
 * CBmpMenu catches the Alt key's characters, finds the button by its letter and asks the bar to
 * drop it, which MXEMDIMenuBar does with a simulated click. Measuring, drawing and letter keys
 * inside an open menu all ask Refused, so a hidden command cannot be run by its letter either.
 */
#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/menubar.h>

#include <mfc/menuitems.h>

IMPLEMENT_DYNCREATE(MXEMDIMenuBar, SECMDIMenuBar)
IMPLEMENT_DYNAMIC(CBmpMenu, SECMenuBarFeature)

BEGIN_MESSAGE_MAP(CBmpMenu, SECMenuBarFeature)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_WM_MENUCHAR()
END_MESSAGE_MAP()

MXEMDIMenuBar::MXEMDIMenuBar() = default;

MXEMDIMenuBar::~MXEMDIMenuBar() = default;

void MXEMDIMenuBar::DropDownButton(int index)
{
    SECStdBtn* button = GetButton(index);
    if (button == nullptr ||
        !(button->IsKindOf(RUNTIME_CLASS(SECTBMenuBtn)) || button->IsKindOf(RUNTIME_CLASS(SECTBSysMenuBtn))))
        return;
    // A menu that is already open is closed first, and the button's place is read only after that.
    if (GetDroppedButton() >= 0)
        CloseDroppedButton();
    CRect r;
    if (!GetItemRect(index, &r))
        return;
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left, r.top));
    SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left, r.top));
}

namespace {

// The main frame refuses the command to the user.
bool Refused(UINT commandId)
{
    CMXEMainFrame* frame = GetMainFrame();
    return frame != nullptr && frame->GetCommandAccessLevel(static_cast<int>(commandId)) == 0;
}

// The typed character in lower case, by the active code page's case table,
// so that a letter beyond ASCII (Á, Ő) finds its button too.
char LowerMnemonic(WPARAM key) { return AfxToLower(static_cast<char>(key & 0xFF)); }

} // namespace

CBmpMenu::CBmpMenu() = default;

CBmpMenu::~CBmpMenu() = default;

BOOL CBmpMenu::MFPreTranslateMessage(MSG* msg)
{
    SECMenuBar* bar = GetMenuBar();
    if (msg == nullptr || msg->message != WM_SYSCHAR || bar == nullptr)
        return FALSE;
    if (msg->wParam == ' ') {
        bar->OpenSystemMenu(FALSE);
        return TRUE;
    }
    const int button = bar->FindMnemonicButton(LowerMnemonic(msg->wParam));
    if (button < 0)
        return FALSE;
    bar->DropDownButton(button);
    return TRUE;
}

void CBmpMenu::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis)
{
    if (mis && mis->CtlType == ODT_MENU && !IsLeftAlone(mis->itemData) && Refused(mis->itemID)) {
        // Without a size the item vanishes from view but stays in the menu, so the positions of
        // the other items do not shift.
        mis->itemWidth = 0;
        mis->itemHeight = 0;
        return;
    }
    SECMenuBarFeature::OnMeasureItem(id, mis);
}

void CBmpMenu::OnDrawItem(int id, LPDRAWITEMSTRUCT dis)
{
    if (dis && dis->CtlType == ODT_MENU && !IsLeftAlone(dis->itemData) && Refused(dis->itemID))
        return;
    SECMenuBarFeature::OnDrawItem(id, dis);
}

LRESULT CBmpMenu::OnMenuChar(UINT ch, UINT flags, CMenu* menu)
{
    LRESULT answer = SECMenuBarFeature::OnMenuChar(ch, flags, menu);
    // With MNC_EXECUTE the low word is the chosen item's position, from which its command id is
    // found. Other answers pass unchanged.
    if (HIWORD(answer) != MNC_EXECUTE || menu == nullptr)
        return answer;
    const UINT item = menu->GetMenuItemID(LOWORD(answer));
    if (Refused(item))
        answer = MAKELRESULT(LOWORD(answer), MNC_IGNORE);
    return answer;
}
