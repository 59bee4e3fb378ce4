// A grid view: a document view whose class joins it with a grid core. It
// paints the core, hands it every message first, and prints and previews
// it on the view's print path, page by page, by the print commands.
#pragma once

#include <gridkit/model/gridcore.h>
#include <mfc/doc.h>

class GRIDKIT_API CGXView : public CView {
    DECLARE_DYNAMIC(CGXView)
public:
    // The view's grid core; null while the class joins none.
    CGXGridCore* GetGridCore() { return dynamic_cast<CGXGridCore*>(this); }
    // The printer of the grid's parameter object, null for the default.
    CGXPrintDevice* GetPrintDevice();

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    DECLARE_MESSAGE_MAP()
};
