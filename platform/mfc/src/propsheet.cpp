/*
 * Builds tabbed sheets of dialog pages on Qt widgets behind Win32-style window handles and
 * messages. MakeWindow creates the sheet, its tab control with one empty holder widget per page,
 * and the optional buttons; a page's own window is made later, when ShowPage first activates it. A
 * tab picked by the user comes in as TCN_SELCHANGE through OnNotify and goes to SetActivePage,
 * which lets the old page refuse before the new one is shown. The page list, the tabs and m_active
 * share one index, so they have to change together. Code that turns or adds tabs blocks the
 * widget's signals, or it would re-enter this path.
 */
#include "dialog_keys.h"
#include "dialog_layout.h"
#include "text.h"
#include "window_table.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <mfc/app.h>
#include <mfc/keyboard.h>
#include <mfc/propsheet.h>

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

namespace {

QWidget* CreateTab(HWND hwnd, const CREATESTRUCT&, QWidget* parent)
{
    auto* tabs = new QTabWidget(parent);
    // The tab widget is also the connection's context object, so the lambda and its captured
    // handle go away with the widget.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [hwnd] {
        NMHDR header{};
        header.code = TCN_SELCHANGE;
        afx::NotifyParent(hwnd, header);
    });
    return tabs;
}

// Clearing handled reports that the message was not answered here; that covers unknown messages
// and a widget that is not a tab widget.
LRESULT TabProc(HWND, QWidget* widget, UINT message, WPARAM wParam, LPARAM, bool& handled)
{
    auto* tabs = qobject_cast<QTabWidget*>(widget);
    if (tabs == nullptr) {
        handled = false;
        return 0;
    }
    switch (message) {
    // Arrows turn the pages, as the tabs' own keys.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT: return tabs->count();
    case TCM_GETCURSEL: return tabs->currentIndex();
    case TCM_SETCURSEL: {
        int previous = tabs->currentIndex();
        // In Win32, TCM_SETCURSEL sends no TCN_SELCHANGE. Without the blocker, currentChanged
        // would notify the parent as if the user had picked the tab.
        QSignalBlocker block(tabs);
        tabs->setCurrentIndex(static_cast<int>(wParam));
        return previous;
    }
    default: handled = false; return 0;
    }
}

// Gives null for a null handle, a window without a record or a widget of another kind, so callers
// use the result as the test for whether there are tabs to update.
QTabWidget* Tabs(HWND tab)
{
    afx::WindowRecord* record = tab ? afx::Record(tab) : nullptr;
    return record ? qobject_cast<QTabWidget*>(record->widget.data()) : nullptr;
}

} // namespace

namespace afx {

void RegisterSheetKinds()
{
    // The class name has to match the one MakeWindow passes to CreateWindowExA for the tab
    // control.
    RegisterKind({"SysTabControl32", &CreateTab, &HandledBy<TabProc>, &MakeWrapper<CTabCtrl>});
}

} // namespace afx

// --- Page -----------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_nIDCaption(captionId) {}

// An explicit caption wins, then the string resource, then the caption of the dialog template.
// With none of them the tab text is empty.
CString CPropertyPage::GetCaption() const
{
    if (!m_strCaption.IsEmpty())
        return m_strCaption;
    CString caption;
    if (m_nIDCaption && caption.LoadString(m_nIDCaption))
        return caption;
    const AFX_DLGTEMPLATE* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    return tmpl ? CString(tmpl->caption) : CString();
}

BOOL CPropertyPage::OnSetActive()
{
    // The page shows its members each time it is shown.
    return UpdateData(FALSE);
}

// Moves the controls' values into the members. FALSE, as when validation fails, keeps the page
// active: SetActivePage and Apply both stop on it.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// An override that returns FALSE stops the sheet's Apply at this page, and OK then leaves the
// sheet open.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnOK() { m_bModified = FALSE; }

