/*
 * Shows windows as the pages of a QTabWidget and lets them refuse a change of tab. The list of
 * sheets keeps the order of the tabs, so one index serves both. Sheets are either made and owned
 * here or attached and left to their caller. Creating a sheet's window adds its tab through
 * PlaceChildWidget, before the sheet enters the list. Tab changes, by click or by call, end in one
 * handler that asks the sheets and switches back on refusal, while m_bChanging keeps it from
 * asking during internal changes.
 */
#include <QTabBar>
#include <QTabWidget>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/tabwnd.h>
#include <mfc/qt_text.h>
#include <mfc/wndclass.h>

IMPLEMENT_DYNCREATE(CGXTabWnd, CWnd)

struct CGXTabWnd::Sheet {
    CWnd* wnd;
    // Decides whether the window object is deleted along with its entry.
    bool owned;
    CString name;
    Sheet(CWnd* window, bool own, const CString& label) : wnd(window), owned(own), name(label) {}
    // Two copies of an owning entry would delete the same window twice.
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    ~Sheet()
    {
        if (owned)
            delete wnd;
    }
};

namespace {

constexpr UINT kFirstSheetId = 0xE900;

// Gives null while there is no widget or when it is of another kind.
QTabWidget* Tabs(const CWnd& wnd) { return qobject_cast<QTabWidget*>(wnd.GetWidget()); }

QWidget* CreateTabWidget(HWND, const CREATESTRUCT&, QWidget* parent) { return new QTabWidget(parent); }

const bool tabClassRegistered =
    AfxRegisterWindowClass({GX_TABWND_CLASS, &CreateTabWidget, nullptr, &AfxMakeWrapper<CGXTabWnd>});

} // namespace

CGXTabWnd::CGXTabWnd() : m_nNextId(kFirstSheetId) { static_cast<void>(tabClassRegistered); }

// Owned windows are destroyed while their C++ objects still exist; the entries delete the objects
// afterwards.
CGXTabWnd::~CGXTabWnd()
{
    for (auto& sheet : m_sheets)
        if (sheet->owned && sheet->wnd->m_hWnd)
            sheet->wnd->DestroyWindow();
}

BOOL CGXTabWnd::Create(CWnd* parent, const RECT& rect, UINT id, DWORD style)
{
    if (!CWnd::Create(GX_TABWND_CLASS, "", style, rect, parent, id))
        return FALSE;
    QTabWidget* tabs = Tabs(*this);
    // The user's click has happened when Qt tells; a refused change goes back.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, tabs, previous = -1](int index) mutable {
        int from = previous;
        // Internal changes, repeats and the very first tab, where previous is still -1, pass
        // without asking. ChangeTo stands last because it sends messages to the sheets.
        if (m_bChanging || from == index || from < 0 || ChangeTo(from, index)) {
            previous = tabs->currentIndex();
            return;
        }
        // If the change from 0 to 2 is refused, Qt already shows 2. Setting 0 again runs this
        // handler once more, and the flag makes that run accept 0 without asking.
        m_bChanging = true;
        tabs->setCurrentIndex(from);
        m_bChanging = false;
    });
    return TRUE;
}

CWnd* CGXTabWnd::CreateSheet(CRuntimeClass* sheetClass, LPCSTR name, LPCSTR windowClass)
{
    if (!m_hWnd || !sheetClass)
        return nullptr;
    // Holds the object until it is known to be a window, so an object of another class is deleted
    // on return.
    std::unique_ptr<CObject> object(sheetClass->CreateObject());
    auto* wnd = dynamic_cast<CWnd*>(object.get());
    if (!wnd)
        return nullptr;
    // From here the object belongs to the entry that AddSheet makes.
    static_cast<void>(object.release());
    return AddSheet(wnd, true, name, windowClass);
}

CWnd* CGXTabWnd::AttachSheet(CWnd* sheet, LPCSTR name, LPCSTR windowClass)
{
    // AddSheet creates the window itself, so one that already exists is refused.
    if (!m_hWnd || !sheet || sheet->m_hWnd)
        return nullptr;
    return AddSheet(sheet, false, name, windowClass);
}

