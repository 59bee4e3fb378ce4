// Grid views in the frames of an MDI application, as the framework opens
// them, over tables of the real provider on the test host; and grid windows
// in a frame of their own. The views and windows record which grid-core
// handlers the messages and commands reached.
#pragma once

#include "host_rowsets.h"

#include <gridkit/view/dnd.h>
#include <gridkit/view/gxinit.h>
#include <matrel/oledbview.h>
#include <matrel/oledbwnd.h>
#include <matrel/sharedgrid.h>
#include <memory>
#include <optional>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/resource.h>
#include <string>
#include <toolkit/doc_docking.h>
#include <utilities/localeformats.h>
#include <vector>
#include <vogtesting/gui.h>

namespace matrel_test {

// What a grid core's handler was handed, by the name of the handler.
struct GridRecord {
    std::vector<std::string> calls;
    std::vector<CPoint> menuPoints;
    COleDataObject* dropped = nullptr;
    void Note(const std::string& call) { calls.push_back(call); }
};

// The recording overrides of a view or window class.
template <class Base> class Recording : public Base {
public:
    GridRecord record;
    BOOL DoContextMenu(CPoint point) override
    {
        record.menuPoints.push_back(point);
        return TRUE;
    }
    void DefaultColors() override { record.Note("DefaultColors"); }
    // The grid's answers to the queries as the test sets them, else the
    // grid's own.
    std::optional<BOOL> canSort, sorted, canFilter, filtered, canQuickFilter, alert;
    std::optional<CGXSortInfo::SortOrder> sortedColumn;
    BOOL CanSort() override { return canSort ? *canSort : Base::CanSort(); }
    BOOL IsSorted() override { return sorted ? *sorted : Base::IsSorted(); }
    BOOL IsSorted(ROWCOL col, CGXSortInfo::SortOrder& order) override
    {
        if (!sortedColumn)
            return Base::IsSorted(col, order);
        order = *sortedColumn;
        return TRUE;
    }
    BOOL CanFilter() override { return canFilter ? *canFilter : Base::CanFilter(); }
    BOOL IsFiltered() override { return filtered ? *filtered : Base::IsFiltered(); }
    BOOL CanQuickFilter() override { return canQuickFilter ? *canQuickFilter : Base::CanQuickFilter(); }
    BOOL IsAlert() override { return alert ? *alert : Base::IsAlert(); }
    BOOL ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeatCount, UINT flags) override
    {
        if (message == WM_KEYDOWN)
            record.Note("ProcessKeys");
        return Base::ProcessKeys(sender, message, key, repeatCount, flags);
    }
    DWORD OnGridDragEnter(CGXNoOleDataObjectProxy* data, DWORD, CPoint) override
    {
        record.Note("OnGridDragEnter");
        record.dropped = data->GetDataObject();
        return DROPEFFECT_COPY;
    }
    DWORD OnGridDragOver(CGXNoOleDataObjectProxy* data, DWORD, CPoint) override
    {
        record.Note("OnGridDragOver");
        record.dropped = data->GetDataObject();
        return DROPEFFECT_MOVE;
    }
    void OnGridDragLeave() override { record.Note("OnGridDragLeave"); }
    BOOL OnGridDropData(CGXNoOleDataObjectProxy* data, DWORD effect, CPoint point) override
    {
        record.Note("OnGridDropData");
        record.dropped = data->GetDataObject();
        return Base::OnGridDropData(data, effect, point);
    }
    DWORD OnGridDropEx(CGXNoOleDataObjectProxy* data, DWORD, DWORD, CPoint) override
    {
        record.Note("OnGridDropEx");
        record.dropped = data->GetDataObject();
        return DROPEFFECT_LINK;
    }
    DWORD OnGridDragScroll(DWORD, CPoint) override
    {
        record.Note("OnGridDragScroll");
        return DROPEFFECT_SCROLL;
    }
};

// The view the template makes: it opens the rowset the test set before.
class CTableView : public Recording<COLEDBView> {
    DECLARE_DYNCREATE(CTableView)
public:
    static inline IRowset* s_nextRowset = nullptr;
    // The document's title before the view's first update, which names
    // the view's link.
    static inline const char* s_nextTitle = nullptr;
    void OnInitialUpdate() override
    {
        if (s_nextTitle && GetDocument())
            GetDocument()->SetTitle(s_nextTitle);
        COLEDBView::OnInitialUpdate();
        if (s_nextRowset)
            AttachRowset(s_nextRowset);
    }
    void ShowRowCount(BOOL show) { m_bShowRowCount = show; }
    CFlashRowList& FlashRows() { return m_FlashRows; }
    BOOL ShowsRowCount() const { return m_bShowRowCount; }
};

class CTableWnd : public Recording<COLEDBWnd> {};

class CTableDoc : public CDocument {
    DECLARE_DYNCREATE(CTableDoc)
};

class CTableFrame : public SECMDIChildWnd {
    DECLARE_DYNCREATE(CTableFrame)
};

class CDeskFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CDeskFrame)
};

inline constexpr UINT IDR_VIEWS_DESK = 21500;
inline constexpr UINT IDR_VIEWS_TABLE = 21501;

class CDeskApp : public CWinApp {
public:
    CDeskApp() : CWinApp("GridViews") {}
    BOOL InitInstance() override;
    SECMultiDocTemplate* m_pTableTemplate = nullptr;
};

class GridViews : public HostRowsets {
protected:
    void SetUp() override;
    void TearDown() override;
    // A view of the table in an MDI child frame, its document titled.
    CTableView* OpenView(const char* table, const char* title, const std::string& extraRows = {});
    // A window of the table in a frame of its own.
    CTableWnd* OpenWindow(const char* table, DWORD style = WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    // The table of the exchange, kept open until the test ends.
    IRowset* OpenRowset(const char* table, const std::string& extraRows = {});
    // Starts the exchange once, with the rows given the first time.
    void Exchange(const std::string& extraRows = {});

    std::unique_ptr<CDeskApp> app_;
    std::vector<CComPtr<IRowset>> rowsets_;
    CFrameWnd* windowFrame_ = nullptr;
    std::vector<std::unique_ptr<CTableWnd>> windows_;
    bool started_ = false;
};

} // namespace matrel_test
