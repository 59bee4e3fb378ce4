// CWrelWorker: one transport client connection run on a thread of its own.
// The thread that creates the worker (the user-interface thread) hands it
// one request at a time through a request record and two events, and gets
// back what arrives as messages posted to a hidden window, which it handles
// whenever it dispatches window messages. The worker thread alone calls wrel.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// wrel first: its socket header declares LOBYTE and HIBYTE as functions,
// which the window-message header would otherwise have made macros.
#include <wrel/wrel.h>

#include <win32/message.h>
#include <win32/sync.h>

#include "request_event.h"

namespace comwrel {

constexpr UINT WM_WREL_DELIVERY = WM_USER + 1;
constexpr UINT WM_WREL_CRITICAL = WM_USER + 2;
constexpr UINT_PTR kPollTimerId = 100;
constexpr int kDefaultPollPeriod = 1000;
constexpr const char* kDefaultConfigFile = "qd32.ini";
constexpr std::size_t kConfigLimit = 259;

// One request from the user-interface thread, by pointer to the worker.
struct WrelRequest {
    int msgType = 0;
    const BYTE* data = nullptr;
    int length = 0;
    uint32_t callerValue = 0; // the id of the target that replies go to
    const char* userName = nullptr;
    const char* password = nullptr;
    int result = 0; // 0, or the transport's code
    char text[256] = {}; // empty on success, else the failure's text
    // A send whose caller goes on to wait for its replies: the worker may
    // answer it only once the reply packet has been posted, so that the
    // caller wakes once for both.
    bool awaitReply = false;
    // The connection broke while the answer waited for the reply.
    bool brokeWhileHeld = false;
};

// One message of a delivered packet; its bytes lie at offset in the packet's bytes.
struct WrelMessageRecord {
    uint32_t offset = 0;
    int msgType = 0;
    int length = 0;
    uint32_t callerValue = 0;
};

class CWrelWorker {
public:
    enum RequestCode { kNothing = 0, kLogOn = 1, kLogOff = 2, kSend = 3, kEndPacket = 4, kStop = 5 };

    CWrelWorker();
    virtual ~CWrelWorker();
    CWrelWorker(const CWrelWorker&) = delete;
    CWrelWorker& operator=(const CWrelWorker&) = delete;

    // On the user-interface thread.
    bool Start();
    void Stop();
    bool Request(int code, WrelRequest* record = nullptr);
    bool Send(WrelRequest* record, bool blocking);
    void SetPolling(bool on);
    void SetPeriod(int ms);
    bool Polling() const { return polling_; }
    LONG LoginHint() const { return loginHint_.load(); }
    const std::string& ConfigFile() const { return config_; }
    void SetConfigFile(std::string config) { config_ = std::move(config); }

protected:
    // Fired from the window procedure on the user-interface thread. A
    // notification may let go of the worker's owner; the owner is held
    // across the window message, and after it nothing of the worker is
    // touched.
    virtual void OnPacketDelivered(int count, const WrelMessageRecord* records, BYTE* bytes) {}
    virtual void OnCriticalError(int code, const char* text) {}
    virtual void OnPollTick() {}
    // Keep the owner alive across one window message.
    virtual void Hold() {}
    virtual void Unhold() {}

private:
    static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static DWORD ThreadMain(LPVOID self);
    static int LogonReply(int16_t type, const void* data, int length, uint32_t userValue);

    // User-interface thread.
    bool CreateWindowAndClass();
    void DestroyWindowAndClass();
    bool WaitForDeliveries(); // false on WM_QUIT or a lost window
    // Wakes the worker to look at the connection again, without a request
    // and without waiting for it.
    void Wake();
    struct Buffers {
        std::vector<BYTE> bytes;
        std::vector<WrelMessageRecord> records;
    };
    Buffers TakeSpare();
    void Deliver();
    void DeliverCritical();
    void Tick();
    void ResetTimer();

    // Worker thread.
    DWORD Run();
    bool Listening() const;
    void AnswerHeld();
    bool WaitForWork();
    void Receive();
    int Collect();
    int CollectWhole(int count);
    void Perform(int code, WrelRequest& record);
    int LogOn(const WrelRequest& record);
    void LogOff();
    int SendOne(const WrelRequest& record);
    int EndPacket();
    void CriticalPath(int code);
    int JudgeLogonReply(int16_t type, const void* data, int length);
    void SetMessageFileBesideTransport();

    uint32_t cookie_ = 0; // how the log-on callback finds this worker
    std::string config_ = kDefaultConfigFile;
    std::atomic<LONG> loginHint_{0};

    WRELHandle handle_ = nullptr;
    HANDLE thread_ = nullptr;
    HWND window_ = nullptr;
    RequestEvent requestEvent_;
    HANDLE doneEvent_ = nullptr;
    std::atomic<int> requestCode_{kNothing};
    std::atomic<WrelRequest*> request_{nullptr};
    WrelRequest* held_ = nullptr; // worker thread: a send answered with its reply

    std::vector<BYTE> receive_;
    std::vector<WrelMessageRecord> records_;
    int messageCount_ = 0;
    uint32_t used_ = 0;
    std::vector<Buffers> spares_; // user-interface thread: pairs between deliveries

    std::atomic<bool> pending_{false};
    std::atomic<bool> critical_{false};
    bool idle_ = false;
    bool receiveIncomplete_ = false; // wrel holds only part of a packet
    std::atomic<bool> batchOpen_{false};
    bool polling_ = false;
    std::atomic<bool> inPoll_{false};
    int period_ = kDefaultPollPeriod;
    std::atomic<LONG> outstanding_{0};
    unsigned criticalDeliveries_ = 0;
    int deliveredCriticalCode_ = 0;
    char deliveredCriticalText_[256] = {};

    int criticalCode_ = 0;
    char criticalText_[256] = {};
    char refusalText_[256] = {};
    std::string userName_;
};

} // namespace comwrel
