/*
 * Registers the English and Hungarian templates of a tool bar customizing sheet and runs its two
 * pages, one for the bars and their look, the other for the buttons on them. The lists hold
 * control ids, not pointers, and each action looks its bar up again through the manager and
 * changes it at once. The manager and the button groups must be set before a page is initialised,
 * since OnInitDialog reads them. After a change the page refills its lists from the bars, so that
 * row numbers and bars keep matching.
 */
#include <toolkit/toolbar_sheet.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <algorithm>
#include <mfc/frame.h>
#include <mfc/resource.h>
#include <toolkit/control_bar_manager.h>
#include <toolkit/custom_toolbar.h>

IMPLEMENT_DYNAMIC(SECToolBarSheet, CPropertySheet)
IMPLEMENT_DYNAMIC(SECToolBarsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(SECToolBarCmdPage, CPropertyPage)

namespace {

// Both ids are given a text for each language at the end of the registration below; ButtonName and
// OnNew load them.
constexpr UINT IDS_SEC_SEPARATOR = 20679;
constexpr UINT IDS_SEC_NEW_TOOLBAR = 20680;
constexpr UINT kNoButton = SECToolBarCmdPage::kNoButton;

// A button's name in the lists: the tip of its command's string, else the
// prompt, else its number; a separator's is the toolkit's string.
CString ButtonName(UINT id)
{
    CString text;
    if (id == 0) {
        text.LoadString(IDS_SEC_SEPARATOR);
        return text;
    }
    if (text.LoadString(id)) {
        // "Open a file\nOpen" gives "Open", and "Open a file\n", with nothing after the break,
        // gives "Open a file". A string that is empty or only a line break falls through to the
        // command's number, so a row is not left blank.
        const int cut = text.Find('\n');
        if (cut >= 0 && cut + 1 < text.GetLength())
            return text.Mid(cut + 1);
        if (cut > 0)
            return text.Left(cut);
        if (cut < 0 && !text.IsEmpty())
            return text;
    }
    text.Format("%u", id);
    return text;
}

// The prompt of a command's string: what the description shows.
CString Prompt(UINT id)
{
    CString text;
    // A separator or a command without a string gives empty text, which clears the description.
    if (id == 0 || !text.LoadString(id))
        return CString();
    const int cut = text.Find('\n');
    return cut >= 0 ? text.Left(cut) : text;
}

// A menu button's title without its mnemonic's ampersand.
CString PlainTitle(const char* title)
{
    // An ampersand is kept only when another follows, so "&File" gives "File" and "A && B" gives
    // "A & B". Looking at c[1] is fine on the last character, as it is then the terminating zero.
    // A null title gives an empty one.
    CString plain;
    for (const char* c = title ? title : ""; *c; ++c)
        if (*c != '&' || c[1] == '&')
            plain += *c;
    return plain;
}

// Drags the button pressed in the page's list of buttons; the tool bars take
// it where it is dropped.
class ButtonDragSource : public QObject {
public:
    // The page is looked up by its window: its widgets may outlive it.
    ButtonDragSource(HWND page, QObject* parent) : QObject(parent), m_page(page) {}

protected:
    // A left press arms the filter and notes the point, a release disarms it, and a move with the
    // button held starts the drag once it has gone the platform's drag distance. The press is
    // passed on, because the list must select the row that DraggableButton then reads.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_pressed = mouse->position().toPoint();
            m_armed = true;
        } else if (type == QEvent::MouseButtonRelease) {
            m_armed = false;
        } else if (type == QEvent::MouseMove && m_armed && (mouse->buttons() & Qt::LeftButton) &&
                   (mouse->position().toPoint() - m_pressed).manhattanLength() >= QApplication::startDragDistance()) {
            // Disarmed before the drag, since exec runs its own event loop and further moves must
            // not start a second one. It also means that a row that can't be dragged is asked
            // about once for each press.
            m_armed = false;
            auto* page = dynamic_cast<SECToolBarCmdPage*>(CWnd::FromHandlePermanent(m_page));
            const UINT id = page ? page->DraggableButton() : kNoButton;
            if (id != kNoButton) {
                // Qt deletes the drag object itself when the drag is over, so there is no delete
                // here.
                auto* drag = new QDrag(watched);
                drag->setMimeData(SECCustomToolBar::ButtonDragData(id));
                drag->exec(Qt::CopyAction);
                // exec returns only after the drop or its cancelling, and the page may have gone
                // meanwhile. The pointer from before must not be used, so the page is looked up by
                // its window again.
                if ((page = dynamic_cast<SECToolBarCmdPage*>(CWnd::FromHandlePermanent(m_page))))
                    page->ButtonDropped();
                return true;
            }
        }
        return false;
    }

private:
    // A handle and not a pointer, so that a page already destroyed is found as null.
    HWND m_page;
    QPoint m_pressed;
    bool m_armed = false;
};

