/*
 * Ties documents, the views that show them and the templates that create them into one lifetime. A
 * template builds the document first, then a frame whose creation context carries the document
 * down to the view, which attaches itself in OnCreate; after that the document is filled and the
 * frame gets its initial update. Documents and views hold raw pointers to one another, so
 * whichever goes first clears the pointer in the other. When the last view leaves, an
 * auto-deleting document closes and deletes itself. Commands are offered to the view, then the
 * document, then the template, and the application picks the template that fits a path.
 */
#include "dialog_keys.h"
#include "dialog_layout.h"
#include "window_table.h"

#include <QWidget>
#include <algorithm>
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/doc.h>
#include <mfc/file.h>
#include <mfc/gdi.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <mfc/shell.h>

// The document base is declared creatable by name as well as typed, since CreateNewDocument makes
// documents through CRuntimeClass::CreateObject. The other classes here carry type information
// without a creator.
IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// The value is of no interest: initialising it runs the lambda during static initialisation, which
// puts the strings in place without an explicit call.
const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US, {{AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU, {{AFX_IDP_FAILED_TO_OPEN_DOC, "A dokumentum megnyitása nem sikerült."}});
    return true;
}();

// POSITIONs over vectors: the index of the next element plus one.
POSITION PositionOf(size_t index, size_t size)
{
    // Adding one keeps element 0 apart from nullptr, which marks the end. Three elements give the
    // positions 1, 2, 3 and then nullptr.
    return index < size ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)) : nullptr;
}

// A null position wraps around to the largest size_t, so the callers' test against the size
// catches it together with positions past the end.
size_t IndexOf(POSITION position) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(position)) - 1; }

} // namespace

// --- Document ------------------------------------------------------------------

