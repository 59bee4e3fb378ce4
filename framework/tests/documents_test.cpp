// Documents and templates over the real provider and the test host: which
// template a name opens in, the numbers and titles of documents of one
// name, and what happens without a data source.
#include "mxe_fixture.h"

#include <mxe/dockableframe.h>

#include <mfc/frame.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace mxe::test {
namespace {

// The view of a table with a template of its own.
class CFirmView : public CView {
    DECLARE_DYNCREATE(CFirmView)
public:
    // CView leaves OnDraw() pure virtual, so the class needs a body for it before it can be
    // created at run time. Nothing is drawn because the tests only ask for the view's class.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFirmView, CView)

constexpr UINT IDR_ORDERS = 130;
constexpr UINT IDR_FIRMS = 131;

// Each test starts connected, with two named templates beside the nameless default one that
// start-up adds, and with the table list of the main frame filled by hand. Orders opens a new
// document each time, while Firms goes back to the one it already has.
class Documents : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        // The connection text and the templates are set before Start(), since no template exists
        // until start-up has run. Opening the data source comes after that and uses the connection
        // text.
        app_->initString = ConnectionText();
        // The BOOL decides reuse: with FALSE a second "VogOrderRep" gets its own document, with
        // TRUE a second "VogFirmRep" activates the open one. Orders names no view class and so
        // gets CDBView, while Firms gets CFirmView.
        app_->templates = {{IDR_ORDERS, "VogOrderRep", FALSE},
                           {IDR_FIRMS, "VogFirmRep", TRUE, RUNTIME_CLASS(CFirmView)}};
        ASSERT_TRUE(Start());
        Command(ID_DATASOURCE_OPEN);
        ASSERT_TRUE(app_->Connected());
        LoadTables();
    }

    // The session's tables with their descriptions, as the main frame lists
    // them once logged in.
    void LoadTables()
    {
        CComQIPtr<IDBSchemaRowset> schema(app_->m_session.m_spOpenRowset);
        ASSERT_TRUE(schema);
        CComPtr<IRowset> rowset;
        ASSERT_EQ(schema->GetRowset(nullptr, DBSCHEMA_TABLES, 0, nullptr, IID_IRowset, 0, nullptr,
                                    reinterpret_cast<IUnknown**>(&rowset)),
                  S_OK);
        const std::vector<std::string> names = vogtesting::ColumnTexts(rowset, "TABLE_NAME");
        // The pass over the names has moved the rowset on, so it goes back to the first row before
        // the descriptions are read. Both vectors then follow the same row order, and index i
        // means the same table in each.
        rowset->RestartPosition(DB_NULL_HCHAPTER);
        const std::vector<std::string> descriptions = vogtesting::ColumnTexts(rowset, "DESCRIPTION");
        // The loop below indexes both vectors with one counter, so unequal lengths have to stop it
        // here.
        ASSERT_EQ(names.size(), descriptions.size());
        CTableArray& tables = GetMainFrame()->m_tables;
        for (size_t i = 0; i < names.size(); ++i)
            tables.Add(TableInfo(names[i].c_str(), descriptions[i].c_str()));
    }

    // The display text the main frame's list gives the table.
    CString DisplayText(const char* table) const
    {
        const CTableArray& tables = GetMainFrame()->m_tables;
        if (const int index = tables.FindByName(table); index >= 0)
            return tables.GetDisplayText(index);
        // A function that returns a value cannot use gtest's ASSERT macros, so an unknown table is
        // recorded as a failure and an empty text goes back to the caller.
        ADD_FAILURE() << table << " is no table of the data source";
        return {};
    }

    // Finds a template by its exact name; the empty string finds the nameless default. It returns
    // a reference and so has no null to give: a missing template throws, which gtest reports as a
    // failure of the running test.
    CMXEDocTemplate& Template(const char* name)
    {
        for (size_t i = 0; i < app_->GetDocTemplateCount(); ++i)
            if (auto* t = dynamic_cast<CMXEDocTemplate*>(app_->GetDocTemplate(i)); t && t->m_strName == name)
                return *t;
        throw std::runtime_error(std::string("no template ") + name);
    }