// The lambda runs while the program's statics are initialised, so the templates and strings are
// there before a sheet can be opened. The constant has no other use than to run it.
const bool registered = [] {
    for (const bool hungarian : {false, true}) {
        const LANGID language = hungarian ? LANG_HUNGARIAN_HU : LANG_ENGLISH_US;
        AFX_DLGTEMPLATE toolbars{SECToolBarsPage::IDD, hungarian ? "Eszköztárak" : "Toolbars", 0, {}};
        toolbars.language = language;
        constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
        // Control ids, styles and places are the same for both languages and only the texts
        // differ, which lets one set of handlers serve either. A control added here needs both
        // texts and, if it acts, an entry in the page's message map.
        toolbars.items = {
            AfxPlaceDlgItem({IDC_STATIC, "Static", hungarian ? "&Eszköztárak:" : "Tool&bars:", 0}, 0, 0),
            AfxPlaceDlgItem(
                {SECToolBarsPage::IDC_TOOLBAR_LIST, "ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_BORDER}, 1,
                0, 6),
            AfxPlaceDlgItem({SECToolBarsPage::IDC_VISIBLE, "Button", hungarian ? "Lát&ható" : "&Visible", check}, 1, 1),
            AfxPlaceDlgItem({IDC_STATIC, "Static", hungarian ? "Eszköztár ne&ve:" : "Toolbar na&me:", 0}, 2, 1),
            AfxPlaceDlgItem({SECToolBarsPage::IDC_TOOLBAR_NAME, "Edit", "", ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER}, 3,
                            1),
            AfxPlaceDlgItem({SECToolBarsPage::IDC_NEW, "Button", hungarian ? "Ú&j..." : "&New...", WS_TABSTOP}, 4, 1),
            AfxPlaceDlgItem({SECToolBarsPage::IDC_RESET, "Button", hungarian ? "&Visszaállítás" : "&Reset", WS_TABSTOP},
                            5, 1),
            AfxPlaceDlgItem({SECToolBarsPage::IDC_TOOLTIPS, "Button",
                             hungarian ? "&Tippek megjelenítése" : "&Show Tooltips", check},
                            7, 0),
            AfxPlaceDlgItem(
                {SECToolBarsPage::IDC_COOL_LOOK, "Button", hungarian ? "&Lapos megjelenés" : "C&ool Look", check}, 8,
                0),
            AfxPlaceDlgItem(
                {SECToolBarsPage::IDC_LARGE_BUTTONS, "Button", hungarian ? "&Nagy gombok" : "&Large Buttons", check}, 9,
                0),
        };
        AfxRegisterDialogTemplate(std::move(toolbars));

        AFX_DLGTEMPLATE commands{SECToolBarCmdPage::IDD, hungarian ? "Gombok" : "Buttons", 0, {}};
        commands.language = language;
        constexpr DWORD list = LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_BORDER;
        // Built apart from the list because its minimum width has to be set before it is placed;
        // its text is empty until Describe fills it.
        AFX_DLGITEM description{SECToolBarCmdPage::IDC_DESCRIPTION, "Static", "", 0};
        description.minWidth = 320;
        commands.items = {
            AfxPlaceDlgItem({IDC_STATIC, "Static", hungarian ? "&Kategóriák:" : "Cate&gories:", 0}, 0, 0),
            AfxPlaceDlgItem({IDC_STATIC, "Static", hungarian ? "&Gombok:" : "&Buttons:", 0}, 0, 1),
            AfxPlaceDlgItem({IDC_STATIC, "Static", hungarian ? "&Eszköztár:" : "&Toolbar:", 0}, 0, 3),
            AfxPlaceDlgItem({SECToolBarCmdPage::IDC_CATEGORIES, "ListBox", "", list}, 1, 0, 4),
            AfxPlaceDlgItem({SECToolBarCmdPage::IDC_BUTTONS, "ListBox", "", list}, 1, 1, 4),
            AfxPlaceDlgItem({SECToolBarCmdPage::IDC_ADD, "Button", hungarian ? "&Hozzáadás >>" : "&Add >>", WS_TABSTOP},
                            1, 2),
            AfxPlaceDlgItem(
                {SECToolBarCmdPage::IDC_REMOVE, "Button", hungarian ? "<< Eltá&volítás" : "<< &Remove", WS_TABSTOP}, 2,
                2),
            AfxPlaceDlgItem({SECToolBarCmdPage::IDC_TARGET, "ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP}, 1, 3),
            AfxPlaceDlgItem({SECToolBarCmdPage::IDC_TARGET_BUTTONS, "ListBox", "", list}, 2, 3, 3),
            AfxPlaceDlgItem({IDC_STATIC, "Static", hungarian ? "Leírás" : "Description", 0}, 5, 0),
            AfxPlaceDlgItem(description, 6, 0, 1, 4),
        };
        AfxRegisterDialogTemplate(std::move(commands));
    }
    // OnNew uses the tool bar string as a format with one int, so every translation has to keep
    // exactly one %d.
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDS_SEC_SEPARATOR, "Separator"}, {IDS_SEC_NEW_TOOLBAR, "Toolbar%d"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU, {{IDS_SEC_SEPARATOR, "Elválasztó"}, {IDS_SEC_NEW_TOOLBAR, "Eszköztár%d"}});
    return true;
}();

} // namespace

// --- The sheet ------------------------------------------------------------------

SECToolBarSheet::SECToolBarSheet(LPCSTR caption, CWnd* parent, UINT selectPage, BOOL apply)
    : CPropertySheet(caption, parent, selectPage)
{
    // Without apply the sheet has no Apply button. The pages' handlers act on the bars directly
    // and don't wait for one.
    if (!apply)
        m_dwFlags |= PSH_NOAPPLYNOW;
}

SECToolBarSheet::~SECToolBarSheet() = default;

SECToolBarsBase::~SECToolBarsBase() = default;

// Defined bars come first in the order of their definitions, leaving out those without a window;
// the rest follow by control id. With definitions 200 and 100 and further bars 902 and 901 the
// order is 200, 100, 901, 902. Sorting is needed because GetToolBars follows the order of the
// windows.
std::vector<SECCustomToolBar*> SECToolBarsBase::OrderedToolBars() const
{
    std::vector<SECCustomToolBar*> bars;
    if (m_pManager == nullptr)
        return bars;
    for (int i = 0; i < m_pManager->GetDefaultToolBarCount(); ++i)
        if (SECCustomToolBar* bar = m_pManager->FindToolBar(m_pManager->GetDefaultToolBar(i)->m_nID))
            bars.push_back(bar);
    std::vector<SECCustomToolBar*> users;
    for (SECCustomToolBar* bar : m_pManager->GetToolBars())
        if (m_pManager->FindDefaultToolBar(static_cast<UINT>(bar->GetDlgCtrlID())) == nullptr)
            users.push_back(bar);
    std::sort(users.begin(), users.end(),
              [](SECCustomToolBar* a, SECCustomToolBar* b) { return a->GetDlgCtrlID() < b->GetDlgCtrlID(); });
    bars.insert(bars.end(), users.begin(), users.end());
    return bars;
}

// --- The Toolbars page ------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECToolBarsPage, CPropertyPage)
ON_LBN_SELCHANGE(SECToolBarsPage::IDC_TOOLBAR_LIST, OnSelectToolBar)
ON_BN_CLICKED(SECToolBarsPage::IDC_VISIBLE, OnVisible)
ON_EN_CHANGE(SECToolBarsPage::IDC_TOOLBAR_NAME, OnNameChange)
ON_BN_CLICKED(SECToolBarsPage::IDC_TOOLTIPS, OnToolTips)
ON_BN_CLICKED(SECToolBarsPage::IDC_COOL_LOOK, OnCoolLook)
ON_BN_CLICKED(SECToolBarsPage::IDC_LARGE_BUTTONS, OnLargeButtons)
ON_BN_CLICKED(SECToolBarsPage::IDC_NEW, OnNew)
ON_BN_CLICKED(SECToolBarsPage::IDC_RESET, OnReset)
END_MESSAGE_MAP()

SECToolBarsPage::SECToolBarsPage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId) {}