CWnd* CGXTabWnd::AddSheet(CWnd* wnd, bool owned, LPCSTR name, LPCSTR windowClass)
{
    // Made before the window, so that a failed Create also deletes an owned object.
    auto sheet = std::make_unique<Sheet>(wnd, owned, CString(name ? name : ""));
    // Create calls PlaceChildWidget, which adds the tab but gets no name, so the name is handed
    // over through this member.
    m_pendingName = sheet->name;
    const char* cls = windowClass ? windowClass : dynamic_cast<CGXGridWnd*>(wnd) ? GX_GRIDWND_CLASS : AFX_WND_CLASS;
    if (!wnd->Create(cls, sheet->name, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nNextId))
        return nullptr;
    ++m_nNextId;
    if (auto* grid = dynamic_cast<CGXGridWnd*>(wnd)) {
        grid->SetTabName(sheet->name);
        grid->Initialize();
    }
    m_sheets.push_back(std::move(sheet));
    return wnd;
}

void CGXTabWnd::PlaceChildWidget(HWND, QWidget* widget, const CREATESTRUCT&)
{
    QTabWidget* tabs = Tabs(*this);
    // The first tab added becomes current and fires the handler, while its sheet is not in the
    // list yet.
    m_bChanging = true;
    tabs->addTab(widget, AfxToQString(m_pendingName.str()));
    m_bChanging = false;
}

CWnd* CGXTabWnd::GetSheet(int index) const
{
    return index >= 0 && index < GetSheetCount() ? m_sheets[static_cast<size_t>(index)]->wnd : nullptr;
}

CString CGXTabWnd::GetSheetName(int index) const
{
    return index >= 0 && index < GetSheetCount() ? m_sheets[static_cast<size_t>(index)]->name : CString();
}

BOOL CGXTabWnd::SetSheetName(int index, LPCSTR name)
{
    if (index < 0 || index >= GetSheetCount())
        return FALSE;
    // The name is kept twice, here and as the tab's text, and both must change together.
    m_sheets[static_cast<size_t>(index)]->name = name ? name : "";
    Tabs(*this)->setTabText(index, AfxToQString(m_sheets[static_cast<size_t>(index)]->name.str()));
    return TRUE;
}

int CGXTabWnd::GetActiveSheet() const { return m_hWnd ? Tabs(*this)->currentIndex() : -1; }

// Asks the old sheet, then the new one; a nonzero answer from either refuses. The new sheet hears
// of the change only after both agreed.
BOOL CGXTabWnd::ChangeTo(int from, int to)
{
    CWnd* old = GetSheet(from);
    CWnd* next = GetSheet(to);
    if (!next)
        return FALSE;
    if (old && old->SendMessage(WM_GX_NEEDCHANGETAB, static_cast<WPARAM>(to)) != 0)
        return FALSE;
    if (next->SendMessage(WM_GX_CANACTIVATE, static_cast<WPARAM>(from)) != 0)
        return FALSE;
    next->SendMessage(WM_GX_CHANGEDTAB, static_cast<WPARAM>(from));
    return TRUE;
}

BOOL CGXTabWnd::ActivateSheet(int index)
{
    QTabWidget* tabs = m_hWnd ? Tabs(*this) : nullptr;
    if (!tabs || index < 0 || index >= GetSheetCount())
        return FALSE;
    tabs->setCurrentIndex(index);
    // The handler may have switched back by now, so the tab shown tells whether the change was
    // accepted.
    return tabs->currentIndex() == index;
}

BOOL CGXTabWnd::RemoveTab(int index)
{
    if (index < 0 || index >= GetSheetCount())
        return FALSE;
    // The entry leaves the list before its tab goes, so list and tabs have the same order again
    // when Qt picks another tab.
    std::unique_ptr<Sheet> sheet = std::move(m_sheets[static_cast<size_t>(index)]);
    m_sheets.erase(m_sheets.begin() + index);
    m_bChanging = true;
    Tabs(*this)->removeTab(index);
    m_bChanging = false;
    // Qt's removeTab does not delete the page. An owned window is destroyed here and its object
    // deleted with the entry; an attached one is only hidden.
    if (sheet->owned)
        sheet->wnd->DestroyWindow();
    else if (sheet->wnd->m_hWnd)
        sheet->wnd->ShowWindow(SW_HIDE);
    return TRUE;
}
