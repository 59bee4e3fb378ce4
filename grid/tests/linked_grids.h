// Grids over tables of the real provider, each with a document titled as
// the framework titles a table's document and registered for linking as
// its view's update registers it, so that they can be linked to one
// another; and the filter link dialog run on one of them.
#pragma once

#include "host_grids.h"

#include <QListWidget>
#include <QTest>
#include <deque>
#include <functional>
#include <matrel/filterlinkdlg.h>
#include <matrel/oledbparam.h>
#include <mfc/doc.h>
#include <string>
#include <vector>
#include <vogtesting/gui.h>

namespace matrel_test {

// The texts of the list's items, in order.
inline std::vector<std::string> ListItems(CListBox& list) { return vogtesting::gui::ListBoxItems(list); }

inline QListWidget* ListWidget(CListBox& list) { return qobject_cast<QListWidget*>(list.GetWidget()); }

inline QPoint ItemCenter(CListBox& list, int index)
{
    return ListWidget(list)->visualItemRect(ListWidget(list)->item(index)).center();
}

// A click on the item, which toggles its selection.
inline void ClickItem(CListBox& list, int index)
{
    QTest::mouseClick(ListWidget(list)->viewport(), Qt::LeftButton, Qt::NoModifier, ItemCenter(list, index));
}

// A double click on the item: its first click selects it.
inline void DoubleClickItem(CListBox& list, int index)
{
    const QPoint at = ItemCenter(list, index);
    QTest::mouseClick(ListWidget(list)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(ListWidget(list)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The values of the named column in the rows the grid shows, in order.
inline std::vector<std::string> ShownValues(COLEMatrel& grid, const char* column)
{
    std::vector<std::string> values;
    const int col = grid.FindColumnByName(column, -1);
    COLEDBParam* param = grid.GetOLEDBParam();
    for (long r = 0; col >= 0 && param->MoveToRecord(r); ++r)
        values.emplace_back(grid.GetValue(grid.GetRowFromRecord(r), static_cast<ROWCOL>(col)).GetString());
    return values;
}

// The conditions of the grid's filter as "field op value link", one
// text per alternative.
// The conditions of the grid's filter as "<column> <operator> <value>",
// " link" after a link's, joined by " & "; one text per alternative.
inline std::vector<std::string> Conditions(COLEMatrel& grid)
{
    std::vector<std::string> alternatives;
    CFilterArray& filter = grid.GetOLEDBParam()->GetFilter();
    for (INT_PTR r = 0; r < filter.GetSize(); ++r) {
        std::string text;
        for (INT_PTR c = 0; c < filter[r].GetSize(); ++c) {
            const CFilterEntry& e = filter[r][c];
            if (e.m_dwCompareOp == 8)
                continue;
            const CString column = grid.GetColumnName(grid.GetColFromField(e.m_nField));
            text += (text.empty() ? "" : " & ") + std::string(column.GetString()) + " " +
                std::to_string(e.m_dwCompareOp) + " " + e.m_strValue.GetString() + (e.m_bLink ? " link" : "");
        }
        alternatives.push_back(text);
    }
    return alternatives;
}

// The names of the link's targets, in order.
inline std::vector<std::string> Targets(const CContextLink& link)
{
    std::vector<std::string> names;
    for (int i = 0; i < link.GetLinkTargetCount(); ++i)
        names.emplace_back(link.GetLinkTargetName(i).GetString());
    return names;
}

class LinkedGrids : public HostGrids {
protected:
    // The table's grid, its document and its window titled "<table>:1",
    // registered under the table's name.
    HostGridWnd& OpenLinked(const char* table, const CRect& rect)
    {
        Linked& linked = linked_.emplace_back();
        const std::string title = std::string(table) + ":1";
        linked.document.SetTitle(title.c_str());
        Show(linked.grid, table, rect);
        linked.grid.SetWindowText(title.c_str());
        linked.grid.OnGridUpdate(nullptr, 0, nullptr);
        return linked.grid;
    }

    // Runs the grid's filter link dialog, handing it to act once it is
    // initialised; act's answer presses that button. With fromCommand the
    // dialog is the grid's Filter Link command's, which refreshes the links
    // and tells the targets after OK.
    INT_PTR RunLinkDialog(COLEMatrel& grid, const std::function<int(CFilterLinkDlg&)>& act, bool fromCommand = false)
    {
        vogtesting::gui::ScriptedPrompts prompts;
        bool ran = false;
        INT_PTR result = IDCANCEL;
        prompts.AnswerDialog(IDD_FILTER_LINK, [&](CDialog& dlg) {
            ran = true;
            return static_cast<int>(result = act(static_cast<CFilterLinkDlg&>(dlg)));
        });
        if (fromCommand) {
            grid.OnFilterLink();
        } else {
            CFilterLinkDlg dlg(&grid, frame_);
            result = dlg.DoModal();
        }
        EXPECT_TRUE(ran);
        return result;
    }

private:
    struct Linked {
        CDocument document;
        HostGridWnd grid{&document};
    };
    std::deque<Linked> linked_;
};

} // namespace matrel_test
