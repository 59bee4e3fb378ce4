/*
 * Shows one table or procedure result in a grid and keeps its layout and parameters. On its first
 * update a view takes over the parameters waiting in two static arrays, gets its rowset from the
 * application and then loads its stored layout; on destruction it stores the layout again through
 * its document template. The static arrays must be filled before the view is initialized, which is
 * how a workspace restores a procedure. Printing goes ahead only where a printer is installed.
 */
#include "window_placement.h"

#include <mxe/app.h>
#include <mxe/dbdoc.h>
#include <mxe/dbview.h>
#include <mxe/doctemplate.h>
#include <mxe/library.h>

#include <mfc/frame.h>
#include <mfc/printing.h>
#include <mfc/services.h>
#include <toolkit/persistent_tree.h>

IMPLEMENT_DYNCREATE(CDBView, COLEDBView)

CStringArray CDBView::m_initProcParmsFields;
// Handed to the next view that opens and emptied by it. Being static, they serve one view at a
// time, so filling them and creating the view must not be interleaved with another view's opening.
CStringArray CDBView::m_initProcParmsValues;

BEGIN_MESSAGE_MAP(CDBView, COLEDBView)
ON_WM_DESTROY()
ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreviewCommand)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnPrintSetupCommand)
END_MESSAGE_MAP()

namespace {

constexpr const char* kProcedureParameters = "ProcedureParameters";
constexpr const char* kCount = "Count";
// The framework's own templates; they offer no cell menu.
constexpr UINT kFrameworkTemplate = 129;

CString Numbered(const char* name, int i)
{
    CString text;
    text.Format(name, i);
    return text;
}

// Null if the view has no document or if its template is of another class; the layout functions
// then do nothing or return FALSE.
CMXEDocTemplate* TemplateOf(const CDBView& view)
{
    CDocument* doc = view.GetDocument();
    return doc ? dynamic_cast<CMXEDocTemplate*>(doc->GetDocTemplate()) : nullptr;
}

// FALSE (after saying so) on a machine without a printer.
BOOL PrinterInstalled()
{
    CMXEApp* app = GetApp();
    if (app != nullptr && app->HasPrinters())
        return TRUE;
    AfxMessageBox(IDS_MXE_NO_PRINTER, MB_OK);
    return FALSE;
}

} // namespace

CDBView::CDBView() = default;
CDBView::~CDBView() = default;

CDBDoc* CDBView::GetDocument() const { return dynamic_cast<CDBDoc*>(CView::GetDocument()); }

// The rowset is attached before the layout is loaded, so that the stored layout is applied to a
// grid that already has its data.
void CDBView::OnInitialUpdate()
{
    COLEDBView::OnInitialUpdate();
    OpenTableOrProcedure();
    LoadDefaultGridLayout();
}

// The presence of parameters alone decides between the two: one or more fields open a procedure,
// none opens a table.
void CDBView::OpenTableOrProcedure()
{
    m_procParmsFields.Copy(m_initProcParmsFields);
    m_procParmsValues.Copy(m_initProcParmsValues);
    if (m_procParmsFields.GetSize() > 0)
        OpenProcedure();
    else
        OpenTable();
    // Left in place, the parameters would make the next view open its table as a procedure.
    m_initProcParmsFields.RemoveAll();
    m_initProcParmsValues.RemoveAll();
}

void CDBView::OpenTable()
{
    CMXEApp* app = GetApp();
    CDBDoc* doc = GetDocument();
    if (app == nullptr || doc == nullptr)
        return;
    // The application has reported a table it could not open.
    if (CComPtr<IRowset> rowset = app->OpenTable(doc->m_strName))
        AttachRowset(rowset);
}

void CDBView::OpenProcedure()
{
    CMXEApp* app = GetApp();
    CDBDoc* doc = GetDocument();
    if (app == nullptr || doc == nullptr)
        return;
    if (CComPtr<IRowset> rowset = app->OpenProcedure(doc->m_strName, m_procParmsFields, m_procParmsValues))
        AttachRowset(rowset);
}

void CDBView::OnDestroy()
{
    // Every close keeps the layout the user left, changed or not.
    SaveDefaultGridLayout();
    // Comes after the save, which still needs the view's document and parent frame.
    COLEDBView::OnDestroy();
}

void CDBView::SaveDefaultGridLayout()
{
    if (CMXEDocTemplate* tmpl = TemplateOf(*this))
        tmpl->SaveDefaultGridLayout(this, TRUE);
}

void CDBView::LoadDefaultGridLayout()
{
    if (CMXEDocTemplate* tmpl = TemplateOf(*this))
        tmpl->LoadDefaultGridLayout(this, TRUE);
}