SECToolBarsPage::~SECToolBarsPage() = default;

// The look's check boxes are read from the manager once, here; afterwards they only write to it.
// FillList gets 0, which FindToolBar never takes for a bar, so normally the first row is selected.
BOOL SECToolBarsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pManager) {
        CheckDlgButton(IDC_TOOLTIPS, m_pManager->ToolTipsEnabled() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_COOL_LOOK, m_pManager->CoolLookEnabled() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_LARGE_BUTTONS, m_pManager->LargeBtnsEnabled() ? BST_CHECKED : BST_UNCHECKED);
    }
    FillList(0);
    return TRUE;
}

// Rebuilds the list and selects the bar with the given id, or the first row if it isn't found.
// m_bFilling keeps OnSelectToolBar quiet meanwhile, and ShowSelection is then called once for the
// final selection.
void SECToolBarsPage::FillList(UINT selectId)
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLBAR_LIST));
    if (list == nullptr)
        return;
    m_bFilling = TRUE;
    list->ResetContent();
    int selected = 0;
    for (SECCustomToolBar* bar : OrderedToolBars()) {
        const int index = list->AddString(bar->GetTitle());
        // The id ties the row to its bar. If the bar goes while the page is open, SelectedToolBar
        // gets null from the manager and not a dangling pointer.
        list->SetItemData(index, static_cast<DWORD_PTR>(bar->GetDlgCtrlID()));
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == selectId)
            selected = index;
    }
    if (list->GetCount() > 0)
        list->SetCurSel(selected);
    m_bFilling = FALSE;
    ShowSelection();
}

