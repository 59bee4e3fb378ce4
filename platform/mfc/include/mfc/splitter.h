// Static splitter windows: panes in rows and columns over QSplitter, each
// pane a view with the id AFX_IDW_PANE_FIRST + row * 16 + column.
#pragma once

#include <QList>
#include <mfc/frame.h>
#include <vector>

class MFC_API CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // Makes the pane's view of the class, as a frame makes its view.
    virtual BOOL CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    CWnd* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column; }
    BOOL IsChildPane(CWnd* window, int* row, int* column) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetRowInfo(int row, int& current, int& minimum) const;
    virtual void RecalcLayout();
    void SetActivePane(int row, int column, CWnd* window = nullptr);
    CWnd* GetActivePane(int* row = nullptr, int* column = nullptr) const;
    // What a press on a bar hits: the bar below row n is vSplitterBar1 + n,
    // the bar right of column n hSplitterBar1 + n.
    enum HitTestValue {
        noHit = 0,
        vSplitterBar1 = 101,
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,
        hSplitterBar15 = 215
    };
    // A press on a bar starts tracking through StartTracking: an override
    // that does not call this one keeps the bar where it is. The release
    // ends it through StopTracking, which (accepted) gives the bar's new
    // place to TrackRowSize or TrackColumnSize, in client coordinates, and
    // lays the panes out again; a refused one puts the sizes back.
    virtual void StartTracking(int hitTest);
    virtual void StopTracking(BOOL accept);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int column);
    BOOL IsTracking() const { return m_bTracking; }

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override;

protected:
    BOOL m_bTracking = FALSE;
    int m_htTrack = noHit;

private:
    // The sizes of the bar's splitter when tracking started, for a refusal.
    QList<int> m_sizesBeforeTracking;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<int> m_idealColumns, m_minColumns, m_idealRows, m_minRows;
    int m_activeRow = 0;
    int m_activeColumn = 0;
};
