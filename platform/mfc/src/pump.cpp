// Qt's event loop drives the thread's message queue: a socket notifier on
// the queue's readiness descriptor drains it from every loop (QDialog::exec
// included), a bounded batch at a time, and the idle processing runs when
// the loop is about to wait after real work, at most ten times a second.
#include "window_table.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <mfc/app.h>
#include <vector>

namespace {

class MessagePump : public QObject {
public:
    MessagePump()
    {
        m_idleLater.setSingleShot(true);
        QObject::connect(&m_idleLater, &QTimer::timeout, this, [this] { Idle(); });
        int fd = win32::MessageQueueReadyFd();
        if (fd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { Drain(kBatch); });
        }
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Idle(); });
    }

    // Nested drains (a handler opening a modal loop) are fine: each takes
    // one message at a time from the queue.
    BOOL Drain(size_t limit = SIZE_MAX)
    {
        MSG msg;
        for (size_t taken = 0; taken < limit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++taken) {
            m_idlePending = true;
            if (msg.message == WM_QUIT) {
                // It ends the loops that run; with none running (a caller
                // pumping by hand) there is nothing to end, and later loops
                // and idle passes run as before.
                if (QThread::currentThread()->loopLevel() > 0) {
                    m_quit = true;
                    QCoreApplication::exit(static_cast<int>(msg.wParam));
                }
                return FALSE;
            }
            m_quit = false;
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        return TRUE;
    }

    void Idle()
    {
        if (!m_idlePending || m_inIdle || m_quit)
            return;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            return;
        // At most so often: a burst of work is followed by one pass.
        if (m_lastIdle.isValid() && m_lastIdle.elapsed() < kIdleSpacingMs) {
            if (!m_idleLater.isActive())
                m_idleLater.start(static_cast<int>(kIdleSpacingMs - m_lastIdle.elapsed()));
            return;
        }
        m_lastIdle.start();
        m_idlePending = false;
        m_inIdle = true;
        if (!modal.empty()) {
            HWND top = modal.back();
            if (IsWindow(top))
                SendMessageA(top, WM_KICKIDLE, 0, 0);
        } else if (CWinApp* app = AfxGetApp()) {
            // Bounded, so that an OnIdle that always wants more cannot spin.
            for (LONG count = 0; count < 16 && app->OnIdle(count); ++count) {}
        }
        m_inIdle = false;
    }

    // Work after a quit (a window made or shown) means the thread goes on,
    // as a test process or a program opening a last prompt does.
    void RequestIdle()
    {
        m_idlePending = true;
        m_quit = false;
    }

    std::vector<HWND> modal;

private:
    // Messages one wake-up of the queue handles before Qt paints and takes
    // input again; the descriptor stays readable while more wait.
    static constexpr size_t kBatch = 64;
    static constexpr qint64 kIdleSpacingMs = 100;

    std::unique_ptr<QSocketNotifier> m_notifier;
    QElapsedTimer m_lastIdle;
    QTimer m_idleLater;
    bool m_idlePending = true;
    bool m_inIdle = false;
    bool m_quit = false;
};

std::unique_ptr<MessagePump>& ThreadPump()
{
    thread_local std::unique_ptr<MessagePump> pump;
    return pump;
}

MessagePump& Pump()
{
    AfxInstallMessagePump();
    return *ThreadPump();
}

} // namespace

void AfxInstallMessagePump()
{
    if (!ThreadPump() && QCoreApplication::instance() != nullptr)
        ThreadPump() = std::make_unique<MessagePump>();
}

BOOL AfxPumpMessages()
{
    if (!ThreadPump() && QCoreApplication::instance() == nullptr)
        return FALSE;
    return Pump().Drain();
}

BOOL AfxPreTranslateMessage(MSG* msg)
{
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(msg);
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

namespace {

// A modal window is the active one while it runs, so every owner up its
// chain remembers it as its last active pop-up; when it ends, the modal
// window that runs under it (the one activated next) takes its place.
void RememberActivePopup(HWND popup, HWND gone)
{
    for (HWND owner = GetWindow(gone ? gone : popup, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        if (afx::WindowRecord* record = afx::Record(owner))
            if (!gone || record->lastActivePopup == gone)
                record->lastActivePopup = popup;
}

} // namespace

void AfxPushModal(HWND hwnd)
{
    Pump().modal.push_back(hwnd);
    RememberActivePopup(hwnd, nullptr);
}

void AfxPopModal(HWND hwnd)
{
    auto& modal = Pump().modal;
    auto it = std::find(modal.rbegin(), modal.rend(), hwnd);
    if (it != modal.rend())
        modal.erase(std::next(it).base());
    RememberActivePopup(modal.empty() ? nullptr : modal.back(), hwnd);
}

namespace afx {

void RequestIdle()
{
    if (ThreadPump())
        ThreadPump()->RequestIdle();
}

} // namespace afx