SECCustomToolBar* SECToolBarsPage::SelectedToolBar() const
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLBAR_LIST));
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0 || m_pManager == nullptr)
        return nullptr;
    return m_pManager->FindToolBar(static_cast<UINT>(list->GetItemData(index)));
}

// Brings the controls beside the list in line with the selected bar. Without one the name is
// emptied, Visible is unchecked, and the name, Reset and Visible controls are disabled.
void SECToolBarsPage::ShowSelection()
{
    SECCustomToolBar* bar = SelectedToolBar();
    // Setting the text of the name box raises the same change notice as typing. The flag makes
    // OnNameChange ignore it; otherwise merely selecting a bar would count as renaming it.
    m_bFilling = TRUE;
    CheckDlgButton(IDC_VISIBLE, bar && bar->IsVisible() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_TOOLBAR_NAME, bar ? bar->GetTitle().GetString() : "");
    m_bFilling = FALSE;
    // Only the user's own tool bars are renamed, only the defined ones reset.
    const BOOL defined = bar && m_pManager && m_pManager->FindDefaultToolBar(static_cast<UINT>(bar->GetDlgCtrlID()));
    if (CWnd* name = GetDlgItem(IDC_TOOLBAR_NAME))
        name->EnableWindow(bar && !defined);
    if (CWnd* reset = GetDlgItem(IDC_RESET))
        reset->EnableWindow(defined);
    if (CWnd* visible = GetDlgItem(IDC_VISIBLE))
        visible->EnableWindow(bar != nullptr);
}

