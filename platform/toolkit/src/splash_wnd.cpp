/*
 * Shows a bitmap in a frameless pop-up that closes itself after a set time. ShowSplash creates the
 * object and the window; Create loads the bitmap, sizes and centres the window and starts the
 * timer, and the timer message destroys the window. With m_bAutoDelete set, the object then
 * deletes itself as the last step of that destruction.
 */
#include <toolkit/splash_wnd.h>

#include <QWidget>
#include <memory>

IMPLEMENT_DYNAMIC(SECSplashWnd, CWnd)

BEGIN_MESSAGE_MAP(SECSplashWnd, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kCloseTimer = 1;

} // namespace

SECSplashWnd::SECSplashWnd(UINT bitmapId, UINT displayMilliseconds)
    : m_nBitmapId(bitmapId), m_nDisplayTime(displayMilliseconds)
{
}

BOOL SECSplashWnd::Create(CWnd* parent)
{
    if (m_hWnd || !m_bitmap.LoadBitmap(m_nBitmapId))
        return FALSE;
    const CSize size = m_bitmap.GetBitmapDimension();
    if (!CreateEx(0, AFX_WND_CLASS, "", WS_POPUP, 0, 0, size.cx, size.cy, parent ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    CenterWindow(parent);
    // Only the timer closes the window from within, so without one it would stay up; it is
    // destroyed again and Create fails.
    if (SetTimer(kCloseTimer, m_nDisplayTime) == 0) {
        DestroyWindow();
        return FALSE;
    }
    ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow();
    return TRUE;
}

SECSplashWnd* SECSplashWnd::ShowSplash(UINT bitmapId, UINT displayMilliseconds, CWnd* parent)
{
    auto splash = std::make_unique<SECSplashWnd>(bitmapId, displayMilliseconds);
    if (!splash->Create(parent))
        return nullptr;
    // Set only after Create has succeeded. If it were set earlier, a DestroyWindow inside a
    // failing Create would delete the object while the unique_ptr still owns it.
    splash->m_bAutoDelete = TRUE;
    return splash.release();
}

QWidget* SECSplashWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    // A window of its own even with a parent, without a frame, as large as
    // the bitmap, and kept above the main window that start-up shows meanwhile.
    auto* widget = new QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setFixedSize(cs.cx, cs.cy);
    return widget;
}

void SECSplashWnd::PostNcDestroy()
{
    // Nothing may touch the object after this. Without the flag its creator keeps ownership.
    if (m_bAutoDelete)
        delete this;
}

void SECSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    CBitmap* old = memory.SelectObject(&m_bitmap);
    const CSize size = m_bitmap.GetBitmapDimension();
    dc.BitBlt(0, 0, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    // Puts the original bitmap back, so m_bitmap is no longer selected when the memory DC goes
    // away.
    memory.SelectObject(old);
}

void SECSplashWnd::OnTimer(UINT_PTR id)
{
    if (id == kCloseTimer)
        DestroyWindow();
    else
        Default();
}

void SECSplashWnd::OnDestroy()
{
    KillTimer(kCloseTimer);
    CWnd::OnDestroy();
}