    // Goes by the document's first view, which is enough here because the documents these tests
    // open are looked at through one frame each.
    static CFrameWnd* FrameOf(CDocument* doc)
    {
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        return view ? view->GetParentFrame() : nullptr;
    }

    // GetNextDoc() moves the position on and sets it to null after the last document, which ends
    // the loop. A template with no open documents gives 0.
    static size_t DocumentCount(CDocTemplate& t)
    {
        size_t count = 0;
        for (POSITION pos = t.GetFirstDocPosition(); pos; t.GetNextDoc(pos))
            ++count;
        return count;
    }

    // Sums over every template, the nameless one included, so a document left behind by a failed
    // opening shows up wherever it was made.
    size_t AllDocuments()
    {
        size_t count = 0;
        for (size_t i = 0; i < app_->GetDocTemplateCount(); ++i)
            count += DocumentCount(*app_->GetDocTemplate(i));
        return count;
    }

    // Null when no child frame is open, which the test without a data source relies on.
    CMDIChildWnd* ActiveChild() const { return GetMainFrame()->MDIGetActive(); }
};

// MatchDocType() is asked directly first, with nothing open, and again once both named templates
// have a document. Only the reusing template changes its answer.
TEST_F(Documents, TemplatesAnswerByTheirNameTheNamelessOneForAnyAndAReusingOneWithWhatItShows)
{
    CMXEDocTemplate& orders = Template("VogOrderRep");
    CMXEDocTemplate& firms = Template("VogFirmRep");
    CMXEDocTemplate& nameless = Template("");
    struct Case {
        CMXEDocTemplate* tmpl;
        const char* name;
        CDocTemplate::Confidence confidence;
    };
    // Names are compared with case, so "vogorderrep" is no match for Orders. The nameless template
    // answers "maybe" even for "VogOrderRep"; that ranks below the "yes" of the template with that
    // name, so the default gets only the names no other template claims.
    const Case closed[] = {
        {&orders, "VogOrderRep", CDocTemplate::yesAttemptNative},
        {&orders, "vogorderrep", CDocTemplate::noAttempt},
        {&orders, "VogFirmRep", CDocTemplate::noAttempt},
        {&firms, "VogFirmRep", CDocTemplate::yesAttemptNative},
        {&nameless, "VogOrderRep", CDocTemplate::maybeAttemptNative},
        {&nameless, "VogUserRep", CDocTemplate::maybeAttemptNative},
        {&nameless, "", CDocTemplate::maybeAttemptNative},
    };
    for (const Case& c : closed) {
        SCOPED_TRACE(std::string(c.tmpl->m_strName) + " asked for " + c.name);
        // A pointer that is not null and is not dereferenced: the check for null below then proves
        // that MatchDocType() cleared it, which a variable starting as null could not show.
        CDocument* match = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(c.tmpl->MatchDocType(c.name, match), c.confidence);
        EXPECT_EQ(match, nullptr);
    }

    CDocument* order = app_->OpenDocumentName("VogOrderRep");
    CDocument* firm = app_->OpenDocumentName("VogFirmRep");
    ASSERT_NE(order, nullptr);
    ASSERT_NE(firm, nullptr);
    CDocument* match = nullptr;
    EXPECT_EQ(firms.MatchDocType("VogFirmRep", match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, firm);
    // At this point match still holds the firm document from the call above, so the null expected
    // next shows that an answer without an open document resets it.
    EXPECT_EQ(orders.MatchDocType("VogOrderRep", match), CDocTemplate::yesAttemptNative) << "no reuse";
    EXPECT_EQ(match, nullptr);

    // The registry's file-type name is the template's name, and so is the
    // window title; the other strings are empty.
    CString text;
    EXPECT_TRUE(orders.GetDocString(text, CDocTemplate::regFileTypeName));
    EXPECT_STREQ(text, "VogOrderRep");
    EXPECT_TRUE(orders.GetDocString(text, CDocTemplate::windowTitle));
    EXPECT_STREQ(text, "VogOrderRep");
    for (auto index : {CDocTemplate::docName, CDocTemplate::filterExt, CDocTemplate::regFileTypeId})
        EXPECT_FALSE(orders.GetDocString(text, index)) << index;
    // An empty file-type name still answers TRUE, unlike the three empty strings above, which
    // answer FALSE.
    EXPECT_TRUE(nameless.GetDocString(text, CDocTemplate::regFileTypeName));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(orders.m_pDockingFrameClass, RUNTIME_CLASS(CMXEDockableFrame));
}

TEST_F(Documents, ANameOpensInItsTemplatesViewElseTheDefaultsAndAReusingTemplateActivatesWhatItShows)
{
    struct Case {
        const char* name;
        const char* tmpl;
        CRuntimeClass* view;
        bool sameAsFirst;
        size_t documents;
    };
    // The rows build on each other, as no document is closed between them. The fourth opens
    // "VogOrderRep" again and its template then holds 2 documents; the fifth opens "VogFirmRep"
    // again and its template stays at 1.
    const Case cases[] = {
        {"VogOrderRep", "VogOrderRep", RUNTIME_CLASS(CDBView), false, 1},
        {"VogFirmRep", "VogFirmRep", RUNTIME_CLASS(CFirmView), false, 1},
        {"VogUserRep", "", RUNTIME_CLASS(CDBView), false, 1},
        {"VogOrderRep", "VogOrderRep", RUNTIME_CLASS(CDBView), false, 2},
        {"VogFirmRep", "VogFirmRep", RUNTIME_CLASS(CFirmView), true, 1},
        {"VogUserRep", "", RUNTIME_CLASS(CDBView), false, 2},
    };
    // The document each name gave at its first opening, against which the later rows for that name
    // are compared.
    std::map<std::string, CDocument*> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDocument* doc = app_->OpenDocumentName(c.name);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetDocTemplate(), &Template(c.tmpl));
        EXPECT_EQ(DocumentCount(Template(c.tmpl)), c.documents);
        EXPECT_STREQ(doc->GetPathName(), c.name);
        CFrameWnd* frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->GetActiveView()->IsKindOf(c.view));
        EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CMXEChildFrame)));
        EXPECT_EQ(ActiveChild(), frame) << "the document's frame is the active one";
        // A reusing row must return the stored document. Otherwise the first row for a name stores
        // its document, and a later row must return a different one.
        if (c.sameAsFirst)
            EXPECT_EQ(doc, first[c.name]);
        else if (!first.count(c.name))
            first[c.name] = doc;
        else
            EXPECT_NE(doc, first[c.name]);
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

