// Stand-in of the table view until it lands (issue #55).
#include <mxe/dbdoc.h>
#include <mxe/dbview.h>

IMPLEMENT_DYNCREATE(CDBView, CView)

CStringArray CDBView::m_initProcParmsFields;
CStringArray CDBView::m_initProcParmsValues;

CDBView::CDBView() = default;
CDBView::~CDBView() = default;
void CDBView::OnDraw(CDC*) {}

CDBDoc* CDBView::GetDocument() const { return dynamic_cast<CDBDoc*>(m_pDocument); }

void CDBView::SaveDefaultGridLayout() {}
