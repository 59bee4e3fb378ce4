// The frame of a document the user docks: the toolkit's dockable frame,
// which the framework's document templates name for their docked documents.
#pragma once

#include <MXE/MXE_export.h>

#include <toolkit/doc_docking.h>

class MXE_API CMXEDockableFrame : public SECDockableFrame {
    DECLARE_DYNCREATE(CMXEDockableFrame)
public:
    CMXEDockableFrame();
    ~CMXEDockableFrame() override;

    int OnCreate(LPCREATESTRUCT cs);

    DECLARE_MESSAGE_MAP()
};
