// The automation object against a host that answers with the input. Its
// first octet is the size of the answer to the connect probe that follows
// it; the rest is what the client reads on its connection (connect
// information, the plug-in packet, the log-on reply, then the replies to
// one message it sends). So the probe's reading of an answer, the object's
// reading of the log-on reply and its collection of a packet's messages for
// the targets see whatever a host may send. Every byte handed to a target
// is read; nothing may crash, hang or leak. Built twice: without plug-ins,
// and with the masking plug-in loaded.
#include <comwrel/comwrel.h>

#include <com/atl.h>
#include <com/safearray.h>
#include <vogtesting/com.h>
#include <vogtesting/host.h>
#include <vogtesting/temp_roots.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads every byte a target is given.
class Sink : public CComObjectRootEx<CComMultiThreadModel>, public IWrelTargetEvents {
public:
    BEGIN_COM_MAP(Sink)
    COM_INTERFACE_ENTRY(IWrelTargetEvents)
    END_COM_MAP()

    HRESULT OnPoll() override { return S_OK; }
    HRESULT OnReceive(LONG, SAFEARRAY** data) override
    {
        if (data && *data && (*data)->cDims == 1) {
            const auto* bytes = static_cast<const volatile unsigned char*>((*data)->pvData);
            for (ULONG i = 0; i < (*data)->rgsabound[0].cElements; ++i)
                sum += bytes[i];
        }
        return S_OK;
    }
    unsigned sum = 0;
};

// A loopback host: the first connect probe after each Serve is answered
// with the input's answer, and every probe with the probe itself (a connect
// information of the right size), so that an answer the client does not
// take costs no wait for the probe time-out; its first connection after
// each Serve gets the input's stream and its end; any later one (a
// reconnection) is closed at once, so that every input ends.
class Host {
public:
    Host()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The probes come to the connections' port number.
        for (int attempt = 0; attempt < 50 && probes_ < 0; ++attempt) {
            listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            address.sin_port = 0;
            socklen_t length = sizeof address;
            if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(listener_, 8) != 0 ||
                getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                std::abort();
            probes_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (bind(probes_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(probes_);
                close(listener_);
                probes_ = -1;
            }
        }
        if (probes_ < 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        std::thread([this] { Run(); }).detach();
        std::thread([this] { AnswerProbes(); }).detach();
    }
    int Port() const { return port_; }

    void Serve(const uint8_t* data, size_t size)
    {
        const size_t answer = size == 0 ? 0 : std::min<size_t>(data[0], size - 1);
        const uint8_t* stream = data + (size == 0 ? 0 : 1 + answer);
        std::lock_guard lock(mutex_);
        answer_.assign(stream - answer, stream);
        input_.assign(stream, data + size);
        fresh_ = freshAnswer_ = true;
    }

private:
    void AnswerProbes()
    {
        for (;;) {
            char probe[512];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = recvfrom(probes_, probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0)
                continue;
            std::vector<uint8_t> answer;
            bool given = false;
            {
                std::lock_guard lock(mutex_);
                if (freshAnswer_)
                    answer.swap(answer_);
                given = freshAnswer_;
                freshAnswer_ = false;
            }
            if (given)
                sendto(probes_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
            sendto(probes_, probe, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    void Run()
    {
        std::vector<int> open;
        for (;;) {
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // What the client still writes on an earlier connection no
            // longer matters.
            for (int old : open)
                close(old);
            open.clear();
            std::vector<uint8_t> input;
            {
                std::lock_guard lock(mutex_);
                if (fresh_)
                    input.swap(input_);
                fresh_ = false;
            }
            for (size_t done = 0; done < input.size();) {
                const ssize_t n = send(fd, input.data() + done, input.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            shutdown(fd, SHUT_WR);
            open.push_back(fd);
        }
    }

    int listener_ = -1;
    int probes_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<uint8_t> answer_;
    std::vector<uint8_t> input_;
    bool fresh_ = false;
    bool freshAnswer_ = false;
};

// The state tree and COM, made once before the inputs.
struct Fixture {
    vogtesting::TempRoots roots{"comwrel-fuzz"};
    vogtesting::ComScope com{std::vector<std::string>{COMWREL_MODULE}};
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The host and the client's configuration for it, made at the first input
// of a process: the replay runs each input in a process forked from the one
// that made the fixture, and threads do not survive a fork.
struct Served {
    Host host;
    std::string config;

    Served()
    {
        // Short waits: an input that stops answering ends within a second.
        config = vogtesting::WriteClientConfig(Shared().roots.File("client.ini"), host.Port(), {1, 1, 1, 1});
#ifdef WRELMASK_LIBRARY
        // With the masking plug-in, the answer to its offer decides whether
        // the packets that follow come masked.
        std::ofstream(config, std::ios::app) << "[WRELClient_plugins]\nmask=" WRELMASK_LIBRARY ",Initialise\n";
#endif
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few packets' worth: what a socket's buffer holds without a reader.
    if (size > 16384)
        return 0;
    static Served f;
    f.host.Serve(data, size);
    CComPtr<IWrel> wrel;
    if (FAILED(wrel.CoCreateInstance(CLSID_Wrel)))
        std::abort();
    wrel->put_ConfigFile(CComBSTR(f.config.c_str()));
    if (SUCCEEDED(wrel->Login(CComBSTR("trader"), CComBSTR("secret")))) {
        LONG hint = 0;
        wrel->get_LoginHint(&hint);
        CComPtr<IWrelTarget> target;
        CComObject<Sink>* sink = nullptr;
        if (SUCCEEDED(wrel->NewTarget(&target)) && SUCCEEDED(CComObject<Sink>::CreateInstance(&sink))) {
            CComPtr<IUnknown> held(sink->GetUnknown());
            DWORD cookie = 0;
            AtlAdvise(target, held, IID_IWrelTargetEvents, &cookie);
            SAFEARRAY* message = SafeArrayCreateVector(VT_UI1, 0, 4);
            target->SendMsg(5, &message, VARIANT_TRUE);
            SafeArrayDestroy(message);
            AtlUnadvise(target, IID_IWrelTargetEvents, cookie);
        }
        target.Release();
        wrel->Logout();
    }
    return 0;
}
