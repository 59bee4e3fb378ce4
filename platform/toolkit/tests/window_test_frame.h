// The test's main frame for the toolkit's windows: an Output bar docked at
// the bottom holding a tab window made as the workstation's Output window
// makes its own, and the status bar of the workstation's main frame
// (message pane, session, user, CAP, NUM, OVR and clock), whose overwrite
// indicator is always disabled as the workstation's is.
#pragma once

#include <toolkit/control_bar.h>
#include <toolkit/status_bar.h>
#include <toolkit/tab_wnd.h>

#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/services.h>

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace window_test {

constexpr UINT IDR_WINDOWFRAME = 30620;
constexpr UINT ID_INDICATOR_SESSION = 25010;
constexpr UINT ID_INDICATOR_USER = 25009;
constexpr UINT ID_INDICATOR_CLOCK = 101;

constexpr DWORD kOutputTabStyle = 0x50300012;
constexpr DWORD kNavigateTabStyle = 0x50000010;

// A bar that its tab window fills.
class COutputBar : public SECControlBar {
public:
    SECTabWnd m_tabs;
    int OnCreate(LPCREATESTRUCT cs);
    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override;
    DECLARE_MESSAGE_MAP()
};

class CWindowsFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CWindowsFrame)
public:
    COutputBar m_output;
    SECCustomStatusBar m_status;
    int OnCreate(LPCREATESTRUCT cs);
    void OnUpdateOvrIndicator(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }
    // What the workstation's main frame does to show a text in a pane: the
    // pane as wide as the text measured with the bar's font in a screen DC.
    void FormatStatusBar(UINT paneId, const CString& text);
    DECLARE_MESSAGE_MAP()
};

struct WindowFrame : testing::Test {
    CWinApp app{"Windows"};
    CScriptedServices script;
    std::unique_ptr<CScopedServices> scope;
    CWindowsFrame* frame = nullptr;

    void SetUp() override;
    void TearDown() override;
    // The label that shows the status pane of the index.
    QLabel* Pane(int index) const;
    static void Settle();
};

} // namespace window_test
