// A form derived from the order form base, as an order window would be:
// rows dropped on it or announced by a linked grid set its board and
// security, its title names the grids it is linked to, and its trading
// account and frame placement come back from its default information.
#include "mxe_fixture.h"

#include <mxe/baseorderform.h>

#include <matrel/matrel.h>
#include <mfc/file.h>
#include <mfc/frame.h>
#include <mfc/sharedfile.h>

#include <QMimeData>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mxe::test {
namespace {

// Tests a minimal form derived from CBaseOrderForm inside a started and connected application. The
// form notes its SetBoardId and SetSecCode calls as strings in the order they come, so a test can
// compare the whole sequence after a drop or a link notification. Record builds rows, DragData
// packs them or raw bytes as drag data, and Open creates the form through its document template.
// The other tests follow the title, the stored account and placement, and the closing of the
// window.
class CTestOrderForm : public CBaseOrderForm {
    // The template creates the form from its runtime class, so the class needs dynamic creation
    // and a default constructor.
    DECLARE_DYNCREATE(CTestOrderForm)
public:
    std::vector<std::string> set;
    void SetBoardId(CString boardId) override { set.push_back("board " + std::string(boardId)); }
    void SetSecCode(CString secCode) override { set.push_back("security " + std::string(secCode)); }
    void MakeTitle() override { GetDocument()->SetTitle("Buy Order: OTP"); }
    // Sets the base's field without any control, so that closing the form has an account to store.
    void SetTradingAccount(const CString& account) { m_strTradingAccount = account; }
    BOOL TradingAccountLoaded() const { return m_bTradingAccountLoaded; }
};
IMPLEMENT_DYNCREATE(CTestOrderForm, CBaseOrderForm)

// A grid's link of its own name, targeting whatever the test adds.
class CSourceLink : public CContextLink {
public:
    // This name is what the title of a linked form lists after "Link To:".
    explicit CSourceLink(const char* name) { InitializeLinking(name); }
    // The hooks stay empty: a source here has to exist and hold its targets, and takes no part in
    // passing rows on.
    void ChangeLinkText() override {}
    void OnLinkNotify(CClipBoardOb&) override {}
    void NotifyTargets() override {}
    void GetLinkKeyNames(CStringArray&) override {}
    void GetLinkColNames(CStringArray&) override {}
};

// One column of a row, with its value as text. The key flag decides whether the form may take a
// board or security from it.
struct Entry {
    const char* name;
    const char* value;
    BOOL key;
};

CClipBoardOb Record(const std::vector<std::vector<Entry>>& rows)
{
    CClipBoardOb record;
    for (const auto& row : rows) {
        // The entries that follow belong to the row opened here, so it has to come before them. An
        // empty list of rows gives an empty record.
        record.CreateNewRow();
        for (const Entry& e : row)
            record.AddEntry(e.name, e.value, e.key);
    }
    return record;
}

// What a grid puts into a drag: the record's archive under the grid's format.
std::unique_ptr<QMimeData> DragData(const std::vector<BYTE>* raw, const CClipBoardOb* record)
{
    COleDataSource source;
    HGLOBAL block = nullptr;
    // The record is used if there is one, otherwise the raw bytes, which let a test send blocks
    // that no grid would write. raw must therefore not be null when record is.
    if (record != nullptr) {
        CSharedFile file;
        CArchive ar(&file, CArchive::store);
        // Serialize serves loading as well as storing and so is not const, hence the cast; this
        // archive stores.
        const_cast<CClipBoardOb*>(record)->Serialize(ar);
        // The archive buffers what it writes. Closing it before Detach brings the last bytes into
        // the block.
        ar.Close();
        block = file.Detach();
    } else {
        block = GlobalAlloc(GMEM_MOVEABLE, raw->size());
        std::memcpy(GlobalLock(block), raw->data(), raw->size());
        GlobalUnlock(block);
    }
    // The data source takes the block over here, so this function frees it in neither branch.
    source.CacheGlobalData(static_cast<CLIPFORMAT>(COLEMatrel::m_clipformat), block);
    return source.ToMimeData();
}

class OrderForm : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        // The connection text and the template list have to be in place before Start; Open later
        // finds the form by the name "BuyOrder".
        app_->initString = ConnectionText();
        app_->templates = {{140, "BuyOrder", FALSE, RUNTIME_CLASS(CTestOrderForm)}};
        ASSERT_TRUE(Start());
        Command(ID_DATASOURCE_OPEN);
        // A fatal failure in SetUp keeps the test body from running, so no test works on an
        // application without a connection.
        ASSERT_TRUE(app_->Connected());
    }

    CTestOrderForm* Open()
    {
        CDocument* doc = app_->OpenDocumentName("BuyOrder");
        if (doc == nullptr)
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        // Null comes back both for a missing view and for a view of another class, so callers
        // check the result before using it.
        return dynamic_cast<CTestOrderForm*>(doc->GetNextView(pos));
    }
};

