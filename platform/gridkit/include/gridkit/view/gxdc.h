// A device context over a painter the view already holds open, so that a
// grid's cells draw through the layer's CDC on a widget, an image or a
// printer page alike.
#pragma once

#include <gridkit/gridkit_export.h>
#include <mfc/gdi.h>

class GRIDKIT_API CGXPainterDC : public CDC {
public:
    explicit CGXPainterDC(QPainter* painter) { Attach(painter); }
    ~CGXPainterDC() override;
    CGXPainterDC(const CGXPainterDC&) = delete;
    CGXPainterDC& operator=(const CGXPainterDC&) = delete;
};
