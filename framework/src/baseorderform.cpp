// The base of order-entry forms.
#include <mxe/app.h>
#include <mxe/baseorderform.h>
#include <mxe/doctemplate.h>

#include <matrel/matrel.h>
#include <matrel/resource.h>
#include <mfc/file.h>
#include <mfc/frame.h>
#include <mfc/gdi.h>
#include <mfc/sharedfile.h>
#include <toolkit/persistent_tree.h>

// Lets an order form follow a security chosen elsewhere. A row arrives as a CClipBoardOb, either
// from a link notification or from a drag, and its key columns are matched by short name against
// the form's two column names; the matching values go to SetSecCode and SetBoardId, which are
// empty in this base. The document's title carries the form's name, with the link sources after a
// colon, so GetMyName can read the name back. The trading account and the window placement are
// kept in a tree node by SaveDefaultInfo and LoadDefaultInfo.
IMPLEMENT_DYNCREATE(CBaseOrderForm, CFormView)

BEGIN_MESSAGE_MAP(CBaseOrderForm, CFormView)
ON_WM_CLOSE()
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr const char* kTradingAccount = "TradingAccount";
constexpr const char* kWindowPlacement = "WindowPlacement";

// A column name after its last ".", the whole name without one.
CString ShortName(const CString& name)
{
    // For "a.b.secCode" the last dot is at 3, so Mid(4) gives "secCode".
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Mid(dot + 1);
}

// Off unless the user has stored a value other than 0. Saving and loading both ask, so a placement
// stored earlier is ignored once the option is off.
BOOL KeepsWindowPositions()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->GetProfileInt(gszOptions, gszSaveWindowPos, 0) != 0;
}

} // namespace

CBaseOrderForm::CBaseOrderForm(UINT templateId) : CFormView(templateId), m_bTradingAccountLoaded(FALSE) {}

CBaseOrderForm::~CBaseOrderForm() = default;

void CBaseOrderForm::DoDataExchange(CDataExchange*) {}

int CBaseOrderForm::OnCreate(LPCREATESTRUCT cs)
{
    if (CFormView::OnCreate(cs) == -1)
        return -1;
    // Registration needs an existing window, so it follows the base's OnCreate. Without it the
    // form gets no drag calls.
    m_dropTarget.Register(this);
    return 0;
}

void CBaseOrderForm::OnClose()
{
    // The close goes the command's way, so the document closes with it.
    PostMessage(WM_COMMAND, ID_FILE_CLOSE);
}

void CBaseOrderForm::OnDestroy()
{
    CView::OnDestroy();
    CDocument* doc = GetDocument();
    if (auto* tmpl = doc ? dynamic_cast<CMXEDocTemplate*>(doc->GetDocTemplate()) : nullptr)
        tmpl->SaveDefaultGridLayout(this, TRUE);
}

void CBaseOrderForm::OnInitialUpdate()
{
    // Dialog keys move through the form's controls.
    ModifyStyle(0x30000, 0x10000);
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    CFormView::OnInitialUpdate();
    // A size of zero leaves the view nothing to scroll, so the form shows no scroll bars.
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    // The title comes first because GetMyName reads the name from it for the linking, and
    // ChangeLinkText then adds the sources, which it can list only once linking is set up.
    MakeTitle();
    InitializeLinking(GetMyName());
    ChangeLinkText();
    CDocument* doc = GetDocument();
    if (auto* tmpl = doc ? dynamic_cast<CMXEDocTemplate*>(doc->GetDocTemplate()) : nullptr)
        tmpl->LoadDefaultGridLayout(this, TRUE);
    SizeForm();
}

