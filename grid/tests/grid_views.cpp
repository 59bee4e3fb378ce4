/*
 * Brings up an MDI application for each test and opens grid views and windows over provider tables
 * in it. OpenView and OpenWindow both get their table from OpenRowset, which starts the exchange
 * on first use and holds a reference until TearDown. A view is made by the document template,
 * which passes it no arguments, so the rowset and title reach it through static members of
 * CTableView. OpenView needs the application from SetUp; TearDown closes the windows before it
 * lets go of the rowsets they show.
 */
#include "grid_views.h"

#include <QWidget>

namespace matrel_test {

IMPLEMENT_DYNCREATE(CTableView, COLEDBView)
IMPLEMENT_DYNCREATE(CTableDoc, CDocument)
IMPLEMENT_DYNCREATE(CTableFrame, SECMDIChildWnd)
IMPLEMENT_DYNCREATE(CDeskFrame, CMDIFrameWnd)

namespace {

// The lambda runs for its side effects; SetUp checks the result, so the texts and menus are
// registered before LoadFrame and the template ask for them.
const bool resources = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDR_VIEWS_DESK, "Desk"}, {IDR_VIEWS_TABLE, "\nTable\nTable\n\n\nTable.Doc\nTable"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{IDR_VIEWS_DESK, "Desk"}, {IDR_VIEWS_TABLE, "\nTable\nTable\n\n\nTable.Doc\nTable"}});
    std::vector<AFX_MENUITEM> file = {{ID_FILE_NEW, "&New", 0, {}}};
    AfxRegisterMenu(IDR_VIEWS_DESK, {{0, "&File", 0, file}});
    AfxRegisterMenu(IDR_VIEWS_TABLE, {{0, "&File", 0, file}});
    return true;
}();

} // namespace

BOOL CDeskApp::InitInstance()
{
    CWinApp::InitInstance();
    m_pTableTemplate = new SECMultiDocTemplate(IDR_VIEWS_TABLE, RUNTIME_CLASS(CTableDoc), RUNTIME_CLASS(CTableFrame),
                                               RUNTIME_CLASS(CTableView));
    AddDocTemplate(m_pTableTemplate);
    auto* frame = new CDeskFrame;
    if (!frame->LoadFrame(IDR_VIEWS_DESK))
        return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->GetWidget()->resize(1100, 760);
    return TRUE;
}

void GridViews::SetUp()
{
    ASSERT_TRUE(resources);
    GXInit();
    InitLocaleFormats();
    CSharedGrid::Init();
    app_ = std::make_unique<CDeskApp>();
    ASSERT_TRUE(app_->InitInstance());
}

void GridViews::Exchange(const std::string& extraRows)
{
    if (started_)
        return;
    StartExchange(extraRows);
    // Also set if StartExchange ended in a fatal failure, so a later call neither retries nor
    // takes other rows.
    started_ = true;
}

IRowset* GridViews::OpenRowset(const char* table, const std::string& extraRows)
{
    Exchange(extraRows);
    if (HasFatalFailure())
        return nullptr;
    CComPtr<IRowset> rowset = Open(table);
    EXPECT_TRUE(rowset) << table;
    if (!rowset)
        return nullptr;
    rowsets_.push_back(rowset);
    return rowset;
}

CTableView* GridViews::OpenView(const char* table, const char* title, const std::string& extraRows)
{
    IRowset* rowset = OpenRowset(table, extraRows);
    if (!rowset)
        return nullptr;
    // The view's OnInitialUpdate reads both during OpenDocumentFile; they are cleared afterwards
    // so that no later view picks up this rowset.
    CTableView::s_nextRowset = rowset;
    CTableView::s_nextTitle = title;
    // A new document each time, as File New makes one.
    CDocument* doc = app_->m_pTableTemplate->OpenDocumentFile(nullptr);
    CTableView::s_nextRowset = nullptr;
    CTableView::s_nextTitle = nullptr;
    EXPECT_NE(doc, nullptr);
    if (!doc)
        return nullptr;
    doc->SetTitle(title);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CTableView*>(doc->GetNextView(pos));
    EXPECT_NE(view, nullptr);
    if (view) {
        // Room for several rows and columns whatever the child's first size.
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->MoveWindow(0, 0, 900, 420);
        // Painting is finished before the test measures cells or clicks in them.
        EXPECT_TRUE(vogtesting::gui::ProcessUntil([view] { return view->GetDirtyRegion().IsEmpty(); }));
    }
    return view;
}

CTableWnd* GridViews::OpenWindow(const char* table, DWORD style)
{
    IRowset* rowset = OpenRowset(table);
    if (!rowset)
        return nullptr;
    if (!windowFrame_) {
        // A frame window deletes itself once destroyed.
        windowFrame_ = new CFrameWnd;
        EXPECT_TRUE(windowFrame_->Create(nullptr, "Windows", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 420)));
        windowFrame_->ShowWindow(SW_SHOW);
    }
    auto wnd = std::make_unique<CTableWnd>();
    EXPECT_TRUE(wnd->Create(style, CRect(0, 0, 880, 380), windowFrame_, static_cast<UINT>(300 + windows_.size())));
    wnd->Initialize();
    wnd->AttachRowset(rowset);
    windows_.push_back(std::move(wnd));
    // The pointer stays valid when the vector grows, since its elements own the windows by
    // pointer.
    return windows_.back().get();
}

void GridViews::TearDown()
{
    for (auto& wnd : windows_)
        if (wnd->GetSafeHwnd())
            wnd->DestroyWindow();
    windows_.clear();
    if (windowFrame_ && windowFrame_->GetSafeHwnd())
        windowFrame_->DestroyWindow();
    if (app_ && app_->m_pMainWnd)
        app_->m_pMainWnd->SendMessage(WM_CLOSE);
    // Messages still queued by the closing windows are handled while the application object
    // exists.
    AfxPumpMessages();
    app_.reset();
    rowsets_.clear();
    HostRowsets::TearDown();
    CSharedGrid::Exit();
}

} // namespace matrel_test