CDocument::~CDocument()
{
    // The views may outlive the document; with their pointer cleared, ~CView does not call
    // RemoveView on an object that is gone.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title)
{
    m_strTitle = title ? title : "";
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR path, BOOL addToMRU)
{
    m_strPathName = path ? path : "";
    int slash = m_strPathName.ReverseFind('/');
    int backslash = m_strPathName.ReverseFind('\\');
    // ReverseFind gives -1 when the separator is absent, so a bare name is taken whole from index
    // 0. For "C:\docs\a.txt" the last backslash is at 7 and the title becomes "a.txt".
    SetTitle(m_strPathName.Mid(std::max(slash, backslash) + 1));
    if (CWinApp* app = AfxGetApp(); app && addToMRU)
        app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view)
{
    // A view added twice would stay in the list after RemoveView erased one entry, so a duplicate
    // is ignored.
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

// Taking out the last view can delete the document through OnChangedViewList, so that call comes
// last and a caller must not count on the document afterwards.
void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // A document nobody shows any more goes away.
    if (m_views.empty() && m_bAutoDelete)
        OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const { return PositionOf(0, m_views.size()); }

// Returns the element at the position and moves the position on, to nullptr after the last one. A
// null or outdated position yields nullptr instead of reading past the vector.
CView* CDocument::GetNextView(POSITION& position) const
{
    size_t index = IndexOf(position);
    if (index >= m_views.size()) {
        position = nullptr;
        return nullptr;
    }
    position = PositionOf(index + 1, m_views.size());
    return m_views[index];
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The loop runs over a copy, because an OnUpdate that adds a view would otherwise invalidate
    // the iterators of m_views.
    std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        error.ReportError(MB_ICONEXCLAMATION, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    // The document counts as modified while it loads; the flag is cleared once the archive has
    // been read and closed without an exception.
    SetModifiedFlag(TRUE);
    try {
        // The archive lives inside the try block and the file outside it, so the archive is
        // destroyed first, while its file still exists.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // What was read so far is dropped: a half-read document is not shown.
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_FAILED_TO_OPEN_DOC);
        // These exceptions are thrown as pointers, so the handler that ends one has to free it
        // with Delete.
        e->Delete();
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)) {
        error.ReportError(MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        // Because of bNoFlushOnDelete the destructor writes nothing, so this Close is what brings
        // the last buffered bytes to the file. When Serialize throws, the buffered rest is
        // dropped.
        ar.Close();
        // Closing here rather than in the destructor matters: Close throws when the system reports
        // an error, while the destructor ignores it. The modified flag is therefore cleared only
        // after the close succeeded.
        file.Close();
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Destroys the frames until no view is left, then empties the document and deletes it if it is
// auto-deleting. Each pass takes at least the front view out of the list, so the loop ends; a
// frame with several views can take them all at once. Callers must not touch the document
// afterwards.
void CDocument::OnCloseDocument()
{
    BOOL autoDelete = m_bAutoDelete;
    // Closing the frames must not delete the document under us.
    m_bAutoDelete = FALSE;
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        // A view that is still here after its frame went is dropped.
        if (!m_views.empty() && m_views.front() == view)
            RemoveView(view);
    }
    // The flag is put back only now, when the list is empty. Had it stayed set, the last
    // RemoveView would have entered OnCloseDocument again and deleted the document inside the
    // loop.
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    // Returns TRUE when the caller may go on: nothing was changed, the user declined to save, or
    // the save succeeded. Cancel and a failed save both return FALSE and so stop the close.
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString prompt;
    prompt.Format("Save changes to %s?", name.GetString());
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return OnSaveDocument(m_strPathName);
    default: return TRUE;
    }
}

void CDocument::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

// As long as one view sits in another frame the document stays visible, so this frame may close
// without a question. The user is asked once the frame holds the remaining views.
BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    for (CView* view : m_views)
        if (view->GetParentFrame() != frame)
            return TRUE;
    return SaveModified();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The document's own handlers go first; what they leave is offered to its template.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- View ------------------------------------------------------------------------

CView::~CView()
{
    // Detaching here can delete the document when this was its last view, so m_pDocument must not
    // be used after the call.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The creation parameters are the CCreateContext that CreateNewFrame filled in. A view created
    // without a context, or without a document in it, stays unattached.
    if (auto* context = static_cast<CCreateContext*>(cs->lpCreateParams); context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame would otherwise keep pointing at a view that PostNcDestroy is about to delete.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    Default();
}

// The view owns itself and goes with its window, so it has to be created with new. The destructor
// then detaches it from the document.
void CView::PostNcDestroy() { delete this; }

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// The first update takes the same path as later ones, with no sender and no hint, so a view that
// overrides OnUpdate is filled by it as well.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnDraw(CDC*) {}

void CView::OnPaint()
{
    CPaintDC dc(this);
    // The device context is prepared before OnDraw, so that a mapping or origin set by an override
    // already applies to the drawing.
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*)
{
    // The frame is told only if it does not name this view yet, which keeps the two from calling
    // each other in turn.
    if (activate && activateView == this)
        if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
            frame->SetActiveView(this, FALSE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CFormView::OnCreate(LPCREATESTRUCT cs)
{
    if (CScrollView::OnCreate(cs) == -1)
        return -1;
    // The base class has run by now, so the view is already attached to its document. A missing
    // template or a control that cannot be created returns -1, which makes the window creation
    // fail.
    const AFX_DLGTEMPLATE* tmpl = AfxFindDialogTemplate(m_lpszTemplateName);
    if (tmpl == nullptr)
        return -1;
    return afx::CreateTemplateControls(m_hWnd, GetWidget(), *tmpl) ? 0 : -1;
}

void CFormView::OnInitialUpdate()
{
    // Moves the member variables into the controls before the base class triggers the first
    // update.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* msg)
{
    // Messages for windows outside the form are left alone; IsChild also covers controls nested
    // deeper than one level.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    // The dialog keys would take the keys of the frames' accelerators.
    for (CFrameWnd* frame = GetParentFrame(); frame != nullptr; frame = frame->GetParentFrame())
        if (frame->PreTranslateMessage(msg))
            return TRUE;
    return afx::DialogKeyboard(*this, msg);
}

LRESULT CFormView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dialog answers these two messages by itself, but a form view is an ordinary window, so it
    // keeps the default button's id in m_nDefId.
    if (message == DM_GETDEFID || message == DM_SETDEFID)
        return afx::DefaultButtonMessage(m_hWnd, m_nDefId, message, wParam);
    return CScrollView::DefWindowProc(message, wParam, lParam);
}

// --- Templates ---------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT idResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
    LoadTemplate();
}

CDocTemplate::~CDocTemplate()
{
    // The documents are not deleted here. Clearing their pointer makes ~CDocument skip
    // RemoveDocument on a template that no longer exists.
    std::vector<CDocument*> docs = m_docs;
    for (CDocument* doc : docs)
        doc->m_pDocTemplate = nullptr;
}

// Runs from the constructor and again from CWinApp::AddDocTemplate, so each part does its work
// only while its result is still missing.
void CDocTemplate::LoadTemplate()
{
    // Strings a derived template set before are kept.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
    if (m_menu == nullptr && AfxFindMenu(m_nIDResource)) {
        m_menu = std::make_unique<CMenu>();
        m_menu->LoadMenu(m_nIDResource);
        m_hMenuShared = m_menu->m_hMenu;
    }
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    // The strings are one text split by '\n', and the index counts the parts from 0. With
    // "Win\nDoc\nType" and index 1, the first break is at 3 and the next at 7, so Mid(4, 3) gives
    // "Doc". An absent part and an empty part both return FALSE with an empty text.
    text.Empty();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0)
            return FALSE;
        ++start;
    }
    int end = m_strDocStrings.Find('\n', start);
    text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !text.IsEmpty();
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR path, CDocument*& match)
{
    match = nullptr;
    CString wanted(path ? path : "");
    for (CDocument* doc : m_docs)
        if (doc->GetPathName().CompareNoCase(wanted) == 0) {
            // An open document wins over any extension match, so the same path is not loaded a
            // second time. The comparison ignores case.
            match = doc;
            return yesAlreadyOpen;
        }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        // The filter may list several extensions: ".txt;.log".
        int pos = 0;
        // Tokenize sets pos to -1 when no token is left, which ends the loop. A leading "*" is cut
        // off, so "*.log" is compared as ".log" and matches "notes.LOG".
        for (CString one = ext.Tokenize(";", pos); pos != -1; one = ext.Tokenize(";", pos)) {
            one.Trim();
            if (one.Left(1) == "*")
                one = one.Mid(1);
            if (!one.IsEmpty() && wanted.GetLength() >= one.GetLength() &&
                wanted.Right(one.GetLength()).CompareNoCase(one) == 0)
                return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    if (doc == nullptr) {
        // An object of a class that is not a document is freed here; deleting a null pointer does
        // nothing.
        delete object;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other)
{
    // The context lives on this stack frame and is good only while the window is being created, so
    // a view must take what it needs from it in OnCreate.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (frame == nullptr) {
        delete object;
        return nullptr;
    }
    return AfxLoadNewFrame(frame, m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, &context) ? frame : nullptr;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    if (!GetDocString(name, docName))
        name = "Untitled";
    CString title;
    // The counter is raised first, so the numbering of a fresh counter of 0 starts with
    // "Untitled1" when the template has no document name.
    title.Format("%s%u", name.GetString(), ++m_nUntitledCount);
    doc->SetTitle(title);
}

CDocument* CDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr)
        return nullptr;
    BOOL autoDelete = doc->m_bAutoDelete;
    // If the frame fails halfway, a view that already attached is removed again, and an
    // auto-deleting document would delete itself. With the flag off it survives until the explicit
    // delete below.
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        delete doc;
        return nullptr;
    }
    if (path == nullptr) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // The document is not deleted here: when the frame takes its last view along, an
            // auto-deleting document goes with it.
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(path);
    }
    // Comes after the contents, title and path are set, so the views' first update finds a
    // finished document.
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void CDocTemplate::AddDocument(CDocument* doc)
{
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    auto it = std::find(m_docs.begin(), m_docs.end(), doc);
    // A document that is not in the list is accepted; its pointer is cleared only if it names this
    // template.
    if (it != m_docs.end())
        m_docs.erase(it);
    if (doc->m_pDocTemplate == this)
        doc->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const { return PositionOf(0, m_docs.size()); }

CDocument* CDocTemplate::GetNextDoc(POSITION& position) const
{
    size_t index = IndexOf(position);
    if (index >= m_docs.size()) {
        position = nullptr;
        return nullptr;
    }
    position = PositionOf(index + 1, m_docs.size());
    return m_docs[index];
}

BOOL CDocTemplate::SaveAllModified()
{
    std::vector<CDocument*> docs = m_docs;
    // The first refusal ends the round. Documents saved before it stay saved.
    for (CDocument* doc : docs)
        if (!doc->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Closing can delete a document and change m_docs, so the loop runs over a copy. The search in
    // m_docs compares pointers without following them, and thus skips documents that went away
    // with an earlier one.
    std::vector<CDocument*> docs = m_docs;
    for (CDocument* doc : docs)
        if (std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end())
            doc->OnCloseDocument();
}

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- The application's documents -------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* tmpl)
{
    // A derived template's own strings and menu are in place once it is added.
    tmpl->LoadTemplate();
    // The list holds smart pointers, so the application owns the template from here on and the
    // caller must not delete it.
    m_templates.emplace_back(tmpl);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR fileName)
{
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (const auto& tmpl : m_templates) {
        CDocument* match = nullptr;
        CDocTemplate::Confidence confidence = tmpl->MatchDocType(fileName, match);
        // The enumerators must rise from noAttempt to yesAlreadyOpen. Being strict, the comparison
        // lets the earliest template win a tie: with ".txt" and ".log" templates, "a.log" goes to
        // the second, while "a.xyz" goes to the first.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = tmpl.get();
            open = match;
        }
    }
    if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
        POSITION pos = open->GetFirstViewPosition();
        if (CView* view = open->GetNextView(pos))
            if (CFrameWnd* frame = view->GetParentFrame())
                frame->ActivateFrame();
        return open;
    }
    return best ? best->OpenDocumentFile(fileName) : nullptr;
}

