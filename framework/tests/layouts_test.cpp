// A table's default layout in the registry: the user's beside the
// application's, the user's winning; a machine registry that refuses the
// write; a table without a stored layout; and the last active view storing
// its layout before the template opens another document.
#include "mxe_fixture.h"

#include <mxe/saveload.h>

#include <toolkit/persistent_tree.h>
#include <win32/registry.h>

#include <filesystem>
#include <string>

namespace mxe::test {
namespace {

// A table view that stores its layout as one text, as the program's views
// store theirs; the table view takes the table's default at its first
// update and stores it as it closes.
class CLayoutView : public CDBView {
    DECLARE_DYNCREATE(CLayoutView)
public:
    CString m_layout = "built-in";
    int m_loads = 0;

    CMXEDocTemplate* Template() const { return dynamic_cast<CMXEDocTemplate*>(GetDocument()->GetDocTemplate()); }

    BOOL SaveDefaultInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory) override
    {
        factory.CreateNode("Grid", parent)->SetStringValue("Columns", m_layout);
        return TRUE;
    }
    BOOL LoadDefaultInfo(SECPersistentTreeNode* parent) override
    {
        ++m_loads;
        SECPersistentTreeNode* grid = parent->FindChildNode("Grid");
        int status = 1;
        CString layout = grid ? grid->ReadStringValue("Columns", status) : CString();
        if (status != 0)
            return FALSE;
        m_layout = layout;
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CLayoutView, CDBView)

// A view that keeps no defaults.
class CPlainView : public CView {
public:
    void OnDraw(CDC*) override {}
};

class Layouts : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        app_->initString = ConnectionText();
        app_->templates = {{130, "VogOrderRep", FALSE, RUNTIME_CLASS(CLayoutView)},
                           {131, "VogFirmRep", FALSE, RUNTIME_CLASS(CLayoutView)}};
        ASSERT_TRUE(Start());
        Command(ID_DATASOURCE_OPEN);
        ASSERT_TRUE(app_->Connected());
    }

    CLayoutView* Open(const char* name)
    {
        CDocument* doc = app_->OpenDocumentName(name);
        if (doc == nullptr)
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        return dynamic_cast<CLayoutView*>(doc->GetNextView(pos));
    }