// Fits the frame round the view as it now stands. A view of 300 by 200 in a frame with 4-pixel
// borders and a 20-pixel caption makes the frame 308 by 228. The position of 0, 0 is ignored
// because of SWP_NOMOVE.
void CBaseOrderForm::SizeForm()
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return;
    CRect rect;
    GetWindowRect(&rect);
    frame->CalcWindowRect(&rect, CWnd::adjustOutside);
    frame->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBaseOrderForm::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    if (activate) {
        CFrameWnd* frame = GetParentFrame();
        CDocument* doc = GetDocument();
        auto* tmpl = doc ? dynamic_cast<SECMultiDocTemplate*>(doc->GetDocTemplate()) : nullptr;
        // Only an ordinary MDI child is resized; a maximized frame, or one in another state, keeps
        // the size it has.
        if (frame != nullptr && tmpl != nullptr && tmpl->GetFrameState(frame) == SEC_FRAMESTATE_MDICHILD &&
            !frame->IsZoomed())
            SizeForm();
    }
    CFormView::OnActivateView(activate, activateView, deactiveView);
}

CString CBaseOrderForm::GetTradingAccount() { return m_strTradingAccount; }
void CBaseOrderForm::SetBoardId(CString) {}
void CBaseOrderForm::SetSecCode(CString) {}
// Compared with short column names by exact case, in link notifications and in drags alike.
CString CBaseOrderForm::GetSecColName() { return "secCode"; }
CString CBaseOrderForm::GetBoardColName() { return "boardId"; }

void CBaseOrderForm::MakeTitle()
{
    if (CDocument* doc = GetDocument())
        doc->SetTitle("");
}

CString CBaseOrderForm::GetMyName()
{
    CDocument* doc = GetDocument();
    CString title = doc ? doc->GetTitle() : CString();
    int colon = title.Find(':');
    // "Order:  (linked to Quotes)" has its colon at 5, so the name is "Order". ChangeLinkText
    // therefore starts from the bare name each time, and repeated calls do not pile up source
    // lists.
    return colon > 0 ? title.Left(colon) : title;
}

void CBaseOrderForm::ChangeLinkText()
{
    CString title = GetMyName();
    if (IsTarget()) {
        CString linkTo;
        linkTo.LoadString(IDS_LINK_TO);
        title += ":  (" + linkTo;
        CStringArray sources;
        GetLinkSources(sources);
        for (int i = 0; i < sources.GetSize(); ++i)
            title += (i == 0 ? " " : ", ") + sources[i];
        title += ")";
    }
    if (CDocument* doc = GetDocument())
        doc->SetTitle(title);
}

// Takes the first row only, and from it only key columns. An empty record leaves the form as it
// was, and the size test must stay ahead of the reads of row 0.
void CBaseOrderForm::OnLinkNotify(CClipBoardOb& record)
{
    if (record.GetSize() == 0)
        return;
    for (int i = 0; i < record.GetEntrySize(0); ++i) {
        const CClipBoardEntry& entry = record.GetAt(0, i);
        if (!entry.m_bKey)
            continue;
        CString name = ShortName(entry.m_strName);
        if (name == GetBoardColName())
            SetBoardId(entry.m_strValue);
        if (name == GetSecColName())
            SetSecCode(entry.m_strValue);
    }
}

void CBaseOrderForm::NotifyTargets() {}
void CBaseOrderForm::GetLinkKeyNames(CStringArray&) {}
void CBaseOrderForm::GetLinkColNames(CStringArray& names) { names.Add(GetSecColName()); }

BOOL CBaseOrderForm::ReadDraggedRow(COleDataObject* data, CClipBoardOb& record)
{
    const CLIPFORMAT format = static_cast<CLIPFORMAT>(COLEMatrel::m_clipformat);
    if (data == nullptr || !data->IsDataAvailable(format))
        return FALSE;
    HGLOBAL block = data->GetGlobalData(format);
    if (block == nullptr)
        return FALSE;
    // The data may come from any process: the record bounds what it reads
    // by the bytes there are, and a damaged one is refused.
    try {
        CSharedFile file(GMEM_MOVEABLE, 4096);
        // The shared file takes over the block and frees it when it goes, so the block must not be
        // freed here as well. FALSE keeps the file from growing it.
        file.SetHandle(block, FALSE);
        CArchive ar(&file, CArchive::load, 4096);
        record.Serialize(ar);
        ar.Close();
        // A record without rows counts as a failure, which lets the callers read row 0 without a
        // test of their own.
        return record.GetSize() > 0;
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers, and the one who catches them has to delete them.
        e->Delete();
        return FALSE;
    }
}