void CWinApp::OnFileNew()
{
    if (m_templates.empty())
        return;
    m_templates.front()->OpenDocumentFile(nullptr);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog, CDocTemplate* tmpl)
{
    CString filter, ext;
    for (const auto& each : m_templates) {
        if (tmpl && each.get() != tmpl)
            continue;
        CString name, one;
        if (each->GetDocString(name, CDocTemplate::filterName) && each->GetDocString(one, CDocTemplate::filterExt)) {
            // A template named "Text" with the extension ".txt" adds "Text|*.txt|". The first such
            // extension, without its dot, becomes the default one, and a given tmpl limits the
            // list to that template.
            filter += name + "|*" + one + "|";
            if (ext.IsEmpty())
                ext = one.Mid(1);
        }
    }
    filter += "All Files (*.*)|*.*||";
    CString title;
    title.LoadString(titleId);
    CFileDialog dialog(openFileDialog, ext.IsEmpty() ? nullptr : ext.GetString(), fileName, flags | OFN_HIDEREADONLY,
                       filter, m_pMainWnd);
    dialog.m_request.title = title;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The caller's string is changed only after OK, so a cancelled dialog leaves it as it was.
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::OnFileOpen()
{
    CString path;
    if (DoPromptFileName(path, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (const auto& tmpl : m_templates)
        tmpl->CloseAllDocuments(endSession);
}

BOOL CWinApp::SaveAllModified()
{
    for (const auto& tmpl : m_templates)
        if (!tmpl->SaveAllModified())
            return FALSE;
    return TRUE;
}