    // The stored text, or "<none>".
    std::string Stored(HKEY root, const CString& key, const char* table) const
    {
        CString path = key + "\\Tables\\" + table + "\\DefaultGridLayout\\Grid";
        HKEY handle = nullptr;
        if (RegOpenKeyEx(root, path, 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return "<none>";
        char value[256] = {};
        DWORD size = sizeof value;
        LONG read = RegQueryValueEx(handle, "Columns", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(handle);
        return read == ERROR_SUCCESS ? value : "<none>";
    }
    std::string UsersLayout(const char* table) const { return Stored(HKEY_CURRENT_USER, app_->GetUserRegKey(), table); }
    std::string MachinesLayout(const char* table) const
    {
        return Stored(HKEY_LOCAL_MACHINE, app_->GetAppRegKey(), table);
    }
};

TEST_F(Layouts, TheUsersDefaultWinsOverTheApplicationsWhichStandsForEveryUserWithoutOne)
{
    CLayoutView* view = Open("VogOrderRep");
    ASSERT_NE(view, nullptr);
    CMXEDocTemplate* tmpl = view->Template();
    EXPECT_EQ(view->m_layout, "built-in");

    view->m_layout = "machine";
    EXPECT_TRUE(tmpl->SaveDefaultGridLayout(view, FALSE));
    EXPECT_EQ(MachinesLayout("VogOrderRep"), "machine");
    EXPECT_EQ(UsersLayout("VogOrderRep"), "<none>");
    view->m_layout = "changed";
    EXPECT_TRUE(tmpl->LoadDefaultGridLayout(view, TRUE)) << "the user has none: the application's";
    EXPECT_EQ(view->m_layout, "machine");

    view->m_layout = "mine";
    EXPECT_TRUE(tmpl->SaveDefaultGridLayout(view, TRUE));
    EXPECT_EQ(UsersLayout("VogOrderRep"), "mine");
    EXPECT_EQ(MachinesLayout("VogOrderRep"), "machine");
    struct Case {
        BOOL user;
        const char* loaded;
    };
    for (const Case& c : {Case{TRUE, "mine"}, Case{FALSE, "machine"}}) {
        view->m_layout = "changed";
        EXPECT_TRUE(tmpl->LoadDefaultGridLayout(view, c.user));
        EXPECT_EQ(view->m_layout, c.loaded) << c.user;
    }

    // Closing the window stores what it shows as the user's default, and a
    // new document of the table starts from it.
    view->m_layout = "closed with";
    view->GetDocument()->OnCloseDocument();
    EXPECT_EQ(UsersLayout("VogOrderRep"), "closed with");
    EXPECT_EQ(MachinesLayout("VogOrderRep"), "machine");
    CLayoutView* next = Open("VogOrderRep");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_layout, "closed with");
}

TEST_F(Layouts, ATableWithoutAStoredLayoutKeepsItsBuiltInOne)
{
    CLayoutView* view = Open("VogFirmRep");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_layout, "built-in");
    EXPECT_EQ(view->m_loads, 0) << "nothing was read, so the view was not asked";
    for (BOOL user : {TRUE, FALSE})
        EXPECT_FALSE(view->Template()->LoadDefaultGridLayout(view, user)) << user;
    EXPECT_EQ(view->m_loads, 0);

    // The nameless template keeps no defaults, and a view that stores
    // nothing is refused.
    CMXEDocTemplate* nameless = dynamic_cast<CMXEDocTemplate*>(app_->GetDocTemplate(app_->GetDocTemplateCount() - 1));
    ASSERT_NE(nameless, nullptr);
    ASSERT_TRUE(nameless->m_strName.IsEmpty());
    CPlainView plain;
    for (BOOL user : {TRUE, FALSE}) {
        EXPECT_FALSE(nameless->SaveDefaultGridLayout(view, user));
        EXPECT_FALSE(nameless->LoadDefaultGridLayout(view, user));
        EXPECT_FALSE(view->Template()->SaveDefaultGridLayout(&plain, user));
        EXPECT_FALSE(view->Template()->LoadDefaultGridLayout(&plain, user));
    }
    EXPECT_EQ(MachinesLayout("VogFirmRep"), "<none>");
    EXPECT_EQ(UsersLayout("VogFirmRep"), "<none>");
}

TEST_F(Layouts, AMachineRegistryThatRefusesWritesKeepsNoApplicationsDefault)
{
    CLayoutView* view = Open("VogOrderRep");
    ASSERT_NE(view, nullptr);
    view->m_layout = "machine";
    // The machine registry cannot take its lock: every write there fails.
    const std::filesystem::path lock = roots_->Path() / "machine" / "registry" / "HKEY_LOCAL_MACHINE.reg.lock";
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    const BOOL machine = view->Template()->SaveDefaultGridLayout(view, FALSE);
    const BOOL user = view->Template()->SaveDefaultGridLayout(view, TRUE);
    std::filesystem::remove(lock);
    EXPECT_FALSE(machine);
    EXPECT_TRUE(user) << "the user's registry is another";
    EXPECT_EQ(MachinesLayout("VogOrderRep"), "<none>");
    EXPECT_EQ(UsersLayout("VogOrderRep"), "machine");
}

TEST_F(Layouts, OpeningADocumentStoresTheLastActiveViewsLayoutFirst)
{
    CMXEDocTemplate& orders = *dynamic_cast<CMXEDocTemplate*>(app_->GetDocTemplate(1));
    ASSERT_EQ(orders.m_strName, "VogOrderRep");
    EXPECT_EQ(orders.GetLastActiveView(), nullptr);
    CLayoutView* first = Open("VogOrderRep");
    CLayoutView* second = Open("VogOrderRep");
    CLayoutView* firm = Open("VogFirmRep");
    ASSERT_TRUE(first && second && firm);
    first->m_layout = "first";
    second->m_layout = "second";
    firm->m_layout = "firm";
    EXPECT_EQ(orders.GetLastActiveView(), second);

    // The user goes back to the first window, then to another table's.
    first->GetParentFrame()->ActivateFrame();
    firm->GetParentFrame()->ActivateFrame();
    EXPECT_EQ(orders.GetLastActiveView(), first);
    EXPECT_EQ(UsersLayout("VogOrderRep"), "built-in") << "the first view's, when the second opened";

    CLayoutView* third = Open("VogOrderRep");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(UsersLayout("VogOrderRep"), "first");
    EXPECT_EQ(third->m_layout, "first") << "the new document starts from the layout last used";
    EXPECT_EQ(UsersLayout("VogFirmRep"), "<none>") << "another template's view is not asked";
    EXPECT_EQ(orders.GetLastActiveView(), third);
}

} // namespace
} // namespace mxe::test