void CPropertyPage::OnCancel() { OnReset(); }

void CPropertyPage::OnReset() { m_bModified = FALSE; }

// The flag is stored before the sheet is told, because PageModified reads the flags of the pages
// again to decide on the Apply button.
void CPropertyPage::SetModified(BOOL changed)
{
    m_bModified = changed;
    if (m_pSheet)
        m_pSheet->PageModified();
}

// --- Sheet ---------------------------------------------------------------------

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption), m_pParentWnd(parent), m_nStartPage(selectPage)
{
}

// The sheet stores the bare pointer and deletes no page, so a page has to live as long as it is
// listed. Before the window exists just the list grows; MakeWindow adds the tabs later.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (QTabWidget* tabs = Tabs(m_hTab)) {
        // The first tab added to an empty QTabWidget becomes current and emits currentChanged,
        // which would activate a page from inside this call.
        QSignalBlocker block(tabs);
        tabs->addTab(new QWidget(tabs), afx::ToQt(page->GetCaption().str()));
    }
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    // The page's widget is a child of the tab's holder, so the window is destroyed in the orderly
    // way before the holder is deleted below.
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (QTabWidget* tabs = Tabs(m_hTab)) {
        QSignalBlocker block(tabs);
        QWidget* holder = tabs->widget(index);
        tabs->removeTab(index);
        // QTabWidget::removeTab takes the holder off the tabs but does not delete it.
        delete holder;
    }
    // Keeps m_active on the same page after the indexes shift: with page 2 active, removing page 0
    // makes it 1. Removing page 2 itself gives -1, and page 0 is activated if the sheet has a
    // window.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    if (m_active < 0 && GetPageCount() > 0 && m_hWnd)
        SetActivePage(0);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Looks up the permanent wrapper, so the result is null before the tab control is made and no
// temporary CWnd is created.
CTabCtrl* CPropertySheet::GetTabControl() const
{
    CWnd* tab = FromHandlePermanent(m_hTab);
    return tab ? dynamic_cast<CTabCtrl*>(tab) : nullptr;
}

void CPropertySheet::SetTitle(LPCSTR title)
{
    m_strCaption = title;
    if (m_hWnd)
        SetWindowText(title);
}

// The button row goes in as the last item of the layout, and PlaceChildWidget finds it by that
// position. m_bButtons must therefore be set before the window is created, as MakeWindow does.
QWidget* CPropertySheet::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    QWidget* widget = afx::CreateModalWidget(m_hWnd, cs, parent);
    auto* layout = new QVBoxLayout(widget);
    if (m_bButtons) {
        auto* buttons = new QHBoxLayout;
        // The stretch comes first and pushes the buttons to the right edge.
        buttons->addStretch(1);
        layout->addLayout(buttons);
    }
    return widget;
}

// Sorts a new child by what it is: the tab widget goes on top, a page into its tab's holder, a
// push button into the button row, and the rest to the base class.
void CPropertySheet::PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs)
{
    auto* layout = qobject_cast<QVBoxLayout*>(GetWidget() ? GetWidget()->layout() : nullptr);
    if (layout == nullptr)
        return CWnd::PlaceChildWidget(child, widget, cs);
    if (qobject_cast<QTabWidget*>(widget)) {
        // Inserting at 0 keeps the button row last, and the stretch of 1 gives the tabs the spare
        // height.
        layout->insertWidget(0, widget, 1);
    } else if (m_placing && FromHandlePermanent(child) == m_placing) {
        // A page goes on its tab.
        QTabWidget* tabs = Tabs(m_hTab);
        int index = GetPageIndex(m_placing);
        QWidget* holder = tabs ? tabs->widget(index) : nullptr;
        if (holder == nullptr)
            return CWnd::PlaceChildWidget(child, widget, cs);
        // The holder outlives the page's window, so a page made again after a failed attempt finds
        // the layout already there.
        if (holder->layout() == nullptr)
            new QVBoxLayout(holder);
        widget->setParent(holder);
        holder->layout()->addWidget(widget);
    } else if (QLayout* buttons = m_bButtons ? layout->itemAt(layout->count() - 1)->layout() : nullptr;
               buttons && qobject_cast<QPushButton*>(widget)) {
        buttons->addWidget(widget);
    } else {
        CWnd::PlaceChildWidget(child, widget, cs);
    }
}