TEST_F(Documents, DocumentsOfOneNameAreNumberedInTheirTitlesAndAFreedNumberIsTakenAgain)
{
    const CString display = DisplayText("VogOrderRep");
    // If the description equalled the name, the title checks below could not tell which of the two
    // was used.
    ASSERT_NE(display, "VogOrderRep") << "the demo's table has a description";
    auto* first = dynamic_cast<CDBDoc*>(app_->OpenDocumentName("VogOrderRep"));
    auto* second = dynamic_cast<CDBDoc*>(app_->OpenDocumentName("VogOrderRep"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->m_strName, "VogOrderRep");
    EXPECT_EQ(first->m_nDocNumber, 0);
    EXPECT_EQ(second->m_nDocNumber, 1);
    EXPECT_STREQ(first->GetTitle(), display);
    EXPECT_STREQ(second->GetTitle(), display + " [1]");
    CString shown;
    FrameOf(second)->GetWindowText(shown);
    EXPECT_STREQ(shown, display + " [1]");
    // The search leaves out the document that asks. Numbers 0 and 1 are both in use here, so
    // counting its own would give 2 instead of 0.
    EXPECT_EQ(first->FindAvailableDocNumber(), 0) << "its own number is its own";

    // Closing deletes the document, so first is not used after this. Number 0 becomes free while
    // second keeps 1, and the next document takes the gap at 0 rather than going on to 2.
    first->OnCloseDocument();
    auto* third = dynamic_cast<CDBDoc*>(app_->OpenDocumentName("VogOrderRep"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_nDocNumber, 0);
    EXPECT_STREQ(third->GetTitle(), display);

    // Another name counts on its own.
    auto* other = dynamic_cast<CDBDoc*>(app_->OpenDocumentName("VogUserRep"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_nDocNumber, 0);

    // A number the workspace asks for is taken even when 0 is free.
    third->OnCloseDocument();
    // The wish is a static member that the next document reads as it opens. It goes back to 0
    // right after that opening and before the assertion, so a failure cannot carry the 3 into
    // another test.
    CDBDoc::m_nLoadDocNumber = 3;
    auto* restored = dynamic_cast<CDBDoc*>(app_->OpenDocumentName("VogOrderRep"));
    CDBDoc::m_nLoadDocNumber = 0;
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_nDocNumber, 3);
    EXPECT_STREQ(restored->GetTitle(), display + " [3]");
}

// The title is looked up among the tables, then among the procedures, and an empty description
// falls back to the name. "Both" stands in both lists and takes the table's text.
TEST_F(Documents, ATitleIsTheTablesDisplayTextElseTheProceduresElseTheName)
{
    CMXEMainFrame* frame = GetMainFrame();
    frame->m_tables.Add(TableInfo("Plain", ""));
    frame->m_tables.Add(TableInfo("Both", "The table"));
    frame->m_procedures.Add(ProcInfo("Both", "The procedure"));
    frame->m_procedures.Add(ProcInfo("Proc", "A procedure"));
    frame->m_procedures.Add(ProcInfo("BareProc", ""));
    const std::pair<const char*, CString> cases[] = {
        {"VogOrderRep", DisplayText("VogOrderRep")},
        {"Plain", "Plain"},
        {"Both", "The table"},
        {"Proc", "A procedure"},
        {"BareProc", "BareProc"},
        {"Unknown", "Unknown"},
        // The title of a name with a folder in it is what follows the last
        // slash of either kind, with its dot kept.
        {"folder\\VogUserRep.x", "VogUserRep.x"},
        {"a/b\\c/Orders.2024", "Orders.2024"},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name);
        CDocument* doc = app_->OpenDocumentName(name);
        ASSERT_NE(doc, nullptr);
        EXPECT_STREQ(doc->GetTitle(), title);
        // The path name keeps the whole text even where the title is cut: "a/b\\c/Orders.2024" is
        // titled "Orders.2024", but its path name still has the folders.
        EXPECT_STREQ(doc->GetPathName(), name);
        EXPECT_FALSE(doc->m_bEmbedded);
    }
}

TEST_F(Documents, WithoutADataSourceNothingOpens)
{
    Command(ID_DATASOURCE_CLOSE);
    ASSERT_FALSE(app_->Connected());
    // Counted after the data source is closed, so a prompt from the closing itself would not be
    // taken for one from the openings.
    const size_t asked = prompts_->Calls().size();
    for (const char* name : {"VogOrderRep", "VogFirmRep", "VogUserRep"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(app_->OpenDocumentName(name), nullptr);
    }
    EXPECT_EQ(AllDocuments(), 0u);
    EXPECT_EQ(ActiveChild(), nullptr) << "the frames made went with their documents";
    // The platform reports the failure to the caller only.
    EXPECT_EQ(prompts_->Calls().size(), asked);
}

class DocumentsWithoutTemplates : public MxeFixture {
protected:
    // The flag is set in the constructor because gtest runs that before SetUp(), and so the base
    // fixture sees it in time.
    DocumentsWithoutTemplates() { withHost_ = false; }
};

TEST_F(DocumentsWithoutTemplates, ANameNoTemplateTakesGetsThePlatformsMessage)
{
    // Before start-up not even the default template is there.
    EXPECT_EQ(app_->OpenDocumentName("VogOrderRep"), nullptr);
    const std::vector<CScriptedServices::Call>& calls = prompts_->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].text, "Failed to open document.");
    // The mask keeps only the bits for the buttons, so the icon the message carries does not
    // matter here.
    EXPECT_EQ(calls[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
}

} // namespace
} // namespace mxe::test
