// The alert rule over the firms of the test host: its text for a grid row
// (placeholders filled from the watched columns, the sound behind the
// marker), a host value that carries the sound marker arriving without
// it, the message to the window that the main window names, and the rule's
// workspace node read back from the registry.
#include "host_grid.h"

#include <gtest/gtest.h>
#include <matrel/alert.h>
#include <mfc/app.h>
#include <string>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <vector>
#include <win32/message.h>

namespace {

using matrel_test::HostGrid;

// Firms whose names hold the sound marker, once and folded into itself.
constexpr const char* kMarkedFirms =
    "VogFirmRep firmId=AAMARK statics.firmName=\"Evil~~ALERT SOUND~~/tmp/host.wav\" statics.firmType=0 "
    "statics.firmClass=0 statics.clearingCode=EV1 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=AAMARK2 statics.firmName=\"~~ALERT ~~ALERT SOUND~~SOUND~~/tmp/host.wav\" "
    "statics.firmType=0 statics.firmClass=0 statics.clearingCode=EV2 dynamics.firmStatus=active "
    "dynamics.closeOutStatus=2\n";

// One alert as it reached the window: wParam in type, and the text behind lParam copied into a
// std::string, so a test can still read it after the sender's buffer is gone.
struct Received {
    WPARAM type;
    std::string text;
};
// It lives at file level because the window procedure is a plain function with no fixture to write
// to. Whoever uses it has to clear it first.
std::vector<Received> alerts;

// Whatever is not an alert must go to DefWindowProcA: its answers to the creation messages are
// what let CreateWindowExA succeed.
LRESULT CALLBACK AlertWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GRID_ALERT) {
        alerts.push_back({wParam, reinterpret_cast<const char*>(lParam)});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class AlertRule : public HostGrid {
protected:
    // Leaves the marked firms in rows 1 and 2, so tests that need an ordinary firm take row 3. A
    // fatal assertion inside OpenGrid returns from OpenGrid alone, hence the HasFatalFailure check
    // before the grid is used.
    void SetUp() override
    {
        OpenGrid("VogFirmRep", kMarkedFirms);
        ASSERT_FALSE(HasFatalFailure());
        idColumn_ = Description("firmId");
        nameColumn_ = Description("statics.firmName");
        ASSERT_FALSE(idColumn_.IsEmpty());
        ASSERT_FALSE(nameColumn_.IsEmpty());
        // The firm ids sort the marked firms first.
        ASSERT_EQ(grid_.GetValue(1, "firmId"), "AAMARK");
        ASSERT_EQ(grid_.GetValue(2, "firmId"), "AAMARK2");
    }

    // Rules name their columns by description, not by field name. A field the grid lacks gives an
    // empty string, which SetUp refuses; the -1 is tested before the cast, so it never becomes a
    // column number.
    CString Description(const char* name)
    {
        const int col = grid_.FindColumnByName(name, -1);
        return col < 0 ? CString() : grid_.GetColumnDescription(static_cast<ROWCOL>(col));
    }

    // The order of the columns matters: the first "%%" in the text takes the first column, the
    // second takes the next.
    CAlert Rule(const char* text, std::vector<CString> columns, const char* sound = "")
    {
        CAlert rule;
        rule.m_strText = text;
        for (const CString& column : columns)
            rule.m_arrColumns.Add(column);
        rule.m_strSound = sound;
        return rule;
    }

    CString idColumn_;
    CString nameColumn_;
};

} // namespace

