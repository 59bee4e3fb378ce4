// The splash window: a frameless window showing one of the module's bitmaps
// for a given time, after which it closes itself. It never holds start-up
// up: Create returns at once, the window's own timer ends it, and a bitmap
// that cannot be loaded makes no window at all.
#pragma once

#include <mfc/gdi.h>
#include <mfc/wnd.h>
#include <toolkit/toolkit_export.h>

class TOOLKIT_API SECSplashWnd : public CWnd {
    DECLARE_DYNAMIC(SECSplashWnd)
public:
    SECSplashWnd(UINT bitmapId, UINT displayMilliseconds);

    // Shows the bitmap, as large as it is, centred on the parent (on the
    // screen without one), above other windows. FALSE when the bitmap
    // cannot be loaded or the window made: there is no splash then.
    BOOL Create(CWnd* parent = nullptr);
    // A splash made with new that deletes itself once it has closed; null
    // when there is nothing to show.
    static SECSplashWnd* ShowSplash(UINT bitmapId, UINT displayMilliseconds, CWnd* parent = nullptr);

    UINT GetBitmapId() const { return m_nBitmapId; }
    UINT GetDisplayTime() const { return m_nDisplayTime; }

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;
    void PostNcDestroy() override;
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nBitmapId;
    UINT m_nDisplayTime;
    CBitmap m_bitmap;
    BOOL m_bAutoDelete = FALSE;
};
