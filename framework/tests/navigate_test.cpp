// The Navigate window over the real provider and the test host: its lists
// after log-in, opening a table by double-click and by Enter, a procedure
// through the Table Parameters dialog, the keys that step through the
// tabs, and the bar's context menu.
#include "mxe_fixture.h"

#include <mxe/dbdoc.h>
#include <mxe/dbview.h>
#include <mxe/navigatewnd.h>
#include <mxe/procparamsdlg.h>

#include <gridkit/model/range.h>
#include <mfc/menu.h>
#include <mfc/imagelist.h>
#include <mfc/resource.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace mxe::test {
namespace {

constexpr UINT IDR_FIRMS = 131;
constexpr UINT IDR_CASH = 132;

// A view of the program's that writes down the parameters it opened with.
class CParamsView : public CDBView {
    DECLARE_DYNCREATE(CParamsView)
public:
    // Static because the framework creates the view from its runtime class and the test holds no
    // pointer to it. It gathers over all views opened, so SetUp empties it for each test.
    static std::vector<std::string> opened;
    void OnInitialUpdate() override
    {
        // Read before the base class runs, while the arrays still hold the request; once the
        // navigation is over the tests expect them empty.
        const std::vector<std::string> parameters = OpeningParameters();
        opened.insert(opened.end(), parameters.begin(), parameters.end());
        CDBView::OnInitialUpdate();
    }
};
std::vector<std::string> CParamsView::opened;
IMPLEMENT_DYNCREATE(CParamsView, CDBView)

class Navigate : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        app_->initString = ConnectionText();
        // Must be replaced before Start, since DoInitInstance turns the list into document
        // templates during InitInstance.
        app_->templates = {{IDR_FIRMS, "VogFirmRep", FALSE, RUNTIME_CLASS(CParamsView)},
                           {IDR_CASH, "VogCashPosChangeByAccRep", FALSE, RUNTIME_CLASS(CParamsView)}};
        CParamsView::opened.clear();
        ASSERT_TRUE(Start());
        Command(ID_DATASOURCE_OPEN);
        ASSERT_TRUE(app_->Connected());
    }

    // Dereferenced unchecked: a test body runs only if SetUp got through its assertions, the
    // log-in among them.
    static CMXEMainFrame& Frame() { return *GetMainFrame(); }
    static CNavigateWnd& Bar() { return Frame().m_wndNavigate; }

    // The name of the active document's table, empty without one.
    static std::string ActiveTable()
    {
        CMDIChildWnd* child = Frame().MDIGetActive();
        // A child window with another kind of document gives null here, and so the same empty name
        // as no child at all.
        auto* document = child ? dynamic_cast<CDBDoc*>(child->GetActiveDocument()) : nullptr;
        return document ? std::string(document->m_strName) : std::string();
    }
    static void CloseDocuments()
    {
        // Relies on each destroyed child ceasing to be the active one; the loop ends when none is
        // left.
        while (CMDIChildWnd* child = Frame().MDIGetActive())
            child->DestroyWindow();
    }
    static QTreeWidget* Widget(CListTab& list) { return qobject_cast<QTreeWidget*>(list.GetWidget()); }
    // A press and release, then the second press as a double-click.
    static void DoubleClick(QWidget* widget, QPoint at)
    {
        // Qt reports the second press of a double-click as MouseButtonDblClick in place of a
        // press, hence four events and not five.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // The held buttons are the state after the event: none once the left button is
            // released, although it is still the button that caused the event.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
    // Where the inner window shows within the outer one's picture.
    static CRect Within(CWnd& outer, CWnd& inner)
    {
        // An inner window of 100 by 50 at (4, 20) gives the rectangle 4, 20, 104, 70, whose right
        // and bottom edges lie just outside it.
        const QPoint at = inner.GetWidget()->mapTo(outer.GetWidget(), QPoint(0, 0));
        return CRect(at.x(), at.y(), at.x() + inner.GetWidget()->width(), at.y() + inner.GetWidget()->height());
    }
    static void Press(CWnd& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window.SetFocus();
        QTest::keyClick(window.GetWidget(), key, modifiers);
    }
};

