// The frames of documents: the default frame of every document, and a
// frame split into two side-by-side panes of its document's view class,
// optionally kept at equal widths (the program's order book shows its buy
// and sell sides in one).
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/splitter.h>
#include <toolkit/doc_docking.h>

class MXE_API CMXEChildFrame : public SECMDIChildWnd {
    DECLARE_DYNCREATE(CMXEChildFrame)
public:
    CMXEChildFrame();
    ~CMXEChildFrame() override;

    // While set the frame cannot be maximised: the system menu has no
    // maximise entry and a maximise command is dropped.
    void SetDisableMaximize(bool disable);
    // Enter on a minimised frame restores it.
    BOOL PreTranslateMessage(MSG* msg) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

protected:
    bool m_bDisableMaximize;
};

// A splitter that can keep its two columns at equal widths; the user never
// drags its bar.
class MXE_API CMXESplitWnd : public CSplitterWnd {
public:
    CMXESplitWnd();
    ~CMXESplitWnd() override;

    // While m_bGlueToCenter is set, both columns take half of the two
    // panes' widths.
    void GlueToCenter();
    void StartTracking(int hitTest) override;
    void StopTracking(BOOL accept) override;

    BOOL m_bGlueToCenter;
};

class MXE_API CMXESplitChildFrame : public CMXEChildFrame {
    DECLARE_DYNCREATE(CMXESplitChildFrame)
protected:
    CMXESplitChildFrame();

public:
    ~CMXESplitChildFrame() override;

    // Switches the equal widths on (non-zero) or off and glues at once.
    void GlueSplitToCenter(int glue);
    // One row of two panes of the context's view class, the right one
    // active.
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy);

    CMXESplitWnd m_wndSplitter;
    DECLARE_MESSAGE_MAP()
};
