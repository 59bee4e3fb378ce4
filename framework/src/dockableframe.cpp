/*
 * Adds no behaviour to the toolkit's dockable frame beyond reducing the result of its creation to
 * -1 or 0.
 */
#include <mxe/dockableframe.h>

IMPLEMENT_DYNCREATE(CMXEDockableFrame, SECDockableFrame)

BEGIN_MESSAGE_MAP(CMXEDockableFrame, SECDockableFrame)
ON_WM_CREATE()
END_MESSAGE_MAP()

CMXEDockableFrame::CMXEDockableFrame() = default;

CMXEDockableFrame::~CMXEDockableFrame() = default;

int CMXEDockableFrame::OnCreate(LPCREATESTRUCT cs) { return SECDockableFrame::OnCreate(cs) == -1 ? -1 : 0; }