void SECToolBarsPage::OnSelectToolBar()
{
    if (!m_bFilling)
        ShowSelection();
}

// The frame comes from the bar itself. The last argument FALSE asks for the change at once, not at
// the next idle time.
void SECToolBarsPage::OnVisible()
{
    SECCustomToolBar* bar = SelectedToolBar();
    CFrameWnd* frame = bar ? bar->GetParentFrame() : nullptr;
    if (frame)
        frame->ShowControlBar(bar, IsDlgButtonChecked(IDC_VISIBLE) == BST_CHECKED, FALSE);
}

// Runs at each change of the text, so the bar's title and its row follow the typing. A defined bar
// is turned away here too, besides its name box being disabled.
void SECToolBarsPage::OnNameChange()
{
    SECCustomToolBar* bar = SelectedToolBar();
    if (m_bFilling || bar == nullptr || m_pManager == nullptr ||
        m_pManager->FindDefaultToolBar(static_cast<UINT>(bar->GetDlgCtrlID())))
        return;
    CString name;
    GetDlgItemText(IDC_TOOLBAR_NAME, name);
    bar->SetTitle(name);
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLBAR_LIST));
    const int index = list ? list->GetCurSel() : -1;
    if (index >= 0) {
        // A list box can't change the text of a row, so the row is deleted and inserted at the
        // same index. Its id goes with the deleted row and has to be fetched first and set again,
        // or SelectedToolBar would lose the bar. The flag covers the moments without a selection.
        m_bFilling = TRUE;
        const DWORD_PTR id = list->GetItemData(index);
        list->DeleteString(static_cast<UINT>(index));
        list->InsertString(index, name);
        list->SetItemData(index, id);
        list->SetCurSel(index);
        m_bFilling = FALSE;
    }
}

void SECToolBarsPage::OnToolTips()
{
    if (m_pManager)
        m_pManager->EnableToolTips(IsDlgButtonChecked(IDC_TOOLTIPS) == BST_CHECKED);
}

// The style in use is passed back unchanged, so toggling the box doesn't lose one the program
// chose; only a style of 0 is replaced by the standard one.
void SECToolBarsPage::OnCoolLook()
{
    if (m_pManager)
        m_pManager->EnableCoolLook(IsDlgButtonChecked(IDC_COOL_LOOK) == BST_CHECKED,
                                   m_pManager->GetCoolLookExStyle() ? m_pManager->GetCoolLookExStyle()
                                                                    : SEC_COOLLOOK_EXSTYLE);
}

void SECToolBarsPage::OnLargeButtons()
{
    if (m_pManager)
        m_pManager->EnableLargeBtns(IsDlgButtonChecked(IDC_LARGE_BUTTONS) == BST_CHECKED);
}

void SECToolBarsPage::OnNew()
{
    if (m_pManager == nullptr)
        return;
    // The new tool bar is named after the next free number; the name box
    // renames it.
    CString format, title;
    format.LoadString(IDS_SEC_NEW_TOOLBAR);
    // With 5 tool bars of which 3 are defined the number is 5 - 3 + 1 = 3, giving "Toolbar3" in
    // English. The count is cast to int because the format takes %d. The number is only for the
    // title; the control id is picked by CreateUserToolBar.
    title.Format(format, static_cast<int>(m_pManager->GetToolBars().size()) - m_pManager->GetDefaultToolBarCount() + 1);
    if (SECCustomToolBar* bar = m_pManager->CreateUserToolBar(title)) {
        // Selecting the new bar also enables the name box, through ShowSelection. This has to come
        // before the focus is set, since a disabled box can't take it.
        FillList(static_cast<UINT>(bar->GetDlgCtrlID()));
        if (CWnd* name = GetDlgItem(IDC_TOOLBAR_NAME))
            name->SetFocus();
    }
}

