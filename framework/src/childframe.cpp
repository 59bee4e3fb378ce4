// Stand-in of the documents' frame until the frames land (issue #55).
#include <mxe/childframe.h>

IMPLEMENT_DYNCREATE(CMXEChildFrame, SECMDIChildWnd)

CMXEChildFrame::CMXEChildFrame() = default;
CMXEChildFrame::~CMXEChildFrame() = default;
