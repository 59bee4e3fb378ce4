// The document template: chosen by a table's or procedure's name, it
// decides the view and frame that show it, and it keeps the table's
// default grid layout in the registry, the user's beside the application's.
//
// The application registers the row-details template and, after every
// template of the program, the nameless default template, which serves the
// names that have no template of their own.
#pragma once

#include <MXE/MXE_export.h>
#include <mxe/childframe.h>
#include <mxe/dbdoc.h>
#include <mxe/dbview.h>

#include <toolkit/doc_docking.h>

class MXE_API CMXEDocTemplate : public SECMultiDocTemplate {
    DECLARE_DYNAMIC(CMXEDocTemplate)
public:
    // Null view, frame and document classes mean CDBView, CMXEChildFrame
    // and CDBDoc; a null name the empty one. With reuse, a name one of the
    // template's documents shows activates that document.
    CMXEDocTemplate(UINT resourceId, const char* name, CRuntimeClass* view, BOOL reuse, CRuntimeClass* frame,
                    CRuntimeClass* document);
    ~CMXEDocTemplate() override;

    // The document strings are the name: the window title is the name and
    // the registry's file-type name too; every other string is empty.
    void LoadTemplate() override;
    BOOL GetDocString(CString& text, DocStringIndex index) const override;
    // Already open (with reuse), maybe (the nameless template), yes (the
    // template's own name, exactly) or no.
    Confidence MatchDocType(LPCSTR name, CDocument*& match) override;
    // The last active table view stores its layout as its table's default
    // first, so that a new document starts from the layout last used.
    CDocument* OpenDocumentFile(LPCSTR name, BOOL makeVisible = TRUE) override;

    // The view of the template's documents whose frame stands highest in the
    // window order; null without documents.
    CView* GetLastActiveView();
    // The view's default information (it must be a CSaveLoad) under
    // "<key>\Tables\<name>\DefaultGridLayout": the user's key in
    // HKEY_CURRENT_USER or the application's in HKEY_LOCAL_MACHINE. Loading
    // the user's falls back to the application's. FALSE for the nameless
    // template, for a view that stores nothing and when nothing was read or
    // written.
    BOOL SaveDefaultGridLayout(CView* view, BOOL user);
    BOOL LoadDefaultGridLayout(CView* view, BOOL user);

    CString m_strName;
    BOOL m_bReuse;
};