// FALSE addresses the layout stored for the machine, while the automatic save and load use the
// user's own.
BOOL CDBView::SaveDefaultLayout()
{
    CMXEDocTemplate* tmpl = TemplateOf(*this);
    return tmpl && tmpl->SaveDefaultGridLayout(this, FALSE);
}

BOOL CDBView::RestoreDefaultLayout()
{
    CMXEDocTemplate* tmpl = TemplateOf(*this);
    return tmpl && tmpl->LoadDefaultGridLayout(this, FALSE);
}

CMenu* CDBView::GetCellContextMenu()
{
    CMXEDocTemplate* tmpl = TemplateOf(*this);
    if (tmpl == nullptr || tmpl->m_nIDResource == kFrameworkTemplate || tmpl->m_hMenuShared == nullptr)
        return nullptr;
    // The CMenu may be a temporary object that the framework discards when idle, so callers should
    // use it at once and not store it.
    return CMenu::FromHandle(tmpl->m_hMenuShared);
}

// The placement of the surrounding frame is stored in the same node as the table's settings;
// LoadDefaultInfo reads both back in this order.
BOOL CDBView::SaveDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    mxe::detail::SaveFramePlacement(*node, GetParentFrame());
    return COLEMatrel::SaveTableDefaultInfo(node, factory);
}

BOOL CDBView::LoadDefaultInfo(SECPersistentTreeNode* node)
{
    mxe::detail::LoadFramePlacement(*node, GetParentFrame());
    return COLEMatrel::LoadTableDefaultInfo(node);
}

// Adds the parameters to what the base class stores, as a child node with Count and numbered
// pairs. Two parameters give Count 2 with Field0, Value0, Field1 and Value1. A view without
// parameters gets no child node, which LoadProcParms reads as a table.
BOOL CDBView::SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    if (!COLEDBView::SaveWorkspaceInfo(node, factory))
        return FALSE;
    const int count = static_cast<int>(m_procParmsFields.GetSize());
    if (count == 0)
        return TRUE;
    SECPersistentTreeNode* parms = factory.CreateNode(kProcedureParameters, node);
    if (parms == nullptr)
        return FALSE;
    parms->SetIntValue(kCount, count);
    for (int i = 0; i < count; ++i) {
        parms->SetStringValue(Numbered("Field%d", i), m_procParmsFields[i]);
        // A field beyond the end of the values is stored with an empty text, so each FieldN has
        // its ValueN.
        parms->SetStringValue(Numbered("Value%d", i), i < m_procParmsValues.GetSize() ? m_procParmsValues[i] : "");
    }
    return TRUE;
}

BOOL CDBView::LoadWorkspaceInfo(SECPersistentTreeNode* node) { return COLEDBView::LoadWorkspaceInfo(node); }

// Fills the static arrays and not a view's own, so it has to run before the view it is meant for
// is initialized. A missing node or Count means no parameters and is a success; a value that
// cannot be read returns FALSE.
BOOL CDBView::LoadProcParms(SECPersistentTreeNode* node)
{
    m_initProcParmsFields.RemoveAll();
    m_initProcParmsValues.RemoveAll();
    SECPersistentTreeNode* parms = node ? node->FindChildNode(kProcedureParameters) : nullptr;
    if (parms == nullptr)
        return TRUE;
    int status = 0;
    const LONG count = parms->FindEntry(kCount) ? parms->ReadIntValue(kCount, status) : 0;
    if (status != 0)
        return FALSE;
    for (LONG i = 0; i < count; ++i) {
        CString field, value;
        for (auto [name, text] : {std::pair{"Field%d", &field}, std::pair{"Value%d", &value}}) {
            const CString entry = Numbered(name, i);
            // A missing entry leaves its text empty, but the pair is still added, so that fields
            // and values keep matching indexes.
            if (parms->FindEntry(entry) == nullptr)
                continue;
            *text = parms->ReadStringValue(entry, status);
            if (status != 0)
                return FALSE;
        }
        m_initProcParmsFields.Add(field);
        m_initProcParmsValues.Add(value);
    }
    return TRUE;
}

void CDBView::OnFilePrint()
{
    if (PrinterInstalled())
        CView::OnFilePrint();
}

void CDBView::OnFilePrintPreview()
{
    if (PrinterInstalled())
        CView::OnFilePrintPreview();
}

void CDBView::OnFilePrintSetup()
{
    // The qualified call runs CWinApp's own handler, bypassing any override in the application
    // class.
    if (PrinterInstalled())
        AfxGetApp()->CWinApp::OnFilePrintSetup();
}

void CDBView::OnPrintCommand() { OnFilePrint(); }
void CDBView::OnPrintPreviewCommand() { OnFilePrintPreview(); }
void CDBView::OnPrintSetupCommand() { OnFilePrintSetup(); }
