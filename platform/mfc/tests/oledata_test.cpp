/*
 * Runs drags, drops and clipboard transfers without a mouse and checks what reaches the receiving
 * side. A test queues scripted drops, Drag then offers text and a registered format from a data
 * source, and the target or view under the pointer records each step it is asked for. The effect
 * returned by the drag and the recorded steps are compared together, since either alone could hide
 * a wrong path. Separate tests read packed data directly from a Qt mime object and pass ownership
 * of a source to the clipboard.
 */
#include "global_blocks.h"

#include <QMimeData>
#include <gtest/gtest.h>
#include <mfc/clipboard.h>
#include <mfc/doc.h>
#include <mfc/oledata.h>
#include <mfc/scroll.h>
#include <memory>
#include <string>
#include <vector>

namespace oledata_test {

using mfc_test::Block;
using mfc_test::Bytes;

// A target that takes drops carrying its format and keeps what came.
class CRowsTarget : public COleDropTarget {
public:
    explicit CRowsTarget(CLIPFORMAT format) : format(format) {}
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override
    {
        steps.push_back("enter");
        enterKeys = keys;
        enterPoint = point;
        return Effect(data, keys);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint) override
    {
        steps.push_back("over");
        return Effect(data, keys);
    }
    void OnDragLeave(CWnd*) override { steps.push_back("leave"); }
    DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override
    {
        steps.push_back("dropex");
        offered = dropList;
        // A nonzero answer settles the drop here and OnDrop is not reached. With 0 the base class
        // answers, and the expected steps then go on to "drop".
        return dropExAnswer ? dropExAnswer : COleDropTarget::OnDropEx(window, data, dropDefault, dropList, point);
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override
    {
        steps.push_back("drop");
        dropped = effect;
        HGLOBAL rows = data->GetGlobalData(format);
        HGLOBAL text = data->GetGlobalData(CF_TEXT);
        // The bytes are copied into strings before the blocks are freed, as the handles from
        // GetGlobalData are the caller's to release.
        rowBytes = Bytes(rows);
        textBytes = Bytes(text);
        GlobalFree(rows);
        GlobalFree(text);
        return TRUE;
    }
    DROPEFFECT Effect(COleDataObject* data, DWORD keys) const
    {
        // Without the registered format nothing is accepted. With it, the control key asks for a
        // copy and its absence for a move. What the source allows is not looked at: a copy
        // proposed to a source that only allows moving ends as no effect in the "copy not allowed"
        // case.
        if (!data->IsDataAvailable(format))
            return DROPEFFECT_NONE;
        return keys & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }

    CLIPFORMAT format;
    std::vector<std::string> steps;
    DWORD enterKeys = 0;
    CPoint enterPoint;
    DROPEFFECT offered = 0;
    DROPEFFECT dropped = 0;
    // Zero stands for "let the base class decide", so this field cannot be used to answer
    // DROPEFFECT_NONE.
    DROPEFFECT dropExAnswer = 0;
    std::string rowBytes;
    std::string textBytes;
};

// A view that takes rows as a form does: the target registered for it has
// no steps of its own.
class CRowsView : public CView {
public:
    CLIPFORMAT format = 0;
    bool scrolls = true;
    std::vector<std::string> steps;
    std::string rowBytes;
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) override
    {
        steps.push_back("enter");
        // Entering also runs the over step, so a single entry leaves two records, for example
        // "enter" and "over 60,40".
        return OnDragOver(data, keys, point);
    }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint point) override
    {
        steps.push_back("over " + std::to_string(point.x) + "," + std::to_string(point.y));
        return data->IsDataAvailable(format) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    void OnDragLeave() override { steps.push_back("leave"); }
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) override
    {
        // The effect is logged as its number; a move is 2, which gives "drop 2".
        steps.push_back("drop " + std::to_string(effect));
        HGLOBAL rows = data->GetGlobalData(format);
        rowBytes = Bytes(rows);
        GlobalFree(rows);
        return TRUE;
    }
    DROPEFFECT OnDragScroll(DWORD keys, CPoint point) override
    {
        // DROPEFFECT_NONE means no scrolling is wanted, and the drag then asks OnDragOver even
        // near an edge. The base class does the scrolling otherwise.
        return scrolls ? CView::OnDragScroll(keys, point) : DROPEFFECT_NONE;
    }
};