// Shared by DoModal and Create. The state is reset first, so one object can be built again after
// it has ended; m_active of -1 means no page is asked to leave when the first one is shown.
BOOL CPropertySheet::MakeWindow(CWnd* parent, DWORD style, bool buttons)
{
    m_bButtons = buttons;
    m_bEnded = FALSE;
    m_active = -1;
    if (parent == nullptr && !(style & WS_CHILD))
        parent = AfxGetMainWnd();
    // WS_VISIBLE is held back so that the sheet does not appear while its tabs, buttons and first
    // page are still missing; Create shows it afterwards.
    if (!CreateEx(0, AFX_DIALOG_CLASS, m_strCaption, style & ~WS_VISIBLE, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                  nullptr))
        return FALSE;
    // Position and size stay zero because the sheet's layout places the tab control.
    m_hTab = CreateWindowExA(0, "SysTabControl32", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDC_TAB_CONTROL)), nullptr, nullptr);
    if (QTabWidget* tabs = Tabs(m_hTab)) {
        // Without this the first addTab would activate page 0 through the notification, before the
        // start page is chosen below.
        QSignalBlocker block(tabs);
        for (CPropertyPage* page : m_pages)
            tabs->addTab(new QWidget(tabs), afx::ToQt(page->GetCaption().str()));
        // A sheet of its own is as wide as its tabs, so that every page
        // shows its tab; a child sheet is fitted to the window it lies in
        // and scrolls them.
        if (!(style & WS_CHILD)) {
            tabs->setUsesScrollButtons(false);
            tabs->setElideMode(Qt::ElideNone);
        }
    }
    struct Button {
        int id;
        const char* text;
    } kinds[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {static_cast<int>(ID_APPLY_NOW), "&Apply"}};
    for (const Button& b : kinds) {
        if (!buttons)
            break;
        if (b.id == static_cast<int>(ID_APPLY_NOW) && (m_dwFlags & PSH_NOAPPLYNOW))
            continue;
        DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // Nothing is changed yet; PageModified enables the button once a page reports a change.
        if (b.id == static_cast<int>(ID_APPLY_NOW))
            buttonStyle |= WS_DISABLED;
        CreateWindowExA(0, "Button", b.text, buttonStyle, 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(b.id)), nullptr, nullptr);
    }
    // A start page out of range falls back to the first: 5 in a sheet of three pages gives 0. A
    // sheet without pages is still made, with no active page.
    int start = m_nStartPage < m_pages.size() ? static_cast<int>(m_nStartPage) : 0;
    if (!m_pages.empty() && !SetActivePage(start))
        return FALSE;
    return TRUE;
}