TEST_F(OrderForm, ADroppedRowSetsTheBoardAndSecurityOfItsKeyColumnsOnly)
{
    CTestOrderForm* form = Open();
    ASSERT_NE(form, nullptr);
    // MOL is not a key and price is a key of no interest, so both must be passed over. The prefix
    // in "statics.secCode" does not matter. The calls follow the order of the columns: the
    // security, then the board.
    const CClipBoardOb row = Record({{{"statics.secCode", "OTP", TRUE},
                                      {"boardId", "MAIN", TRUE},
                                      {"secCode", "MOL", FALSE},
                                      {"price", "1234", TRUE}}});
    auto data = DragData(nullptr, &row);
    COleDataObject dropped;
    dropped.Attach(data.get());
    EXPECT_EQ(form->OnDragOver(&dropped, 0, CPoint(5, 5)), DROPEFFECT_MOVE);
    EXPECT_TRUE(form->set.empty()) << "dragging over sets nothing";
    EXPECT_TRUE(form->OnDrop(&dropped, DROPEFFECT_MOVE, CPoint(5, 5)));
    EXPECT_EQ(form->set, (std::vector<std::string>{"security OTP", "board MAIN"}));

    // Refused: a row without a board or security key, data without the
    // grid's format, and a damaged record from another process.
    const CClipBoardOb other = Record({{{"secCode", "MOL", FALSE}, {"firmId", "F1", TRUE}}});
    auto otherData = DragData(nullptr, &other);
    QMimeData text;
    text.setText("OTP");
    std::vector<BYTE> archive;
    {
        CSharedFile file;
        CArchive ar(&file, CArchive::store);
        const_cast<CClipBoardOb&>(row).Serialize(ar);
        ar.Close();
        // The block is as large as the file grew; the record is what was written.
        const size_t written = static_cast<size_t>(file.GetLength());
        HGLOBAL block = file.Detach();
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
        archive.assign(bytes, bytes + written);
        GlobalUnlock(block);
        // The bytes have been copied and no data source takes this block, so it is freed here.
        GlobalFree(block);
    }
    // Half a record, so reading runs out of data in the middle.
    std::vector<BYTE> cut(archive.begin(), archive.begin() + archive.size() / 2);
    // Counts read from these bytes are far larger than 64 bytes could hold, so they must not be
    // believed.
    std::vector<BYTE> huge(64, 0xFF);
    auto cutData = DragData(&cut, nullptr);
    auto hugeData = DragData(&huge, nullptr);
    // Holds plain pointers; the data objects above own the contents and have to outlive the loop.
    struct Case {
        const char* what;
        const QMimeData* data;
    };
    for (const Case& c : {Case{"no key", otherData.get()}, Case{"no format", &text}, Case{"cut", cutData.get()},
                          Case{"huge counts", hugeData.get()}}) {
        form->set.clear();
        COleDataObject refused;
        refused.Attach(c.data);
        EXPECT_EQ(form->OnDragOver(&refused, 0, CPoint(5, 5)), DROPEFFECT_NONE) << c.what;
        // The drop is tried even though dragging over was refused: OnDrop has to check the data
        // for itself.
        EXPECT_FALSE(form->OnDrop(&refused, DROPEFFECT_MOVE, CPoint(5, 5))) << c.what;
        EXPECT_TRUE(form->set.empty()) << c.what;
    }
}

TEST_F(OrderForm, ALinkNotificationAppliesTheFirstRowsKeyEntries)
{
    CTestOrderForm* form = Open();
    ASSERT_NE(form, nullptr);
    // The second row has keys too, but BETA and MOL must not show up, nor the X that is no key.
    // The board comes first here because its column does.
    CClipBoardOb rows = Record({{{"boardId", "MAIN", TRUE}, {"statics.secCode", "OTP", TRUE}, {"secCode", "X", FALSE}},
                                {{"boardId", "BETA", TRUE}, {"statics.secCode", "MOL", TRUE}}});
    form->OnLinkNotify(rows);
    EXPECT_EQ(form->set, (std::vector<std::string>{"board MAIN", "security OTP"}));
    CStringArray columns;
    form->GetLinkColNames(columns);
    ASSERT_EQ(columns.GetSize(), 1);
    EXPECT_EQ(columns[0], "secCode");
    CClipBoardOb none;
    form->set.clear();
    // A notification without rows must leave the board and security alone.
    form->OnLinkNotify(none);
    EXPECT_TRUE(form->set.empty());
}

