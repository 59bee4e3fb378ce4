// A stand-in until the toolbars land (issue #54).
#include <mxe/toolbarmanager.h>

IMPLEMENT_DYNAMIC(MXEToolBarManager, SECToolBarManager)

MXEToolBarManager::MXEToolBarManager(CFrameWnd* frame) : SECToolBarManager(frame) {}

MXEToolBarManager::~MXEToolBarManager() = default;