// Makes the page's window on first use and keeps it for later visits. The order matters: window,
// controls, WM_INITDIALOG, then OnSetActive, which fills controls that must already exist.
// m_active changes only after all of this succeeded, so a failure leaves the old index in place.
BOOL CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (page == nullptr)
        return FALSE;
    if (page->m_hWnd == nullptr) {
        const AFX_DLGTEMPLATE* tmpl = AfxFindDialogTemplate(page->m_nIDTemplate);
        if (tmpl == nullptr)
            return FALSE;
        // The page is a child dialog of the sheet, made on its tab.
        page->m_pParentWnd = this;
        // Set just while the page's window is being created: it is how PlaceChildWidget knows the
        // new child is a page and which tab it belongs to.
        m_placing = page;
        BOOL made = page->CreateEx(0, AFX_DIALOG_CLASS, tmpl->caption.c_str(), WS_CHILD | DS_CONTROL, 0, 0, 0, 0,
                                   m_hWnd, nullptr);
        m_placing = nullptr;
        if (!made)
            return FALSE;
        if (!afx::CreateTemplateControls(page->m_hWnd, page->GetContainerWidget(), *tmpl)) {
            // With the half-made window gone, the next activation starts from the beginning
            // instead of showing a page without its controls.
            page->DestroyWindow();
            return FALSE;
        }
        page->SendMessage(WM_INITDIALOG, 0, 0);
    }
    if (!page->OnSetActive())
        return FALSE;
    page->ShowWindow(SW_SHOW);
    m_active = index;
    if (QTabWidget* tabs = Tabs(m_hTab)) {
        QSignalBlocker block(tabs);
        tabs->setCurrentIndex(index);
    }
    return TRUE;
}

// Leaves the current page, shows the wanted one, then hides the old one. FALSE means a bad index,
// a page that refused to be left or one that could not be shown; m_active then still names the old
// page.
BOOL CPropertySheet::SetActivePage(int index)
{
    if (GetPage(index) == nullptr)
        return FALSE;
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* current = GetActivePage(); current && current->m_hWnd && !current->OnKillActive())
        return FALSE;
    int previous = m_active;
    if (!ShowPage(index)) {
        // A user's click has already turned the tab, so it is turned back to match the page that
        // stays.
        if (QTabWidget* tabs = Tabs(m_hTab); tabs && previous >= 0) {
            QSignalBlocker block(tabs);
            tabs->setCurrentIndex(previous);
        }
        return FALSE;
    }
    // The page left is hidden, out of the tab order and the mnemonics.
    if (CPropertyPage* left = GetPage(previous); left && left->m_hWnd && previous != m_active)
        left->ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->hwndFrom == m_hTab && header->code == TCN_SELCHANGE) {
        // The user chose a tab: the old page may refuse to be left.
        QTabWidget* tabs = Tabs(m_hTab);
        int wanted = tabs ? tabs->currentIndex() : -1;
        // Tabs turned from the keyboard keep the focus: the new page,
        // made now, does not take it.
        CWnd* tabControl = GetTabControl();
        // Read before the switch, because making and showing the new page can move the focus.
        const bool tabsFocused = tabControl != nullptr && GetFocus() == tabControl;
        if (!SetActivePage(wanted) && tabs) {
            // Qt turned the tab before the signal arrived, so a refusal has to be undone. The
            // blocker keeps this from asking the pages a second time.
            QSignalBlocker block(tabs);
            tabs->setCurrentIndex(m_active);
        } else if (tabsFocused && GetFocus() != tabControl) {
            tabControl->SetFocus();
        }
        if (result)
            *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // Closing the window takes the Cancel button's route through the message map, so the pages
        // hear OnCancel before the sheet ends. Returning 0 keeps WM_CLOSE from the base class.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Returns -1 if the sheet cannot be built. EndDialog, which the OK and Cancel handlers call,
// stores the result and sets the m_bEnded flag handed to the modal loop.
INT_PTR CPropertySheet::DoModal()
{
    if (!MakeWindow(m_pParentWnd, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true))
        return -1;
    m_nModalResult = -1;
    return afx::RunModalWindow(*this, m_bEnded, [this](int result) { EndDialog(result); });
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD)
{
    // A style of -1 asks for the default: a visible pop-up with caption and system menu.
    if (style == static_cast<DWORD>(-1))
        style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    m_pParentWnd = parent;
    // Only a modal sheet has OK, Cancel and Apply: a modeless one is ended
    // by its owner, and a child sheet lies in a window with buttons of its own.
    if (!MakeWindow(parent, style, false))
        return FALSE;
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Result and flag are stored before the dialog is closed, so they are in place when the loop
// returns. A dialog not yet visible gets just these two; a widget that is no QDialog is hidden.
// The window is not destroyed here.
void CPropertySheet::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = TRUE;
    if (auto* dialog = qobject_cast<QDialog*>(GetWidget())) {
        if (dialog->isVisible())
            dialog->QDialog::done(result);
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

BOOL CPropertySheet::IsModified() const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* page) { return page->IsPageModified(); });
}

