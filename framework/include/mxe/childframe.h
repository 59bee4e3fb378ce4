// The default frame of every document. Stand-in until the frames and split
// views land (issue #55): the toolkit's MDI child frame as it is.
#pragma once

#include <MXE/MXE_export.h>

#include <toolkit/doc_docking.h>

class MXE_API CMXEChildFrame : public SECMDIChildWnd {
    DECLARE_DYNCREATE(CMXEChildFrame)
public:
    CMXEChildFrame();
    ~CMXEChildFrame() override;
};