// Reset puts back the defined buttons only; a name or a place is not touched, so nothing on this
// page needs refreshing.
void SECToolBarsPage::OnReset()
{
    if (SECCustomToolBar* bar = SelectedToolBar(); bar && m_pManager)
        m_pManager->ResetToolBar(static_cast<UINT>(bar->GetDlgCtrlID()));
}

// --- The commands page --------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECToolBarCmdPage, CPropertyPage)
ON_LBN_SELCHANGE(SECToolBarCmdPage::IDC_CATEGORIES, OnSelectCategory)
ON_LBN_SELCHANGE(SECToolBarCmdPage::IDC_BUTTONS, OnSelectButton)
ON_CBN_SELCHANGE(SECToolBarCmdPage::IDC_TARGET, OnSelectTarget)
ON_LBN_SELCHANGE(SECToolBarCmdPage::IDC_TARGET_BUTTONS, OnSelectTargetButton)
ON_LBN_DBLCLK(SECToolBarCmdPage::IDC_BUTTONS, OnAdd)
ON_LBN_DBLCLK(SECToolBarCmdPage::IDC_TARGET_BUTTONS, OnRemove)
ON_BN_CLICKED(SECToolBarCmdPage::IDC_ADD, OnAdd)
ON_BN_CLICKED(SECToolBarCmdPage::IDC_REMOVE, OnRemove)
END_MESSAGE_MAP()

SECToolBarCmdPage::SECToolBarCmdPage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId) {}

// Customizing ends with the page object, not with its window, so the manager must still exist when
// the page is destroyed.
SECToolBarCmdPage::~SECToolBarCmdPage()
{
    if (m_pManager)
        m_pManager->SetCustomizing(FALSE);
}

// The groups have to be defined before the page is initialised, because the category list is
// filled only once. A null array or a count of 0 or less gives an empty group, which still takes
// its row.
void SECToolBarCmdPage::DefineBtnGroup(LPCSTR title, int count, const UINT* buttons)
{
    SECBtnGroup group;
    group.m_strTitle = title ? title : "";
    if (buttons && count > 0)
        group.m_buttons.assign(buttons, buttons + count);
    m_groups.push_back(std::move(group));
}

// Lists the manager's menu buttons. The map has no count and ends at the entry without a button
// class. The manager must be set first, else the group is empty. Titles and ids are pushed in
// pairs, as FillButtons matches them by index.
void SECToolBarCmdPage::DefineMenuGroup(LPCSTR title)
{
    SECBtnGroup group;
    group.m_strTitle = title ? title : "";
    group.m_bMenuButtons = TRUE;
    for (const SECBtnMapEntry* entry = m_pManager ? m_pManager->GetButtonMap() : nullptr; entry && entry->m_pBtnClass;
         ++entry) {
        group.m_buttons.push_back(entry->m_nID);
        group.m_titles.push_back(PlainTitle(entry->m_lpszTitle));
    }
    m_groups.push_back(std::move(group));
}

// The category is selected before the other lists are filled, because FillButtons and EnableAdd
// read it. Turning customizing on here is matched by the destructor turning it off.
BOOL SECToolBarCmdPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // While the page is there the tool bars' buttons are dragged.
    if (m_pManager)
        m_pManager->SetCustomizing(TRUE);
    if (auto* categories = static_cast<CListBox*>(GetDlgItem(IDC_CATEGORIES))) {
        for (const SECBtnGroup& group : m_groups)
            categories->AddString(group.m_strTitle);
        if (categories->GetCount() > 0)
            categories->SetCurSel(0);
    }
    FillTarget();
    FillButtons();
    if (CWnd* list = GetDlgItem(IDC_BUTTONS); list && list->GetWidget()) {
        QWidget* widget = list->GetWidget();
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        // A scroll area gets its mouse events at its viewport, so a filter on the list itself
        // would not see them. The filter is a child of the widget it watches and is deleted with
        // it.
        QWidget* pressed = area ? area->viewport() : widget;
        pressed->installEventFilter(new ButtonDragSource(m_hWnd, pressed));
    }
    return TRUE;
}

