// The table view of the framework's default template. A stand-in until the
// table views land (issue #55): it shows nothing.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/collections.h>
#include <mfc/doc.h>

class CDBDoc;

class MXE_API CDBView : public CView {
    DECLARE_DYNCREATE(CDBView)
public:
    CDBView();
    ~CDBView() override;
    void OnDraw(CDC* dc) override;

    CDBDoc* GetDocument() const;
    // Stores the view's layout as the user's default for its table; the
    // document template asks the last active view before it opens another.
    // Stand-in (#55): stores nothing.
    virtual void SaveDefaultGridLayout();

    // A procedure's parameter names and values, carried from its opener to
    // the view its document makes; empty but while one document opens.
    static CStringArray m_initProcParmsFields;
    static CStringArray m_initProcParmsValues;
};