// Looks at all pages, not just the one that reported: if page 1 is cleared while page 2 is still
// modified, Apply stays enabled. Without an Apply button there is nothing to do.
void CPropertySheet::PageModified()
{
    if (HWND apply = ::GetDlgItem(m_hWnd, static_cast<int>(ID_APPLY_NOW)))
        FromHandle(apply)->EnableWindow(IsModified());
}

// The active page hands over its data first, since its controls may hold edits not yet in the
// members. Pages without a window were not shown and are skipped. The first refusal ends the loop,
// and pages before it stay applied.
BOOL CPropertySheet::Apply()
{
    if (CPropertyPage* current = GetActivePage(); current && current->m_hWnd && !current->OnKillActive())
        return FALSE;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply())
            return FALSE;
    PageModified();
    return TRUE;
}

void CPropertySheet::OnOK()
{
    if (Apply())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() { Apply(); }

BOOL CPropertySheet::TurnPage(bool back)
{
    const int count = GetPageCount();
    if (count < 2 || m_active < 0)
        return FALSE;
    CPropertyPage* old = GetActivePage();
    CWnd* focused = CWnd::GetFocus();
    HWND focus = focused ? focused->m_hWnd : nullptr;
    // Taken before the turn, because hiding the old page can move the focus away from it.
    const bool inOldPage = old->m_hWnd && (focus == old->m_hWnd || ::IsChild(old->m_hWnd, focus));
    // Wraps at both ends: with three pages, back from 0 gives (0 + 2) % 3 = 2, and forward from 2
    // gives 0.
    if (!SetActivePage((m_active + (back ? count - 1 : 1)) % count))
        return FALSE;
    // The focus was on the page that went: it goes on to the new one.
    if (inOldPage)
        if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd)
            if (CWnd* first = page->GetNextDlgTabItem(nullptr))
                page->GotoDlgCtrl(first);
    return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    const bool inSheet = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
    // Ctrl+Tab and Ctrl+Page Down turn to the next page, with Shift or Page
    // Up to the one before, from the sheet or from the window a child sheet
    // lies in, which hands the keys on.
    HWND holder = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : nullptr;
    const bool reached = inSheet || (holder && (msg->hwnd == holder || ::IsChild(holder, msg->hwnd)));
    if (reached && msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
        (msg->wParam == VK_TAB || msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR) && GetKeyState(VK_MENU) >= 0) {
        TurnPage(msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0));
        // The key is used up even if a page refused to be left, so the focused control does not
        // also act on it.
        return TRUE;
    }
    // Messages from the surrounding window get this far just for the page-turning keys; the rest
    // is not the sheet's business.
    if (!inSheet)
        return FALSE;
    // A sheet that is a child of a window is never ended by Enter or
    // Escape: they are the keys of the window it lies in.
    if (holder && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return FALSE;
    // A modeless sheet has no OK or Cancel for them to press: its owner
    // ends it. Enter still presses a push button that has the focus, and a
    // control that wants every key keeps them.
    if (!m_bButtons && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // The message goes along in lParam, so the control can answer for this very key.
        auto code =
            static_cast<UINT>(::SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
        if (code & DLGC_WANTALLKEYS)
            return FALSE;
        if (msg->wParam == VK_RETURN && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            return afx::DialogKeyboard(*this, msg);
        // Swallowed, so that dialog handling does not turn the key into an OK or Cancel command.
        return TRUE;
    }
    return afx::DialogKeyboard(*this, msg);
}