TEST_F(OrderForm, TheTitleIsTheFormsNameAndTheGridsItIsLinkedTo)
{
    CTestOrderForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetMyName(), "Buy Order");
    EXPECT_EQ(form->GetName(), "Buy Order") << "linked under its name";
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Buy Order");
    {
        // Both links live in this block alone; their destruction at its end is what takes them out
        // of the title checked last.
        CSourceLink a("A"), b("B");
        a.AddLinkTarget("Buy Order");
        b.AddLinkTarget("Buy Order");
        // Builds the title anew from the links that target the form at this moment: both names
        // here, the bare name once they are gone. GetMyName must not pick up the list of links.
        form->ChangeLinkText();
        EXPECT_EQ(form->GetDocument()->GetTitle(), "Buy Order:  (Link To: A, B)");
        EXPECT_EQ(form->GetMyName(), "Buy Order");
    }
    // The sources gone, the title is the name again.
    form->ChangeLinkText();
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Buy Order");
}

TEST_F(OrderForm, TheTradingAccountAndThePlacementComeBackFromTheDefaultInformation)
{
    CTestOrderForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->TradingAccountLoaded()) << "nothing stored yet";
    EXPECT_EQ(form->GetTradingAccount(), "");
    // Has to be on before the window closes, because the placement is stored at that moment and
    // under this option.
    app_->WriteProfileInt(gszOptions, gszSaveWindowPos, 1);
    CFrameWnd* frame = form->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // A placement off the desktop is kept as it is.
    WINDOWPLACEMENT placement{};
    // Windows expects the structure's size to be filled in before the call.
    placement.length = sizeof placement;
    ASSERT_TRUE(frame->GetWindowPlacement(&placement));
    // A rectangle of 300 by 200 (-5000 to -4700, -4000 to -3800), far from where a new window
    // would open, so finding it again cannot be chance.
    placement.rcNormalPosition = {-5000, -4000, -4700, -3800};
    ASSERT_TRUE(frame->SetWindowPlacement(&placement));
    form->SetTradingAccount("ACC-17");
    // Closing the window stores the user's default.
    form->GetDocument()->OnCloseDocument();

    // The old form and frame went with their document, so from here on the pointers to them must
    // not be used.
    CTestOrderForm* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->TradingAccountLoaded());
    EXPECT_EQ(again->GetTradingAccount(), "ACC-17");
    WINDOWPLACEMENT restored{};
    restored.length = sizeof restored;
    ASSERT_TRUE(again->GetParentFrame()->GetWindowPlacement(&restored));
    EXPECT_EQ(restored.rcNormalPosition.left, -5000);
    EXPECT_EQ(restored.rcNormalPosition.top, -4000);

    // Without "SaveWindowPos" the placement is neither stored nor applied.
    app_->WriteProfileInt(gszOptions, gszSaveWindowPos, 0);
    // Closed with the option off: the account is stored again, the placement is not.
    again->GetDocument()->OnCloseDocument();
    CTestOrderForm* third = Open();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetTradingAccount(), "ACC-17");
    WINDOWPLACEMENT plain{};
    plain.length = sizeof plain;
    ASSERT_TRUE(third->GetParentFrame()->GetWindowPlacement(&plain));
    // Where a new window opens by default is not fixed, so the test can just rule out the old
    // position.
    EXPECT_NE(plain.rcNormalPosition.left, -5000);
}

TEST_F(OrderForm, ClosingTheFormGoesThroughTheCloseCommand)
{
    CTestOrderForm* form = Open();
    ASSERT_NE(form, nullptr);
    CDocument* doc = form->GetDocument();
    // Fetched before the close, because the form and its document are gone afterwards. The
    // template outlives them and can tell whether a document is left.
    CDocTemplate* tmpl = doc->GetDocTemplate();
    form->SendMessage(WM_CLOSE);
    // The close may finish only as messages are handled, so the test pumps until the template
    // lists no document.
    EXPECT_TRUE(PumpUntil([&] { return tmpl->GetFirstDocPosition() == nullptr; })) << "the document closed";
}

} // namespace
} // namespace mxe::test