class CScrolled : public CWnd {
public:
    std::vector<UINT> codes;
    // Notes the scroll code from the low word and still passes the message on, so the default
    // handling is not lost.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL)
            codes.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DragAndDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registering the same name again gives the same format number, so other tests can look it
        // up for themselves.
        format_ = static_cast<CLIPFORMAT>(RegisterClipboardFormat("CF_OLEMATREL"));
        ASSERT_TRUE(
            source_.CreateEx(0, AFX_WND_CLASS, "source", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        ASSERT_TRUE(target_.CreateEx(0, AFX_WND_CLASS, "target", WS_OVERLAPPED | WS_VISIBLE | WS_VSCROLL, 300, 0, 200,
                                     100, nullptr, nullptr));
        rows_ = std::make_unique<CRowsTarget>(format_);
        ASSERT_TRUE(rows_->Register(&target_));
        // A target serves one window at a time, so a second registration must fail. It also leaves
        // source_ without a target, which the "takes no drops" case needs.
        EXPECT_FALSE(rows_->Register(&source_));
    }
    // A drag of text and the registered format's bytes from the source.
    DROPEFFECT Drag(DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE)
    {
        COleDataSource data;
        // The explicit length of 9 keeps the ending zero: eight characters and the terminator that
        // CF_TEXT requires.
        data.CacheGlobalData(CF_TEXT, Block(std::string("OTP 4120\0", 9)));
        data.CacheGlobalData(format_, Block(archive_));
        // The call returns only when the drag is over, so the data source can live on the stack.
        return data.DoDragDrop(effects);
    }

    // Zeros inside the data and a 0xFF byte would show up any step that handled it as text or
    // stopped at the first zero. The length 13 counts the twelve bytes written out and the
    // literal's own ending zero.
    const std::string archive_ = std::string("\x02\x00\x05OTP\x00\x00\xFFrow", 13);
    CLIPFORMAT format_ = 0;
    CWnd source_;
    CScrolled target_;
    // Declared after the windows, so the target is destroyed before the window it is registered
    // for.
    std::unique_ptr<CRowsTarget> rows_;
    CScriptedDragService drags_;
    // Holds on to drags_, so it must be declared after it: members are destroyed in reverse order
    // and the scope ends first.
    CScopedDragService scope_{drags_};
};

} // namespace oledata_test

using oledata_test::DragAndDrop;