// The row of the category is used directly as the index into m_groups, so the category list must
// keep the order in which the groups were defined.
void SECToolBarCmdPage::FillButtons()
{
    auto* categories = static_cast<CListBox*>(GetDlgItem(IDC_CATEGORIES));
    auto* buttons = static_cast<CListBox*>(GetDlgItem(IDC_BUTTONS));
    if (categories == nullptr || buttons == nullptr)
        return;
    buttons->ResetContent();
    const int category = categories->GetCurSel();
    if (category < 0 || category >= static_cast<int>(m_groups.size()))
        return;
    const SECBtnGroup& group = m_groups[static_cast<size_t>(category)];
    for (size_t i = 0; i < group.m_buttons.size(); ++i) {
        const UINT id = group.m_buttons[i];
        // Menu groups bring their own titles; other groups have none, so the name comes from the
        // command's string. The row's data is the id in both cases, and 0 is a separator.
        const int index = buttons->AddString(i < group.m_titles.size() ? group.m_titles[i] : ButtonName(id));
        buttons->SetItemData(index, id);
    }
    EnableAdd();
    // The refilled list has no selected button, so the old description must go.
    Describe(0);
}

// Refills the choice of bars but stays on the one chosen before. On the first call nothing is
// chosen yet and the first bar is taken.
void SECToolBarCmdPage::FillTarget()
{
    auto* target = static_cast<CComboBox*>(GetDlgItem(IDC_TARGET));
    if (target == nullptr)
        return;
    // Has to be asked before ResetContent, because TargetToolBar reads the combo box that is about
    // to be emptied.
    const SECCustomToolBar* was = TargetToolBar();
    target->ResetContent();
    int selected = 0;
    for (SECCustomToolBar* bar : OrderedToolBars()) {
        const int index = target->AddString(bar->GetTitle());
        target->SetItemData(index, static_cast<DWORD_PTR>(bar->GetDlgCtrlID()));
        if (bar == was)
            selected = index;
    }
    if (target->GetCount() > 0)
        target->SetCurSel(selected);
    OnSelectTarget();
}

SECCustomToolBar* SECToolBarCmdPage::TargetToolBar() const
{
    auto* target = static_cast<CComboBox*>(GetDlgItem(IDC_TARGET));
    const int index = target ? target->GetCurSel() : -1;
    if (index < 0 || m_pManager == nullptr)
        return nullptr;
    return m_pManager->FindToolBar(static_cast<UINT>(target->GetItemData(index)));
}

void SECToolBarCmdPage::OnSelectCategory() { FillButtons(); }

// Menu buttons can't be dragged. The absence of a button is kNoButton and not 0, because 0 is the
// separator, which can be dragged like any other.
UINT SECToolBarCmdPage::DraggableButton() const
{
    auto* categories = static_cast<CListBox*>(GetDlgItem(IDC_CATEGORIES));
    auto* buttons = static_cast<CListBox*>(GetDlgItem(IDC_BUTTONS));
    const int category = categories ? categories->GetCurSel() : -1;
    const int index = buttons ? buttons->GetCurSel() : -1;
    if (category < 0 || index < 0 || m_groups[static_cast<size_t>(category)].m_bMenuButtons)
        return kNoButton;
    return static_cast<UINT>(buttons->GetItemData(index));
}

// The drop may have changed the bar shown on the right, so its list is read again.
void SECToolBarCmdPage::ButtonDropped() { OnSelectTarget(); }

