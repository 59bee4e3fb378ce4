// A dialog grid with the automation agent on: the user's profile switches
// it on with an export directory in the test's tree, and the test reads
// and writes the agent's shared memory as the other program does.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <matrel/agent.h>
#include <matrel/basegrid.h>
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <optional>
#include <vogtesting/temp_roots.h>
#include <win32/sync.h>

namespace matrel_test {

constexpr UINT IDD_AGENT_TEST = 20402;
constexpr int IDC_AGENT_GRID = 402;

inline bool RegisterAgentTemplate()
{
    static const bool registered = [] {
        GXInit();
        return AfxRegisterDialogTemplate({IDD_AGENT_TEST,
                                          "Orders",
                                          0,
                                          {{IDC_AGENT_GRID, GX_GRIDWND_CLASS, "", WS_TABSTOP, -1, -1, 1, 500},
                                           {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON}}});
    }();
    return registered;
}

class AgentGrid : public ::testing::Test {
public:
    // enable: the profile's switch; the memory and socket follow it.
    // beforeStart runs in the test's tree, before the agent starts.
    void StartAgent(bool enable, const std::function<void()>& beforeStart = nullptr)
    {
        roots_.emplace("matrel-agent");
        exportDir_ = roots_->File("exports");
        std::filesystem::create_directories(exportDir_);
        app_.emplace("AgentTest");
        app_->InitInstance();
        app_->SetRegistryKey("Marrowfield");
        app_->WriteProfileInt("Options", "AutomationAgent", enable ? 1 : 0);
        app_->WriteProfileString("Options", "AutomationExportDir", exportDir_.c_str());
        ASSERT_TRUE(RegisterAgentTemplate());
        ASSERT_TRUE(dialog_.Create(IDD_AGENT_TEST, nullptr));
        ASSERT_TRUE(grid_.SubclassDlgItem(IDC_AGENT_GRID, &dialog_));
        grid_.Initialize();
        dialog_.ShowWindow(SW_SHOW);
        if (beforeStart)
            beforeStart();
        started_ = CWRAgentSvc::Start();
    }
    void TearDown() override
    {
        CWRAgentSvc::Stop();
        if (io_)
            UnmapViewOfFile(io_);
        if (mapping_)
            CloseHandle(mapping_);
        if (dialog_.GetSafeHwnd())
            dialog_.DestroyWindow();
        app_.reset();
        roots_.reset();
    }
    // The agent's memory as the other program opens it.
    BYTE* Memory()
    {
        if (!io_) {
            mapping_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "ST2WR_IO_PARAM");
            if (mapping_)
                io_ = static_cast<BYTE*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 4096));
        }
        return io_;
    }
    void PutDword(size_t offset, DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            Memory()[offset + i] = static_cast<BYTE>(value >> (8 * i));
    }
    DWORD GetDword(size_t offset)
    {
        const BYTE* p = Memory() + offset;
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
    }
    void PutText(size_t offset, const std::string& text)
    {
        std::memcpy(Memory() + offset, text.c_str(), text.size() + 1);
    }
    std::string GetText() { return reinterpret_cast<const char*>(Memory()); }

    std::optional<vogtesting::TempRoots> roots_;
    std::filesystem::path exportDir_;
    std::optional<CWinApp> app_;
    CDialog dialog_{IDD_AGENT_TEST};
    CBaseGrid grid_;
    BOOL started_ = FALSE;
    HANDLE mapping_ = nullptr;
    BYTE* io_ = nullptr;
};

} // namespace matrel_test
