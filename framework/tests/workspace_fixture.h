// What the workspace and favourite tests share: the application logged in
// over the test host with a main frame that notes its dock-state resets,
// the user's workspace values in the registry, and the desktop described
// window by window so that a reopened one can be compared with the one
// saved.
#pragma once

#include "mxe_fixture.h"

#include <mxe/dbdoc.h>
#include <mxe/dbview.h>
#include <mxe/workspace.h>

#include <oledb/helpers.h>
#include <toolkit/doc_docking.h>
#include <win32/registry.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace mxe::test {

// The program's main frame as far as the workspaces see it.
class CWorkspaceTestFrame : public CMXEMainFrame {
public:
    // Counts the calls that arrive through the virtual. A test compares it with a value taken
    // earlier, since a log-in or log-out may add to it.
    int defaultDockStates = 0;
    // The process ends as the workspace's data source is read.
    bool killOnLoad = false;

    void DefaultDockState() override
    {
        ++defaultDockStates;
        CMXEMainFrame::DefaultDockState();
    }
    BOOL GetWorkspace(SECPersistentTreeNode* node) override
    {
        // SIGKILL can't be caught, so no destructor or exit handler runs and nothing gets a chance
        // to tidy the registry. The test that starts such a process then finds "Auto Load Failed"
        // still at 1.
        if (killOnLoad)
            std::raise(SIGKILL);
        return CMXEMainFrame::GetWorkspace(node);
    }
};

// One window of the desktop.
struct Window {
    std::string name;
    int number;
    std::string title;
    unsigned frozen;
    // "field=value" pairs in the view's own order, so two windows with the same pairs in another
    // order compare unequal.
    std::vector<std::string> parameters;
    bool floating;
    // Compares every member, so a field added here joins the comparison by itself. Add it to
    // operator<< as well, or a failed test may print two windows that look the same.
    bool operator==(const Window&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the namespace of Window.
inline std::ostream& operator<<(std::ostream& out, const Window& w)
{
    out << w.name << "#" << w.number << " '" << w.title << "' frozen " << w.frozen << (w.floating ? " floating" : "");
    for (const std::string& p : w.parameters)
        out << " " << p;
    return out;
}

class Workspaces : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        Prepare();
    }
    // The next start as a new process of the program would make it.
    void Restart()
    {
        MxeFixture::Restart();
        Prepare();
    }
    // Works on app_, so it runs after app_ exists and before the main frame is made. A frame made
    // earlier would not be a CWorkspaceTestFrame and the cast in Frame() would fail.
    // WorkspaceChild, which builds its own app_, calls it directly.
    void Prepare()
    {
        // Every table in the nameless template, so that its list of
        // documents is the order they were made in.
        app_->templates.clear();
        app_->newFrame = [] { return new CWorkspaceTestFrame; };
    }

    static CWorkspaceTestFrame& Frame() { return *dynamic_cast<CWorkspaceTestFrame*>(GetMainFrame()); }
    static CWorkspaceManager& Manager() { return *dynamic_cast<CWorkspaceManager*>(GetMainFrame()->m_pWorkspaceMgr); }
    // The logging-in user's workspaces, whether logged in or not.
    std::string WorkspacesKey() const
    {
        // Built from loginUser and not from the session's user, so the path stays the same after a
        // log-out.
        return std::string(app_->GetAppRegKey()) + "\\" + app_->loginUser.GetString() + "\\Workspaces";
    }

    // No workspace, favourite or document of an earlier case is left.
    void ForgetWorkspaces()
    {
        app_->CloseAllDocuments(FALSE);
        // The qualified name calls the toolkit's version directly and passes by any override in
        // CWorkspaceManager. The manager hangs on the main frame, so the application must have
        // been started.
        Manager().SECWorkspaceManagerEx::CloseWorkspace();
        // The results are not checked, because on a fresh registry the keys are missing and the
        // deletion reports an error.
        RegDeleteTree(HKEY_CURRENT_USER, WorkspacesKey().c_str());
        RegDeleteTree(
            HKEY_CURRENT_USER,
            (std::string(app_->GetAppRegKey()) + "\\" + app_->loginUser.GetString() + "\\Favorite Workspaces").c_str());
    }

