// Documents, templates and the views the framework names. Every table or
// procedure the user opens is a document whose path name is its name; the
// template chosen by that name decides the view and frame.
//
// The application registers the row-details template (its view the grid
// library's CGridDetailsView) and the nameless default template with these
// classes. Their bodies are stand-ins: the templates' matching, reuse and
// default layouts land with the documents and templates (issue #49), the
// table view with the table views (#55).
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/doc.h>
#include <mfc/frame.h>
#include <toolkit/doc_docking.h>

class MXE_API CDBDoc : public CDocument {
    DECLARE_DYNCREATE(CDBDoc)
public:
    CDBDoc();
    ~CDBDoc() override;

    CString m_strName;
    int m_nDocNumber = -1;
};

class MXE_API CDBView : public CView {
    DECLARE_DYNCREATE(CDBView)
public:
    CDBView();
    ~CDBView() override;
    void OnDraw(CDC* dc) override;
};

class MXE_API CMXEChildFrame : public SECMDIChildWnd {
    DECLARE_DYNCREATE(CMXEChildFrame)
public:
    CMXEChildFrame();
    ~CMXEChildFrame() override;
};

class MXE_API CMXEDocTemplate : public SECMultiDocTemplate {
    DECLARE_DYNAMIC(CMXEDocTemplate)
public:
    // Null view, frame and document classes mean CDBView, CMXEChildFrame
    // and CDBDoc; a null name the empty one, which serves every name that
    // has no template of its own.
    CMXEDocTemplate(UINT resourceId, const char* name, CRuntimeClass* view, BOOL reuse, CRuntimeClass* frame,
                    CRuntimeClass* document);
    ~CMXEDocTemplate() override;

    Confidence MatchDocType(LPCSTR name, CDocument*& match) override;

    CString m_strName;
    BOOL m_bReuse;
};