TEST_F(DragAndDrop, ADropCarriesTextAndTheRegisteredFormatUnchanged)
{
    drags_.drops.push_back({target_.m_hWnd, CPoint(40, 50), MK_LBUTTON | MK_CONTROL});
    EXPECT_EQ(Drag(), DROPEFFECT_COPY);
    // The second "over" belongs to the drop itself; a cancelled drag in the next test shows only
    // one.
    EXPECT_EQ(rows_->steps, (std::vector<std::string>{"enter", "over", "over", "dropex", "drop"}));
    EXPECT_EQ(rows_->enterKeys, static_cast<DWORD>(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(rows_->enterPoint, CPoint(40, 50));
    EXPECT_EQ(rows_->offered, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(rows_->dropped, DROPEFFECT_COPY);
    EXPECT_EQ(rows_->rowBytes, archive_);
    EXPECT_EQ(rows_->textBytes, std::string("OTP 4120\0", 9));
}

TEST_F(DragAndDrop, TheTargetDecidesTheEffect)
{
    // Each case gives the scripted drop, the effects the source allows, the early answer of
    // OnDropEx, and then the effect and steps expected.
    struct Case {
        const char* what;
        CScriptedDragService::Drop drop;
        DROPEFFECT allowed;
        DROPEFFECT dropExAnswer;
        DROPEFFECT result;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"move without control",
         {target_.m_hWnd, CPoint(40, 50), MK_LBUTTON},
         DROPEFFECT_COPY | DROPEFFECT_MOVE,
         0,
         DROPEFFECT_MOVE,
         {"enter", "over", "over", "dropex", "drop"}},
        {"copy not allowed",
         {target_.m_hWnd, CPoint(40, 50), MK_LBUTTON | MK_CONTROL},
         DROPEFFECT_MOVE,
         0,
         DROPEFFECT_NONE,
         {"enter", "over", "leave"}},
        {"cancelled",
         {target_.m_hWnd, CPoint(40, 50), MK_LBUTTON, false},
         DROPEFFECT_COPY | DROPEFFECT_MOVE,
         0,
         DROPEFFECT_NONE,
         {"enter", "over", "leave"}},
        {"drop with effect",
         {target_.m_hWnd, CPoint(40, 50), MK_LBUTTON},
         DROPEFFECT_COPY | DROPEFFECT_MOVE,
         DROPEFFECT_COPY,
         DROPEFFECT_COPY,
         {"enter", "over", "over", "dropex"}},
        {"a window that takes no drops",
         {source_.m_hWnd, CPoint(40, 50), MK_LBUTTON},
         DROPEFFECT_COPY | DROPEFFECT_MOVE,
         0,
         DROPEFFECT_NONE,
         {}},
    };
    for (const Case& c : cases) {
        // All cases share one target, so the steps and the early answer are set anew each time; a
        // leftover answer would turn a later drop into a copy.
        rows_->steps.clear();
        rows_->dropExAnswer = c.dropExAnswer;
        drags_.drops.push_back(c.drop);
        EXPECT_EQ(Drag(c.allowed), c.result) << c.what;
        EXPECT_EQ(rows_->steps, c.steps) << c.what;
    }
    // Nothing scripted: the drag is cancelled.
    EXPECT_EQ(Drag(), DROPEFFECT_NONE);
}

TEST_F(DragAndDrop, ADragNearTheEdgeScrollsTheWindow)
{
    // The scroll bar and frame take room from the window, so the lower edge is measured from the
    // client area and not from the created height.
    CRect client;
    target_.GetClientRect(&client);
    // Both points lie 3 pixels inside an edge, and the final false ends each drag without a drop.
    // The two entries are used up in order, one by each Drag call: first the top, then the bottom.
    drags_.drops.push_back({target_.m_hWnd, CPoint(client.Width() / 2, 3), MK_LBUTTON, false});
    drags_.drops.push_back({target_.m_hWnd, CPoint(client.Width() / 2, client.bottom - 3), MK_LBUTTON, false});
    Drag();
    Drag();
    EXPECT_EQ(target_.codes, (std::vector<UINT>{SB_LINEUP, SB_LINEDOWN}));
    // The scroll step answered instead of the over step.
    EXPECT_EQ(rows_->steps, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
}

TEST_F(DragAndDrop, AViewsTargetPassesTheStepsToTheView)
{
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AFX_WND_CLASS, "host", WS_OVERLAPPED | WS_VISIBLE, 0, 200, 200, 100, nullptr, nullptr));
    auto* view = new oledata_test::CRowsView; // a view deletes itself with its window
    view->format = format_;
    ASSERT_TRUE(view->CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 100,
                               host.m_hWnd, nullptr));
    // A plain drop target with no overrides; because its window is a view, the steps are passed to
    // the view's own handlers.
    COleDropTarget target;
    ASSERT_TRUE(target.Register(view));

    drags_.drops.push_back({view->m_hWnd, CPoint(60, 40), MK_LBUTTON});
    EXPECT_EQ(Drag(), DROPEFFECT_MOVE);
    // Three "over" records for one drop: the first is made by the view's OnDragEnter, the other
    // two by the drag.
    EXPECT_EQ(view->steps, (std::vector<std::string>{"enter", "over 60,40", "over 60,40", "over 60,40", "drop 2"}));
    EXPECT_EQ(view->rowBytes, archive_);

    // Text alone is refused; near the edge the view is scrolled unless it
    // says otherwise.
    view->steps.clear();
    COleDataSource text;
    text.CacheGlobalData(CF_TEXT, mfc_test::Block(std::string("OTP\0", 4)));
    drags_.drops.push_back({view->m_hWnd, CPoint(60, 40), MK_LBUTTON});
    EXPECT_EQ(text.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE);
    // The view answers no effect, so even a button release over it ends in "leave" and never in
    // "drop".
    EXPECT_EQ(view->steps, (std::vector<std::string>{"enter", "over 60,40", "over 60,40", "leave"}));
    view->steps.clear();
    drags_.drops.push_back({view->m_hWnd, CPoint(60, 3), MK_LBUTTON, false});
    Drag();
    // The single "over" comes from entering; after that the scroll step took the place of the over
    // step.
    EXPECT_EQ(view->steps, (std::vector<std::string>{"enter", "over 60,3", "leave"})) << "scrolled, not asked";
    view->steps.clear();
    view->scrolls = false;
    drags_.drops.push_back({view->m_hWnd, CPoint(60, 3), MK_LBUTTON, false});
    Drag();
    EXPECT_EQ(view->steps, (std::vector<std::string>{"enter", "over 60,3", "over 60,3", "leave"}));
    // The registration ends while the window still exists. DestroyWindow then deletes the view, so
    // it must not be used after that.
    target.Revoke();
    view->DestroyWindow();
}