// Opens the same table by both ways in turn, closing the documents between them so that a check
// cannot pass on the document the step before had opened.
TEST_F(Navigate, ADoubleClickAndEnterOpenTheTableUnderTheirItem)
{
    SECTabWnd& tabs = Bar().GetTabWnd();
    ASSERT_EQ(tabs.GetTabCount(), 2);
    EXPECT_STREQ(tabs.GetTabLabel(0), "Tables");
    EXPECT_STREQ(tabs.GetTabLabel(1), "Procedures");
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    for (UINT icon : {IDI_MXE_TABLES, IDI_MXE_VIEWS, IDI_MXE_PROCEDURES}) {
        HICON loaded = LoadIcon(AfxFindResourceHandle(icon, RT_GROUP_ICON), MAKEINTRESOURCE(icon));
        EXPECT_NE(loaded, nullptr) << icon;
        if (loaded)
            DestroyIcon(loaded);
    }
    CListTab* list = Bar().GetList(0);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetTabTitle(), "Tables");
    const int firms = Frame().m_tables.FindByName("VogFirmRep");
    ASSERT_GE(firms, 0);
    QTreeWidget* widget = Widget(*list);
    ASSERT_NE(widget, nullptr);
    // The widget's rows are taken to stand in the order of m_tables, so the table's index is also
    // its row.
    QTreeWidgetItem* item = widget->topLevelItem(firms);
    ASSERT_NE(item, nullptr);
    // The item's rectangle is in viewport coordinates; scrolled out of view, its centre would lie
    // where no click can reach it.
    widget->scrollToItem(item);
    const QPoint centre = widget->visualItemRect(item).center();

    DoubleClick(widget->viewport(), centre);
    EXPECT_EQ(ActiveTable(), "VogFirmRep");
    CloseDocuments();

    // Enter opens the selection mark's item and goes no further.
    widget->setCurrentItem(item);
    Press(*list, Qt::Key_Return);
    EXPECT_EQ(ActiveTable(), "VogFirmRep");
    CloseDocuments();

    // Beside the items a double-click opens nothing, and Enter without a
    // mark asks for an empty item, which is none.
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(centre.x(), widget->viewport()->height() - 2));
    widget->setCurrentItem(nullptr);
    Press(*list, Qt::Key_Return);
    // One check serves both the double-click and Enter, as no document was open before either.
    EXPECT_EQ(ActiveTable(), "");
}

// Runs the same dialog answer once cancelled and once accepted, typing a value both times, so the
// cancelled pass also shows that a typed value is dropped.
TEST_F(Navigate, AProcedureSendsOnlyTheParametersTheUserFilled)
{
    const int cash = Frame().m_procedures.FindByName("VogCashPosChangeByAccRep");
    ASSERT_GE(cash, 0);
    const CProcedureParamArray params = Frame().m_procedures[cash].m_params;
    ASSERT_EQ(params.GetSize(), 3);
    CString title = Bar().GetTabWnd().GetTabLabel(1);
    CString item = Frame().m_procedures.GetDisplayText(cash);

    struct Case {
        int answer;
        bool opens;
    };
    // Cancel has to come first: the accepted pass leaves a document open and an entry in
    // CParamsView::opened, and the cancelled one expects neither.
    for (const Case c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
        SCOPED_TRACE(c.answer);
        // The checks on the dialog sit inside the answer, which runs only if the dialog is shown;
        // without this flag a dialog that never came would let the cancelled pass succeed
        // unnoticed.
        bool asked = false;
        prompts_->AnswerDialog(IDD_MXE_PROC_PARAMS, [&](CDialog& dialog) {
            asked = true;
            auto& params_dialog = static_cast<CProcParamsDlg&>(dialog);
            CBaseGrid& grid = params_dialog.GetGrid();
            CString shown;
            dialog.GetDlgItemText(IDC_MXE_PROC_PARAMS_TABLE, shown);
            EXPECT_EQ(shown, item);
            // The counts leave out header row 0 and header column 0: the names stand in column 0
            // and the values in column 1, the one column counted.
            EXPECT_EQ(grid.GetColCount(), 1u);
            EXPECT_EQ(grid.GetRowCount(), 3u);
            EXPECT_EQ(grid.GetValueRowCol(0, 0), "Name");
            EXPECT_EQ(grid.GetValueRowCol(0, 1), "Value");
            // Grid rows start at 1 and the parameters at 0, so row 1 shows params[0].
            for (ROWCOL row = 1; row <= 3; ++row)
                EXPECT_EQ(grid.GetValueRowCol(row, 0), params[static_cast<INT_PTR>(row - 1)].m_szDescription);
            EXPECT_TRUE(grid.ColHeaderStyle().GetFont().m_bold);
            ROWCOL row = 0, col = 0;
            EXPECT_TRUE(grid.GetCurrentCell(row, col));
            EXPECT_EQ(row, 1u);
            EXPECT_EQ(col, 1u);
            // The two columns fill the grid.
            CRect client;
            grid.GetClientRect(&client);
            EXPECT_GE(grid.GetColWidth(0) + grid.GetColWidth(1), client.Width());
            // Row 2 is params[1], which is why the view is expected to open with that name and
            // "=ACC1" alone; rows 1 and 3 stay unfilled and send nothing.
            grid.SetValueRange(CGXRange(2, 1), "ACC1");
            return c.answer;
        });
        Frame().OnNavigate(title, item);
        EXPECT_TRUE(asked);
        EXPECT_EQ(ActiveTable(), c.opens ? "VogCashPosChangeByAccRep" : "");
        EXPECT_EQ(CParamsView::opened,
                  c.opens ? std::vector<std::string>{std::string(params[1].m_szParameterName) + "=ACC1"}
                          : std::vector<std::string>{});
        // Both arrays are static, so anything left in them after either answer would reach the
        // next view that opens.
        EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 0);
        EXPECT_EQ(CDBView::m_initProcParmsValues.GetSize(), 0);
    }
}

