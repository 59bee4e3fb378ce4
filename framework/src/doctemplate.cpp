// Stand-ins of the documents, templates and views until they land: the
// templates' matching and default layouts (issue #49), the table view
// (#55).
#include <mxe/app.h>
#include <mxe/doctemplate.h>

IMPLEMENT_DYNCREATE(CDBDoc, CDocument)
IMPLEMENT_DYNCREATE(CDBView, CView)
IMPLEMENT_DYNCREATE(CMXEChildFrame, SECMDIChildWnd)
IMPLEMENT_DYNAMIC(CMXEDocTemplate, SECMultiDocTemplate)

CDBDoc::CDBDoc() = default;
CDBDoc::~CDBDoc() = default;

CDBView::CDBView() = default;
CDBView::~CDBView() = default;
void CDBView::OnDraw(CDC*) {}

CMXEChildFrame::CMXEChildFrame() = default;
CMXEChildFrame::~CMXEChildFrame() = default;

CMXEDocTemplate::CMXEDocTemplate(UINT resourceId, const char* name, CRuntimeClass* view, BOOL reuse,
                                 CRuntimeClass* frame, CRuntimeClass* document)
    : SECMultiDocTemplate(resourceId, document ? document : RUNTIME_CLASS(CDBDoc),
                          frame ? frame : RUNTIME_CLASS(CMXEChildFrame), view ? view : RUNTIME_CLASS(CDBView)),
      m_strName(name ? name : ""), m_bReuse(reuse)
{
}

CMXEDocTemplate::~CMXEDocTemplate() = default;

CDocTemplate::Confidence CMXEDocTemplate::MatchDocType(LPCSTR name, CDocument*& match)
{
    Confidence platform = SECMultiDocTemplate::MatchDocType(name, match);
    if (m_bReuse && platform == yesAlreadyOpen)
        return yesAlreadyOpen;
    match = nullptr;
    if (m_strName.IsEmpty())
        return maybeAttemptNative;
    return m_strName == name ? yesAttemptNative : noAttempt;
}