// Depends on both the category and the target bar, so FillButtons and OnSelectTarget each call it
// after a change. A menu group or a missing bar disables Add.
void SECToolBarCmdPage::EnableAdd()
{
    auto* categories = static_cast<CListBox*>(GetDlgItem(IDC_CATEGORIES));
    const int category = categories ? categories->GetCurSel() : -1;
    const bool menu = category >= 0 && category < static_cast<int>(m_groups.size()) &&
        m_groups[static_cast<size_t>(category)].m_bMenuButtons;
    if (CWnd* add = GetDlgItem(IDC_ADD))
        add->EnableWindow(!menu && TargetToolBar() != nullptr);
}

void SECToolBarCmdPage::Describe(UINT id) { SetDlgItemText(IDC_DESCRIPTION, Prompt(id)); }

void SECToolBarCmdPage::OnSelectButton()
{
    auto* buttons = static_cast<CListBox*>(GetDlgItem(IDC_BUTTONS));
    const int index = buttons ? buttons->GetCurSel() : -1;
    Describe(index >= 0 ? static_cast<UINT>(buttons->GetItemData(index)) : 0);
}

// Row i stands for button i of the bar, which OnAdd and OnRemove rely on when they pass a row as a
// position. Refilling drops the selection, so callers that want one set it afterwards.
void SECToolBarCmdPage::OnSelectTarget()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TARGET_BUTTONS));
    if (list == nullptr)
        return;
    list->ResetContent();
    if (SECCustomToolBar* bar = TargetToolBar())
        for (UINT id : bar->GetButtons())
            list->SetItemData(list->AddString(ButtonName(id)), id);
    EnableAdd();
}

// Both button lists share the one description, so it shows whichever was selected last.
void SECToolBarCmdPage::OnSelectTargetButton()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TARGET_BUTTONS));
    const int index = list ? list->GetCurSel() : -1;
    Describe(index >= 0 ? static_cast<UINT>(list->GetItemData(index)) : 0);
}

// Reached by the Add button and by a double click in the list. The double click works even while
// Add is disabled, so the conditions of EnableAdd are tested here again.
void SECToolBarCmdPage::OnAdd()
{
    auto* categories = static_cast<CListBox*>(GetDlgItem(IDC_CATEGORIES));
    auto* buttons = static_cast<CListBox*>(GetDlgItem(IDC_BUTTONS));
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TARGET_BUTTONS));
    SECCustomToolBar* bar = TargetToolBar();
    const int category = categories ? categories->GetCurSel() : -1;
    const int index = buttons ? buttons->GetCurSel() : -1;
    if (bar == nullptr || list == nullptr || index < 0 || category < 0 ||
        m_groups[static_cast<size_t>(category)].m_bMenuButtons)
        return;
    // The button goes before the one selected on the tool bar, else last.
    const int before = list->GetCurSel();
    // On a bar of 3 buttons with row 1 selected the new one becomes button 1 and the old one moves
    // to 2; with nothing selected it goes to 3, the end.
    const int at = before >= 0 ? before : bar->GetButtonCount();
    bar->InsertButton(at, static_cast<UINT>(buttons->GetItemData(index)));
    OnSelectTarget();
    // OnSelectTarget has emptied the selection. The new button is selected now, so the next one
    // added goes before it.
    list->SetCurSel(at);
}

// Also the answer to a double click on a button of the bar. The row is read before the list is
// refilled, as that clears the selection.
void SECToolBarCmdPage::OnRemove()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TARGET_BUTTONS));
    SECCustomToolBar* bar = TargetToolBar();
    const int index = list ? list->GetCurSel() : -1;
    if (bar == nullptr || index < 0)
        return;
    bar->RemoveButton(index);
    OnSelectTarget();
    // The button that moved up into the gap is selected, so that Remove can be pressed repeatedly.
    // Removing the last of 3, row 2, leaves 2 rows and selects min(2, 1) = 1. An emptied bar gets
    // no selection.
    if (list->GetCount() > 0)
        list->SetCurSel(std::min(index, list->GetCount() - 1));
}