TEST(DataObject, DamagedDragDataIsRefused)
{
    CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("CF_OLEMATREL"));
    QMimeData damaged;
    // After the four-letter mark comes the length, low byte first. It claims 0x40, that is 64
    // bytes, but only 3 of the 11 bytes are left for data.
    damaged.setData(QStringLiteral("application/x-vog-format;value=\"CF_OLEMATREL\""),
                    QByteArray("VOGB\x40\0\0\0abc", 11));
    COleDataObject data;
    data.Attach(&damaged);
    // Availability depends on the format being listed, not on its content, so the damage shows
    // only when the data is fetched.
    EXPECT_TRUE(data.IsDataAvailable(format));
    EXPECT_EQ(data.GetGlobalData(format), nullptr);
    EXPECT_EQ(data.GetFileData(format), nullptr);

    QMimeData whole;
    whole.setData(QStringLiteral("application/x-vog-format;value=\"CF_OLEMATREL\""),
                  QByteArray("VOGB\x03\0\0\0abc", 11));
    whole.setText(QStringLiteral("text"));
    // The same object is attached to other data; in this block the length says 3 and 3 bytes
    // follow.
    data.Attach(&whole);
    std::unique_ptr<CFile> file(data.GetFileData(format));
    ASSERT_TRUE(file);
    // One byte more than the data and filled with zeros, so the three bytes read form a terminated
    // string for the comparison.
    char bytes[4] = {};
    EXPECT_EQ(file->Read(bytes, sizeof bytes), 3u);
    EXPECT_STREQ(bytes, "abc");
    std::vector<CLIPFORMAT> formats;
    FORMATETC etc{};
    data.BeginEnumFormats();
    while (data.GetNextFormat(&etc))
        formats.push_back(etc.cfFormat);
    // The mime object has two entries but four formats come out: its text is offered in three
    // Windows text formats, followed by the registered one.
    EXPECT_EQ(formats, (std::vector<CLIPFORMAT>{CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT, format}));
}

TEST(DataSource, TheClipboardTakesTheSourceOver)
{
    CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("CF_OLEMATREL"));
    // On the heap because a successful SetClipboard passes ownership on; the test must not delete
    // it.
    auto* source = new COleDataSource;
    source->CacheGlobalData(format, mfc_test::Block("rows"));
    ASSERT_TRUE(source->SetClipboard());
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    HGLOBAL rows = data.GetGlobalData(format);
    EXPECT_EQ(mfc_test::Bytes(rows), "rows");
    GlobalFree(rows);
    // The next owner frees the previous one.
    auto* next = new COleDataSource;
    next->CacheGlobalData(CF_TEXT, mfc_test::Block(std::string("new\0", 4)));
    ASSERT_TRUE(next->SetClipboard());
    // Attached again to see the new owner's content. The clipboard is replaced as a whole, so the
    // rows are gone and not merged with the text.
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_FALSE(data.IsDataAvailable(format));
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
}