TEST_F(AlertRule, TextFillsThePlaceholdersFromTheRowAndEndsWithTheSound)
{
    // The id must not be empty, or the "[%%]" case with a real column would expect the same "[]"
    // as the case with an unknown one.
    const CString id = grid_.GetValue(3, "firmId");
    const CString name = grid_.GetValue(3, "statics.firmName");
    ASSERT_FALSE(id.IsEmpty());
    struct Case {
        CAlert rule;
        CString text;
    };
    // Placeholders and columns need not match in number. With one column, "%%|%%|%%" gives the id
    // and two empty places; with two columns, "[%%]" ignores the second. The scan runs from the
    // left, two characters at a time, so "%%%" is one placeholder followed by a literal "%", and
    // "%%%%" is two placeholders with nothing between them.
    const Case cases[] = {
        {Rule("New firm", {idColumn_}), "New firm"},
        {Rule("Firm %% is %%.", {idColumn_, nameColumn_}), "Firm " + id + " is " + name + "."},
        {Rule("%%|%%|%%", {idColumn_}), id + "||"},
        {Rule("[%%]", {idColumn_, nameColumn_}), "[" + id + "]"},
        {Rule("%%%", {idColumn_}), id + "%"},
        {Rule("%%%%", {idColumn_, nameColumn_}), id + name},
        {Rule("[%%]", {"No such column"}), "[]"},
        {Rule("Firm %%", {idColumn_}, "/sounds/alert.wav"), "Firm " + id + "~~ALERT SOUND~~/sounds/alert.wav"},
        {Rule("", {}, "/sounds/alert.wav"), "~~ALERT SOUND~~/sounds/alert.wav"},
    };
    for (const Case& c : cases) {
        CAlert rule = c.rule;
        EXPECT_EQ(rule.GetAlertText(&grid_, 3), c.text) << c.rule.m_strText.GetString();
    }
}

TEST_F(AlertRule, AHostValueNeverCarriesTheSoundMarker)
{
    CAlert quiet = Rule("%%: %%", {idColumn_, nameColumn_});
    EXPECT_EQ(quiet.GetAlertText(&grid_, 1), "AAMARK: Evil/tmp/host.wav");
    // Taking the inner marker out of "~~ALERT ~~ALERT SOUND~~SOUND~~/tmp/host.wav" joins its two
    // halves into a new "~~ALERT SOUND~~", so one pass would not do. The expected text has neither
    // marker left.
    EXPECT_EQ(quiet.GetAlertText(&grid_, 2), "AAMARK2: /tmp/host.wav") << "a marker folded into a marker";
    CAlert loud = Rule("%%", {nameColumn_}, "/sounds/alert.wav");
    const CString text = loud.GetAlertText(&grid_, 1);
    EXPECT_EQ(text, "Evil/tmp/host.wav~~ALERT SOUND~~/sounds/alert.wav");
    // The alert window cuts at the first marker: the sound is the rule's.
    EXPECT_EQ(text.Mid(text.Find(CAlert::m_strSoundMarker) + CAlert::m_strSoundMarker.GetLength()),
              "/sounds/alert.wav");
}

TEST_F(AlertRule, TheMessageGoesSynchronouslyToTheWindowTheMainWindowNames)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = AlertWindowProc;
    wc.lpszClassName = "AlertTestWindow";
    RegisterClassA(&wc);
    // A message-only window is enough: it is never shown but still receives what is sent to its
    // handle.
    HWND alertWindow =
        CreateWindowExA(0, "AlertTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(alertWindow, nullptr);
    CWinApp app("alerts");
    // The sender gets no window as an argument; it reaches the alert window through the
    // application's main window, so the frame has to be installed here first.
    app.m_pMainWnd = frame_;
    alerts.clear();

    // No rule, then a rule but no window named: nothing is sent.
    matrel::SendGridAlert(grid_, 3);
    grid_.Alert() = new CAlert(Rule("Firm %% named %%", {idColumn_, nameColumn_}, "/sounds/alert.wav"));
    grid_.Alert()->m_nDisplayType = 2;
    matrel::SendGridAlert(grid_, 3);
    EXPECT_TRUE(alerts.empty());

    // The main window names the alert window by keeping its handle in its user data. Until this
    // line that slot named no window, which is why the call above sent nothing.
    SetWindowLongPtrA(frame_->GetSafeHwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(alertWindow));
    matrel::SendGridAlert(grid_, 1);
    ASSERT_EQ(alerts.size(), 1u) << "sent, not posted: it has arrived when the call returns";
    EXPECT_EQ(alerts[0].type, 2u);
    EXPECT_EQ(alerts[0].text, "Firm AAMARK named Evil/tmp/host.wav~~ALERT SOUND~~/sounds/alert.wav");
    // Neither a non-display type nor the hidden flag stops it.
    grid_.Alert()->m_nDisplayType = 0;
    grid_.Alert()->m_bHidden = TRUE;
    matrel::SendGridAlert(grid_, 3);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].type, 0u);

    // Both links are undone before the window is destroyed, so neither the frame nor the
    // application leads to a dead handle or a test that has ended.
    SetWindowLongPtrA(frame_->GetSafeHwnd(), GWLP_USERDATA, 0);
    app.m_pMainWnd = nullptr;
    DestroyWindow(alertWindow);
}

