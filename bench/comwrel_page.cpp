// Pages through the transport automation object: a blocking SendMsg whose
// request the test host on loopback answers with a page of messages and the
// end of reply, as a table's load asks for its pages one after the other.
// Beside the pages per second, the share of the time the sending thread was
// busy (the rest is what a page waits on in the transport's threads, their
// hand-offs and wake-ups, and in the host) and how often it slept a page. A page of 100 messages of 200
// bytes is a page of a table's load; a page of one message a bare round trip.
#include "support/private_desk.h"
#include "support/quiet_host.h"

#include <benchmark/benchmark.h>

#include <com/atl.h>
#include <com/classes.h>
#include <comwrel/comwrel.h>
#include <testhost/host.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr LONG kRequestType = 301;
constexpr std::uint16_t kRowType = 301;
constexpr std::size_t kRowBytes = 200;

// Counts the messages of the pages and reads their bytes, as a table reads
// its rows; the end of reply (type 0) ends a page.
class PageSink : public CComObjectRootEx<CComMultiThreadModel>, public IWrelTargetEvents {
public:
    BEGIN_COM_MAP(PageSink)
    COM_INTERFACE_ENTRY(IWrelTargetEvents)
    END_COM_MAP()

    HRESULT OnPoll() override { return S_OK; }
    HRESULT OnReceive(LONG msgType, SAFEARRAY** msgData) override
    {
        if (msgType == 0) {
            ++ends;
            return S_OK;
        }
        ++rows;
        const SAFEARRAY* array = msgData ? *msgData : nullptr;
        if (array && array->rgsabound[0].cElements > 0)
            checksum += static_cast<const unsigned char*>(array->pvData)[array->rgsabound[0].cElements - 1];
        return S_OK;
    }

    int64_t rows = 0;
    int64_t ends = 0;
    unsigned checksum = 0;
};

// A private machine and user tree with the transport object registered in
// it, a test host answering every request with one page, and a connection
// logged on to it with one target whose sink reads the pages.
class Desk {
public:
    explicit Desk(int rowsPerPage)
    {
        if (com::RegisterServerModule(COMWREL_MODULE) != S_OK)
            return;
        testhost::Replies page(static_cast<std::size_t>(rowsPerPage),
                               testhost::Reply{kRowType, std::vector<std::uint8_t>(kRowBytes, 'r'), std::nullopt});
        page.push_back(testhost::Reply::Text(0, ""));
        host_ = benchdesk::StartQuietHost(protocol_);
        host_->SetMessageHandler(
            [page](const testhost::SessionInfo&, const testhost::IncomingMessage&) { return page; });
        CComBSTR config(root_.WriteClientConfig(host_->TcpPort()).c_str());
        CComBSTR user("bench");
        CComBSTR password("");
        CComObject<PageSink>* sink = nullptr;
        if (wrel_.CoCreateInstance(CLSID_Wrel) != S_OK || wrel_->put_ConfigFile(config) != S_OK ||
            wrel_->Login(user, password) != S_OK || wrel_->NewTarget(&target_) != S_OK ||
            CComObject<PageSink>::CreateInstance(&sink) != S_OK)
            return;
        sink_ = sink;
        ok_ = AtlAdvise(target_, sink_->GetUnknown(), IID_IWrelTargetEvents, &cookie_) == S_OK;
    }
    ~Desk()
    {
        if (cookie_)
            AtlUnadvise(target_, IID_IWrelTargetEvents, cookie_);
        target_.Release();
        if (wrel_)
            wrel_->Logout();
        wrel_.Release();
        if (host_)
            host_->Stop();
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    bool Ok() const { return ok_; }
    // One page: the request sent blocking, its replies delivered.
    bool AskPage(SAFEARRAY* request)
    {
        const int64_t ends = sink_->ends;
        return target_->SendMsg(kRequestType, &request, VARIANT_TRUE) == S_OK && sink_->ends == ends + 1;
    }
    const PageSink& Sink() const { return *sink_; }

private:
    benchdesk::PrivateRoot root_{"comwrel-page-bench"};
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
    CComPtr<IWrel> wrel_;
    CComPtr<IWrelTarget> target_;
    CComPtr<CComObject<PageSink>> sink_;
    DWORD cookie_ = 0;
    bool ok_ = false;
};

void ComWrelPage(benchmark::State& state)
{
    const int rowsPerPage = static_cast<int>(state.range(0));
    Desk desk(rowsPerPage);
    if (!desk.Ok()) {
        state.SkipWithError("cannot log on through the transport object");
        return;
    }
    // A table's request: a user id and a sequence context, some 60 bytes.
    SAFEARRAY* request = SafeArrayCreateVector(VT_UI1, 0, 60);
    const double cpuBegin = benchdesk::ThreadSeconds();
    const int64_t sleepsBegin = benchdesk::ThreadSleeps();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!desk.AskPage(request)) {
            state.SkipWithError("a page did not come back whole");
            break;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double busy = benchdesk::ThreadSeconds() - cpuBegin;
    const int64_t sleeps = benchdesk::ThreadSleeps() - sleepsBegin;
    SafeArrayDestroy(request);
    if (desk.Sink().rows != static_cast<int64_t>(state.iterations()) * rowsPerPage) {
        state.SkipWithError("rows were lost");
        return;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(desk.Sink().rows), benchmark::Counter::kIsRate);
    state.counters["sender_busy_share"] = busy / wall;
    state.counters["sender_sleeps_per_page"] =
        static_cast<double>(sleeps) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

} // namespace

// items_per_second: pages per second.
BENCHMARK(ComWrelPage)->ArgName("rows")->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