    // Empty when absent.
    static std::string StringValue(HKEY root, const std::string& path, const char* name)
    {
        char text[1024] = {};
        // One byte is held back and the buffer is zeroed, so the text ends in a null even if the
        // stored value has none. A value of more than 1023 bytes makes the query fail and reads as
        // empty, as does one that is not REG_SZ.
        DWORD size = sizeof text - 1, type = 0;
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::string();
        const LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
    }
    // ~0 when absent.
    static DWORD DwordValue(HKEY root, const std::string& path, const char* name)
    {
        DWORD value = 0, size = sizeof value, type = 0;
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return ~0u;
        const LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        // A value of another type also gives ~0, and a stored 0xFFFFFFFF can't be told from a
        // missing one. The tests use only 0 and 1.
        return rc == ERROR_SUCCESS && type == REG_DWORD ? value : ~0u;
    }
    static void SetString(HKEY root, const std::string& path, const char* name, const CString& value)
    {
        HKEY key = nullptr;
        // Creates the key if it is missing, else opens it. A failed ASSERT leaves only this
        // function, and the calling test goes on.
        ASSERT_EQ(RegCreateKey(root, path.c_str(), &key), ERROR_SUCCESS);
        // The size counts the terminating null: "abc" is written as 4 bytes.
        EXPECT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                                static_cast<DWORD>(value.GetLength() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::string LastWorkspace() const { return StringValue(HKEY_CURRENT_USER, WorkspacesKey(), "Last Workspace"); }
    DWORD AutoLoadFailed() const { return DwordValue(HKEY_CURRENT_USER, WorkspacesKey(), "Auto Load Failed"); }
    // Puts the guard in the state a load leaves behind: with 1 the next log-in asks before it
    // loads, and a finished load sets it back to 0.
    void SetAutoLoadFailed(DWORD value) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, WorkspacesKey().c_str(), &key), ERROR_SUCCESS);
        RegSetValueEx(key, "Auto Load Failed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    // The open data source's initialisation string, without the password.
    static std::string InitializationString(const ATL::CDataSource& source)
    {
        CComBSTR text;
        if (FAILED(source.GetInitializationString(&text, false)))
            return std::string();
        // A BSTR may be null for an empty string, hence the fallback. The result is ANSI so that
        // it can be compared with what StringValue reads.
        return oledb::AnsiFromOle(text.m_str ? text.m_str : u"");
    }
    static CDocTemplate* Template() { return app()->GetDocTemplate(app()->GetDocTemplateCount() - 1); }
    static CMXEApp* app() { return GetApp(); }
    static std::vector<CDBDoc*> Documents()
    {
        // Goes template by template, and within one in the order of its list. Documents of other
        // classes are skipped, and the pointers hold only until the documents close.
        std::vector<CDBDoc*> docs;
        for (size_t t = 0; t < app()->GetDocTemplateCount(); ++t)
            for (POSITION pos = app()->GetDocTemplate(t)->GetFirstDocPosition(); pos;)
                if (auto* doc = dynamic_cast<CDBDoc*>(app()->GetDocTemplate(t)->GetNextDoc(pos)))
                    docs.push_back(doc);
        return docs;
    }
    static CDBDoc* FindDocument(const char* name)
    {
        // The first match wins, so of two open documents of one procedure this gives the earlier
        // in the list.
        for (CDBDoc* doc : Documents())
            if (doc->m_strName == name)
                return doc;
        return nullptr;
    }
    static std::vector<std::string> DocumentOrder()
    {
        std::vector<std::string> names;
        for (CDBDoc* doc : Documents())
            names.emplace_back(doc->m_strName.GetString());
        return names;
    }
    static CView* FirstView(CDocument& doc)
    {
        POSITION pos = doc.GetFirstViewPosition();
        return pos ? doc.GetNextView(pos) : nullptr;
    }
    // Never instantiated. A derived class may name protected members, and the type of
    // &ParametersPeek::member is still a pointer to a member of CDBView, so it can be applied to
    // any CDBView without a cast.
    struct ParametersPeek : CDBView {
        static constexpr auto fields = &ParametersPeek::m_procParmsFields;
        static constexpr auto values = &ParametersPeek::m_procParmsValues;
    };
    static std::vector<std::string> Parameters(CDBView& view)
    {
        using Peek = ParametersPeek;
        std::vector<std::string> pairs;
        const CStringArray& fields = view.*Peek::fields;
        const CStringArray& values = view.*Peek::values;
        // Pairs by index and stops at the shorter array, giving for example
        // "secBoardId.secCode=ACME".
        for (INT_PTR i = 0; i < fields.GetSize() && i < values.GetSize(); ++i)
            pairs.push_back(std::string(fields[i]) + "=" + std::string(values[i]));
        return pairs;
    }
    static bool IsFloating(CDocument& doc, CView& view)
    {
        auto* tmpl = dynamic_cast<SECMultiDocTemplate*>(doc.GetDocTemplate());
        return tmpl && tmpl->GetFrameState(view.GetParentFrame()) == SEC_FRAMESTATE_FLOATING;
    }
    // Every view of every document, by name.
    static std::vector<Window> Desktop()
    {
        std::vector<Window> windows = DesktopInOrder();
        // A reopened desktop may list its documents in another order, as the active frame comes
        // back last. std::sort does not keep the order of equal names, so compare desktops that
        // have one view for each name.
        std::sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) { return a.name < b.name; });
        return windows;
    }
    // The same in the order the documents were made.
    static std::vector<Window> DesktopInOrder()
    {
        // One entry for each view, so a document with two frames appears twice.
        std::vector<Window> windows;
        for (CDBDoc* doc : Documents())
            for (POSITION pos = doc->GetFirstViewPosition(); pos;)
                if (auto* view = dynamic_cast<CDBView*>(doc->GetNextView(pos)))
                    windows.push_back({doc->m_strName.GetString(), doc->m_nDocNumber, doc->GetTitle().GetString(),
                                       static_cast<unsigned>(view->GetFrozenCols()), Parameters(*view),
                                       IsFloating(*doc, *view)});
        return windows;
    }

    static CDocument* OpenOrderBook(const char* security)
    {
        // Fields and values belong together by index, so the two lists below must keep the same
        // order and length.
        CStringArray fields, values;
        for (const char* field : {"secBoardId.secCode", "secBoardId.boardId", "side"})
            fields.Add(field);
        for (const char* value : {security, "MAIN", "buy"})
            values.Add(value);
        return GetMainFrame()->OpenProcedureDocument("VogOrderbookByOrderRep", fields, values);
    }
    static CFrameWnd* Float(CDocument& doc, const CRect& placement)
    {
        auto* tmpl = dynamic_cast<SECMultiDocTemplate*>(doc.GetDocTemplate());
        CView* view = FirstView(doc);
        return tmpl && view ? tmpl->FloatView(view, placement) : nullptr;
    }
    // The bar is two parents above the view, and the corner is in screen coordinates. A 300 by 200
    // window centred in a 1280 by 760 work area gives (640 - 150, 380 - 100), that is (490, 280).
    static CPoint FloatingCorner(CDocument& doc)
    {
        CView* view = FirstView(doc);
        CWnd* parent = view ? view->GetParent() : nullptr;
        CWnd* bar = parent ? parent->GetParent() : nullptr;
        CRect rect;
        if (bar)
            bar->GetWindowRect(&rect);
        return rect.TopLeft();
    }
    static void ActivateFrameOf(CDocument* doc)
    {
        // Null is accepted, so the result of FindDocument can be passed straight in.
        if (CView* view = doc ? FirstView(*doc) : nullptr)
            view->GetParentFrame()->ActivateFrame();
    }
    // A second frame on the document, made active.
    static CFrameWnd* SecondFrame(CDocument* doc)
    {
        CView* view = doc ? FirstView(*doc) : nullptr;
        if (view == nullptr)
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        // Steps past the first view. If pos is still set, a second view exists and its frame is
        // returned as it is, neither created nor activated.
        doc->GetNextView(pos);
        if (pos)
            return doc->GetNextView(pos)->GetParentFrame();
        CDocTemplate* tmpl = doc->GetDocTemplate();
        // For a procedure's document, the caller first copies the parameters into CDBView's
        // m_initProcParmsFields and m_initProcParmsValues for the new view.
        CFrameWnd* frame = tmpl->CreateNewFrame(doc, view->GetParentFrame());
        // CreateNewFrame only builds the frame. This call sends the views their initial update,
        // and TRUE makes the frame visible.
        if (frame)
            tmpl->InitialUpdateFrame(frame, doc, TRUE);
        return frame;
    }

    // Two table views, the first with frozen columns, a procedure's view
    // and a table view floating by itself.
    std::vector<Window> OpenDesktop()
    {
        CMXEMainFrame& frame = *GetMainFrame();
        CDocument* firms = frame.OpenTableDocument("VogFirmRep");
        // EXPECT and not ASSERT, which can't be used in a function that returns a value. That is
        // why the pointers are tested again before use.
        EXPECT_NE(firms, nullptr);
        if (auto* view = firms ? dynamic_cast<CDBView*>(FirstView(*firms)) : nullptr)
            view->SetFrozenCols(2);
        EXPECT_NE(frame.OpenTableDocument("VogUserRep"), nullptr);
        EXPECT_NE(OpenOrderBook("ACME"), nullptr);
        CDocument* orders = frame.OpenTableDocument("VogOrderRep");
        EXPECT_NE(orders, nullptr);
        if (orders) {
            EXPECT_NE(Float(*orders, CRect(200, 150, 600, 450)), nullptr);
        }
        return Desktop();
    }

    // The folder's tree may be read but not written by whoever
    // BecomeNobody makes the process: another user when it runs as root
    // (who may write anywhere), else its own user.
    void MakeReadOnlyForOthers(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        // Root later changes to another user, so it is enough that others lack write permission
        // (0755, 0644). Any other user stays the owner and must lose it too (0555, 0444).
        const bool root = ::geteuid() == 0;
        // Opens each folder from here up to the fixture's root, as another user needs execute
        // permission on every one to get through. The folder must lie within that root, or the
        // loop would not meet its end.
        for (fs::path p = folder; p != roots_->Path().parent_path(); p = p.parent_path())
            fs::permissions(p,
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::permissions(entry.path(),
                            entry.is_directory() ? fs::perms(root ? 0755 : 0555) : fs::perms(root ? 0644 : 0444));
        // The recursive iterator does not visit the folder it starts from.
        fs::permissions(folder, fs::perms(root ? 0755 : 0555));
    }
    // The group goes first, because after setuid the process may no longer change it. There is no
    // way back, so call it only in a process that is about to end, such as the child of
    // EXPECT_EXIT.
    static bool BecomeNobody() { return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0); }
    void MakeWritableAgain(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        // The read and execute bits left on the folders are enough to walk the tree while its
        // owner gets write permission back.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_all);
        fs::permissions(folder, fs::perms::owner_all);
    }
};

} // namespace mxe::test