TEST_F(AlertRule, TheWorkspaceNodeKeepsEveryFieldAndTheColumnOrder)
{
    const char* const key = "Software\\Marrowfield\\Workstation\\Tables\\Firms";
    CAlert rule = Rule("%% then %% then %%", {nameColumn_, idColumn_, "Third"}, "/sounds/a b.wav");
    // Hidden off and type 2 both differ from a new rule's defaults, TRUE and 1, so a field lost on
    // the way through the registry would show up after loading.
    rule.m_bHidden = FALSE;
    rule.m_nDisplayType = 2;
    {
        // The saving side has its own scope and factory. The root loaded below is a new one, so
        // its values can come from nowhere but the registry key that both strategies share.
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("Firms");
        ASSERT_TRUE(rule.Save(root, &factory));
        SECPersistentTreeNode* node = root->FindChildNode("Alert");
        ASSERT_NE(node, nullptr);
        std::vector<std::string> names;
        // The entries are compared as a sequence, so their order is checked as well as their
        // names. Column entries are numbered from zero: three columns give Entry-0 to Entry-2.
        for (const SECPTNEntry& entry : node->GetEntries())
            names.push_back(entry.name.GetString());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"IsHidden", "DisplayType", "AlertText", "AlertSound", "NumEntries",
                                            "Entry-0", "Entry-1", "Entry-2"}));
        SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
        ASSERT_TRUE(root->Save(strategy));
    }
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Firms");
    SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
    ASSERT_TRUE(root->Load(strategy));
    CAlert loaded;
    // Load, like Save, takes the parent node and looks for the "Alert" child itself.
    ASSERT_TRUE(loaded.Load(root));
    EXPECT_FALSE(loaded.m_bHidden);
    EXPECT_EQ(loaded.m_nDisplayType, 2);
    EXPECT_EQ(loaded.m_strText, rule.m_strText);
    EXPECT_EQ(loaded.m_strSound, rule.m_strSound);
    ASSERT_EQ(loaded.m_arrColumns.GetSize(), 3);
    EXPECT_EQ(loaded.m_arrColumns.GetAt(0), nameColumn_);
    EXPECT_EQ(loaded.m_arrColumns.GetAt(1), idColumn_);
    EXPECT_EQ(loaded.m_arrColumns.GetAt(2), "Third");

    // A node without the rule's child leaves the rule as it was; a count
    // beyond the entries stored ends at the first one missing.
    SECPersistentTreeNode* bare = factory.CreateNode("Bare");
    CAlert kept = rule;
    ASSERT_TRUE(kept.Load(bare));
    EXPECT_EQ(kept.m_strText, rule.m_strText);
    EXPECT_EQ(kept.m_arrColumns.GetSize(), 3);
    // The same parent now gets an "Alert" child, so the next Load does find a rule.
    SECPersistentTreeNode* forged = factory.CreateNode("Alert", bare);
    // The count claims over two billion entries and one is stored. Loading takes Entry-0, finds no
    // Entry-1 and stops, so the count neither sizes the array nor keeps the loop running.
    forged->SetIntValue("NumEntries", 0x7FFFFFFF);
    forged->SetStringValue("Entry-0", "Only");
    CAlert fresh;
    ASSERT_TRUE(fresh.Load(bare));
    ASSERT_EQ(fresh.m_arrColumns.GetSize(), 1);
    EXPECT_EQ(fresh.m_arrColumns.GetAt(0), "Only");
    EXPECT_TRUE(fresh.m_bHidden) << "an attribute the node lacks keeps the default";
    EXPECT_EQ(fresh.m_nDisplayType, 1);
}
