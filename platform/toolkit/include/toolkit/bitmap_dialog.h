// A dialog painted over a bitmap: the module's bitmap of the id fills the
// client area under the dialog's controls, tiled, stretched over it or
// centred in it. Without a bitmap, or with one that cannot be loaded, the
// dialog has its usual background.
#pragma once

#include <mfc/dialog.h>
#include <mfc/gdi.h>
#include <toolkit/toolkit_export.h>

constexpr UINT SEC_BITMAP_TILE = 0;
constexpr UINT SEC_BITMAP_STRETCH = 1;
constexpr UINT SEC_BITMAP_CENTER = 2;

class TOOLKIT_API SECBitmapDialog : public CDialog {
    DECLARE_DYNAMIC(SECBitmapDialog)
public:
    SECBitmapDialog();
    explicit SECBitmapDialog(UINT templateId, CWnd* parent = nullptr);
    ~SECBitmapDialog() override;

    // FALSE, and the usual background, when no module has the bitmap or
    // it cannot be read; FALSE too for a display style not listed above.
    BOOL SetBitmap(UINT bitmapId, UINT displayStyle = SEC_BITMAP_TILE);
    UINT GetDisplayStyle() const { return m_nDisplayStyle; }

    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bitmap;
    BOOL m_bHasBitmap = FALSE;
    UINT m_nDisplayStyle = SEC_BITMAP_TILE;
};
