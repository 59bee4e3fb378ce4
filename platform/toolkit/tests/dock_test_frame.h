// The test's main frame on the toolkit frame with three bars: Navigate
// docked at the left, Output at the bottom (both 150 across), and a hidden
// Ticker in the top dock bar's third row that docks only top or bottom.
#pragma once

#include <toolkit/control_bar.h>
#include <toolkit/docking_frame.h>

#include <mfc/app.h>
#include <mfc/services.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>

namespace dock_test {

constexpr UINT IDR_DOCKFRAME = 30500;
constexpr UINT ID_NAVIGATE = 100;
constexpr UINT ID_OUTPUT = 101;
constexpr UINT ID_TICKER = 102;

class CDockMainFrame : public SECMDIFrameWnd {
    DECLARE_DYNCREATE(CDockMainFrame)
public:
    SECControlBar m_navigate;
    SECControlBar m_output;
    SECControlBar m_ticker;
    int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};

inline QDockWidget* Dock(CControlBar& bar) { return qobject_cast<QDockWidget*>(bar.GetWidget()); }

// The frame as the screen shows it: floating bars are windows of their own,
// drawn over the frame where they float, each with a caption of its title.
QPixmap ShownWithFloatingBars(QMainWindow& window, std::initializer_list<CControlBar*> floating);

struct DockingFrame : testing::Test {
    CWinApp app{"Docking"};
    CScriptedServices script;
    std::unique_ptr<CScopedServices> scope;
    CDockMainFrame* frame = nullptr;
    QMainWindow* window = nullptr;

    void SetUp() override;
    void TearDown() override;
    // Makes and shows the frame at 900 x 600.
    void MakeFrame();
    void DestroyFrame();
    static void Settle();
};

} // namespace dock_test