TEST_F(Navigate, AProcedureTheListsDoNotHoldShowsAnEmptyGrid)
{
    bool asked = false;
    prompts_->AnswerDialog(IDD_MXE_PROC_PARAMS, [&](CDialog& dialog) {
        asked = true;
        CBaseGrid& grid = static_cast<CProcParamsDlg&>(dialog).GetGrid();
        EXPECT_EQ(grid.GetRowCount(), 0u);
        // An unknown name gives index -1, and the dialog is still shown, only without rows.
        // Cancelling it gives the null document expected below.
        EXPECT_EQ(static_cast<CProcParamsDlg&>(dialog).m_nProcIndex, -1);
        return IDCANCEL;
    });
    EXPECT_EQ(Frame().OpenProcedureDocument("NoSuchProcedure"), nullptr);
    EXPECT_TRUE(asked);
}

TEST_F(Navigate, CtrlPageKeysStepThroughTheTabsRound)
{
    SECTabWnd& tabs = Bar().GetTabWnd();
    ASSERT_EQ(tabs.GetTabCount(), 2);
    struct Step {
        Qt::Key key;
        int active;
    };
    // Starting from tab 0, Page Up wraps to 1 and then steps to 0; Page Down steps to 1 and then
    // wraps to 0.
    const Step steps[] = {{Qt::Key_PageUp, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 0}};
    for (const Step& s : steps) {
        // Fetched anew at each step, because the key before has made another list the active one.
        CListTab* list = static_cast<CListTab*>(tabs.GetActiveWnd());
        ASSERT_NE(list, nullptr);
        Press(*list, s.key, Qt::ControlModifier);
        EXPECT_EQ(tabs.GetActiveTab(), s.active);
    }
}

TEST_F(Navigate, TheBarShowsItsTitleOverItsListsAndOverItsFaceWithout)
{
    // The title's glyphs in the strip above the bar's tab window, as the
    // Output bar shows its own.
    const auto titleGlyphs = [](CControlBar& bar, CWnd& inside, const std::string& shot) {
        QImage image(QString::fromStdString(vogtesting::gui::WriteScreenshot(bar, shot).string()));
        const CRect below = Within(bar, inside);
        // The strip runs from the bar's top left corner to the tab window's right and top edges,
        // so the lists' own text is not counted. An unreadable picture gives -1, which fails the
        // comparisons with 20.
        return image.isNull()
            ? -1
            : vogtesting::gui::PixelsNear(image, CRect(0, 0, below.right, below.top), GetSysColor(COLOR_BTNTEXT));
    };
    EXPECT_GT(titleGlyphs(Frame().m_wndOutput, Frame().m_wndOutput.GetTabWnd(), "mxe_output_bar"), 20);
    EXPECT_GT(titleGlyphs(Bar(), Bar().GetTabWnd(), "mxe_navigate_bar"), 20);

    Command(ID_DATASOURCE_CLOSE);
    // Logging out takes away both tabs, so from here on the area below the title has no list to
    // draw.
    ASSERT_EQ(Bar().GetTabWnd().GetTabCount(), 0);
    EXPECT_GT(titleGlyphs(Bar(), Bar().GetTabWnd(), "mxe_navigate_bar_empty"), 20);
    // Where the lists were the bar shows its face.
    QImage image(QString::fromStdString(vogtesting::gui::ScreenshotPath("mxe_navigate_bar_empty").string()));
    const CRect inside = Within(Bar(), Bar().GetTabWnd());
    // The count must equal the whole area: a single pixel of another colour inside the rectangle
    // fails it.
    EXPECT_EQ(vogtesting::gui::PixelsNear(image, inside, GetSysColor(COLOR_3DFACE)), inside.Width() * inside.Height());
}

TEST_F(Navigate, TheContextMenuEndsWithASeparatorAndTheBarsOwnItem)
{
    CMenu menu;
    // Starts empty, so the two entries counted below are exactly what the bar added.
    ASSERT_TRUE(menu.CreatePopupMenu());
    Bar().OnExtendContextMenu(&menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    // The count asserted above matters here: for a position that does not exist GetMenuState
    // answers with all bits set, which would pass as a separator.
    EXPECT_NE(menu.GetMenuState(0, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(menu.GetMenuItemID(1), ID_NAVIGATE_CONTEXT);

    // Without lists the bar shows its face.
    Command(ID_DATASOURCE_CLOSE);
    EXPECT_EQ(Bar().GetTabWnd().GetTabCount(), 0);
    // The picture is written for looking at and compared with nothing; the check is the tab count
    // above.
    vogtesting::gui::WriteScreenshot(Frame(), "mxe_navigate_logged_out");
}

} // namespace
} // namespace mxe::test
