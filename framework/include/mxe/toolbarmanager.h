// The main frame's toolbar manager. A stand-in until the toolbars land
// (issue #54): the toolkit's toolbar manager as it is.
#pragma once

#include <MXE/MXE_export.h>

#include <toolkit/control_bar_manager.h>

class MXE_API MXEToolBarManager : public SECToolBarManager {
    DECLARE_DYNAMIC(MXEToolBarManager)
public:
    explicit MXEToolBarManager(CFrameWnd* frame = nullptr);
    ~MXEToolBarManager() override;
};
