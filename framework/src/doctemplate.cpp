/*
 * Ties a named table or procedure to the document, view and frame classes that show it, and keeps
 * its default grid layout in the registry. The template's name decides both which documents it
 * accepts and where the layout is stored. Before it opens another document it saves the layout of
 * its topmost view, so that the new view, which loads the default as it starts, looks the same.
 */
#include "window_order.h"

#include <mxe/app.h>
#include <mxe/dockableframe.h>
#include <mxe/doctemplate.h>
#include <mxe/saveload.h>

#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>

IMPLEMENT_DYNAMIC(CMXEDocTemplate, SECMultiDocTemplate)

namespace {

constexpr const char* kDefaultGridLayout = "DefaultGridLayout";

} // namespace

// Null class arguments fall back to CDBDoc, CMXEChildFrame and CDBView; a null name gives a
// template that accepts any document and stores no layout.
CMXEDocTemplate::CMXEDocTemplate(UINT resourceId, const char* name, CRuntimeClass* view, BOOL reuse,
                                 CRuntimeClass* frame, CRuntimeClass* document)
    : SECMultiDocTemplate(resourceId, document ? document : RUNTIME_CLASS(CDBDoc),
                          frame ? frame : RUNTIME_CLASS(CMXEChildFrame), view ? view : RUNTIME_CLASS(CDBView),
                          RUNTIME_CLASS(CMXEDockableFrame)),
      m_strName(name ? name : ""), m_bReuse(reuse)
{
}

CMXEDocTemplate::~CMXEDocTemplate() = default;

void CMXEDocTemplate::LoadTemplate()
{
    m_strDocStrings = m_strName;
    SECMultiDocTemplate::LoadTemplate();
}

BOOL CMXEDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    if (index == regFileTypeName) {
        text = m_strName;
        return TRUE;
    }
    return SECMultiDocTemplate::GetDocString(text, index);
}

// A template named "A" answers yesAttemptNative for "A" and noAttempt for "B". An unnamed one
// answers the weaker maybeAttemptNative, so a template with the exact name is preferred.
CDocTemplate::Confidence CMXEDocTemplate::MatchDocType(LPCSTR name, CDocument*& match)
{
    const Confidence platform = SECMultiDocTemplate::MatchDocType(name, match);
    if (m_bReuse && platform == yesAlreadyOpen)
        return yesAlreadyOpen;
    // The base class may have found an open document; clearing it here makes a template without
    // reuse open a second one.
    match = nullptr;
    if (m_strName.IsEmpty())
        return maybeAttemptNative;
    return m_strName == (name ? name : "") ? yesAttemptNative : noAttempt;
}

CDocument* CMXEDocTemplate::OpenDocumentFile(LPCSTR name, BOOL makeVisible)
{
    if (auto* last = dynamic_cast<CDBView*>(GetLastActiveView()))
        last->SaveDefaultGridLayout();
    return SECMultiDocTemplate::OpenDocumentFile(name, makeVisible);
}

// Walks the views of all this template's documents and keeps the one whose frame stands highest;
// null if none is open.
CView* CMXEDocTemplate::GetLastActiveView()
{
    CView* last = nullptr;
    CFrameWnd* lastFrame = nullptr;
    for (POSITION docPos = GetFirstDocPosition(); docPos;) {
        CDocument* doc = GetNextDoc(docPos);
        for (POSITION viewPos = doc->GetFirstViewPosition(); viewPos;) {
            CView* view = doc->GetNextView(viewPos);
            CFrameWnd* frame = view->GetParentFrame();
            // The first view is taken even without a frame, and any later view that has one
            // replaces it.
            if (last == nullptr || (frame && (lastFrame == nullptr || mxe::detail::StandsAbove(*frame, *lastFrame)))) {
                last = view;
                lastFrame = frame;
            }
        }
    }
    return last;
}

namespace {

// "<key>\Tables\<name>" of the user (HKEY_CURRENT_USER) or of the
// application (HKEY_LOCAL_MACHINE).
SECPTNStrategyRegistry Storage(const CString& name, BOOL user)
{
    CMXEApp* app = GetApp();
    CString key = app ? (user ? app->GetUserRegKey() : app->GetAppRegKey()) : CString();
    key += "\\Tables\\" + name;
    return SECPTNStrategyRegistry(key, user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
}

} // namespace

// Needs a template name, which forms the registry path, and a view that implements CSaveLoad;
// otherwise FALSE. The view fills the tree and the result tells whether the registry accepted it.
BOOL CMXEDocTemplate::SaveDefaultGridLayout(CView* view, BOOL user)
{
    auto* saver = dynamic_cast<CSaveLoad*>(view);
    if (m_strName.IsEmpty() || saver == nullptr)
        return FALSE;
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode(kDefaultGridLayout);
    saver->SaveDefaultInfo(root, factory);
    SECPTNStrategyRegistry storage = Storage(m_strName, user);
    return root->Save(storage);
}

BOOL CMXEDocTemplate::LoadDefaultGridLayout(CView* view, BOOL user)
{
    auto* loader = dynamic_cast<CSaveLoad*>(view);
    if (m_strName.IsEmpty() || loader == nullptr)
        return FALSE;
    SECPersistentTreeNode root(kDefaultGridLayout);
    BOOL read = FALSE;
    if (user) {
        SECPTNStrategyRegistry storage = Storage(m_strName, TRUE);
        read = root.Load(storage);
    }
    // The machine's layout is read when it was asked for, or when the user has none that can be
    // loaded.
    if (!read) {
        SECPTNStrategyRegistry storage = Storage(m_strName, FALSE);
        read = root.Load(storage);
    }
    // The view is touched only after a successful read, so a missing layout leaves it unchanged.
    return read && loader->LoadDefaultInfo(&root);
}