DROPEFFECT CBaseOrderForm::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->ActivateFrame(-1);
    return CFormView::OnDragEnter(data, keyState, point);
}

// Accepts the drag only if the row holds a key column that OnDrop would use, so the two tests must
// be changed together. Answering with no effect keeps the drop from being made.
DROPEFFECT CBaseOrderForm::OnDragOver(COleDataObject* data, DWORD, CPoint)
{
    CClipBoardOb record;
    if (!ReadDraggedRow(data, record))
        return DROPEFFECT_NONE;
    for (int i = 0; i < record.GetEntrySize(0); ++i) {
        const CClipBoardEntry& entry = record.GetAt(0, i);
        CString name = ShortName(entry.m_strName);
        if (entry.m_bKey && (name == GetSecColName() || name == GetBoardColName()))
            return DROPEFFECT_MOVE;
    }
    return DROPEFFECT_NONE;
}

void CBaseOrderForm::OnDragLeave() { CFormView::OnDragLeave(); }

BOOL CBaseOrderForm::OnDrop(COleDataObject* data, DROPEFFECT, CPoint)
{
    CClipBoardOb record;
    if (!ReadDraggedRow(data, record))
        return FALSE;
    BOOL set = FALSE;
    for (int i = 0; i < record.GetEntrySize(0); ++i) {
        const CClipBoardEntry& entry = record.GetAt(0, i);
        if (!entry.m_bKey)
            continue;
        CString name = ShortName(entry.m_strName);
        if (name == GetSecColName()) {
            SetSecCode(entry.m_strValue);
            set = TRUE;
        } else if (name == GetBoardColName()) {
            SetBoardId(entry.m_strValue);
            set = TRUE;
        }
    }
    // TRUE only when at least one value was handed to the form.
    return set;
}

BOOL CBaseOrderForm::SaveDefaultInfo(SECPersistentTreeNode* parent, SECPTNFactory&)
{
    if (KeepsWindowPositions()) {
        CFrameWnd* frame = GetParentFrame();
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement needs the length filled in beforehand. It is stored with the rest, so
        // LoadDefaultInfo gets it back with the block.
        placement.length = sizeof(placement);
        if (frame != nullptr && frame->GetWindowPlacement(&placement))
            parent->SetRawValue(kWindowPlacement, &placement, sizeof(placement));
    }
    parent->SetStringValue(kTradingAccount, GetTradingAccount());
    return TRUE;
}

BOOL CBaseOrderForm::LoadDefaultInfo(SECPersistentTreeNode* parent)
{
    m_strTradingAccount = parent->GetStringValue(kTradingAccount, "");
    // Set even when the node held no account: it tells that loading has taken place, not that an
    // account was found.
    m_bTradingAccountLoaded = TRUE;
    if (!KeepsWindowPositions())
        return TRUE;
    // Applied as stored, even off the desktop: the form has no work-area
    // test of its own.
    WINDOWPLACEMENT placement;
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr && parent->ReadRawValue(kWindowPlacement, &placement, sizeof(placement)))
        frame->SetWindowPlacement(&placement);
    return TRUE;
}

BOOL CBaseOrderForm::SaveWorkspaceInfo(SECPersistentTreeNode*, SECPTNFactory&) { return TRUE; }
BOOL CBaseOrderForm::LoadWorkspaceInfo(SECPersistentTreeNode*) { return TRUE; }
