/*
 * Runs one connection on top of its worker: log-on, log-off, sends and settings go down to the
 * worker, and its notifications come back through the nested Worker class. Replies are matched to
 * targets by caller value through targets_, whose slots hold uncounted pointers. Each attached
 * target in turn holds a counted reference to the connection, so the connection outlives its
 * targets. A target must therefore empty its slot before it gives that reference back.
 */
#include "wrel_object.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "wrel_target.h"

namespace {

// The wipe must come before clear, after which size() is 0 and nothing would be overwritten.
// explicit_bzero is not optimised away as a plain memset could be.
void Wipe(std::string& secret)
{
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace

CWrel::CWrel() : worker_(*this) {}

HRESULT CWrel::FinalConstruct() { return worker_.Start() ? S_OK : E_OUTOFMEMORY; }

void CWrel::FinalRelease()
{
    // Logs off and closes the client when one is open.
    worker_.Stop();
    // Attached targets empty their slots before releasing the connection, so only empty slots are
    // left by now.
    targets_.clear();
    user_.Empty();
}

HRESULT CWrel::Login(BSTR userName, BSTR password)
{
    // Cleared first, so that a refused log-on leaves no earlier name in User.
    user_.Empty();
    std::string user = com::BstrToAnsi(userName);
    std::string secret = com::BstrToAnsi(password);
    comwrel::WrelRequest record;
    // record only points into user and secret, so both must outlive Request. The password is wiped
    // straight after it, on success and failure alike.
    record.userName = user.c_str();
    record.password = secret.c_str();
    const bool done = worker_.Request(comwrel::CWrelWorker::kLogOn, &record);
    Wipe(secret);
    if (!done)
        return Error(record.text);
    user_.Attach(SysAllocStringLen(userName, SysStringLen(userName)));
    return S_OK;
}

HRESULT CWrel::Logout()
{
    // The outcome is ignored: Logout reports success even if the request fails.
    worker_.Request(comwrel::CWrelWorker::kLogOff);
    user_.Empty();
    return S_OK;
}

HRESULT CWrel::NewTarget(IWrelTarget** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = nullptr;
    CComObject<CWrelTarget>* made = nullptr;
    if (FAILED(CComObject<CWrelTarget>::CreateInstance(&made)))
        return E_OUTOFMEMORY;
    CComPtr<IWrelTarget> target(made);
    const TargetSlot slot{made, NextTargetId()};
    // Reusing an emptied slot keeps the list no longer than the largest number of targets held at
    // once.
    auto free = std::find_if(targets_.begin(), targets_.end(), [](const TargetSlot& s) { return !s.target; });
    try {
        if (free != targets_.end())
            *free = slot;
        else
            targets_.push_back(slot);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Taken only once the slot is stored: if push_back throws, the target still has no parent, and
    // its FinalRelease gives back no reference that was never taken.
    GetUnknown()->AddRef();
    made->Attach(this, slot.id);
    *pVal = target.Detach();
    return S_OK;
}

HRESULT CWrel::PollNow() { return E_NOTIMPL; }

// An unset user_ is answered with an allocated empty string, so a null *pVal can only mean that
// memory ran out.
HRESULT CWrel::get_User(BSTR* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = user_ ? user_.Copy() : SysAllocString(u"");
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWrel::get_Polling(VARIANT_BOOL* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = worker_.Polling() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CWrel::put_Polling(VARIANT_BOOL newVal)
{
    worker_.SetPolling(newVal != VARIANT_FALSE);
    return S_OK;
}

HRESULT CWrel::get_MinPollPeriod(int* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = minPollPeriod_;
    return S_OK;
}

HRESULT CWrel::put_MinPollPeriod(int newVal)
{
    // Zero is accepted; a negative value changes neither the stored period nor the worker's.
    if (newVal < 0)
        return Error("Invalid MinPollPeriod value");
    minPollPeriod_ = newVal;
    worker_.SetPeriod(newVal);
    return S_OK;
}

HRESULT CWrel::get_MaxPollPeriod(int* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = maxPollPeriod_;
    return S_OK;
}

HRESULT CWrel::put_MaxPollPeriod(int newVal)
{
    if (newVal < 0)
        return Error("Invalid MaxPollPeriod value");
    maxPollPeriod_ = newVal;
    return S_OK;
}

HRESULT CWrel::get_LoginHint(LONG* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = worker_.LoginHint();
    return S_OK;
}

HRESULT CWrel::get_ConfigFile(BSTR* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = com::AllocBstrFromAnsi(worker_.ConfigFile());
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWrel::put_ConfigFile(BSTR newVal)
{
    std::string config = com::BstrToAnsi(newVal);
    if (config.empty())
        config = comwrel::kDefaultConfigFile;
    if (config.size() > comwrel::kConfigLimit)
        config.resize(comwrel::kConfigLimit);
    worker_.SetConfigFile(std::move(config));
    return S_OK;
}

void CWrel::RemoveTarget(const CWrelTarget* target)
{
    // The slot is emptied, not erased: OnPollTick may be walking the list by index, and erasing
    // would make it skip a target.
    for (TargetSlot& slot : targets_)
        if (slot.target == target)
            slot = TargetSlot{};
}

CWrelTarget* CWrel::FindTarget(uint32_t id) const
{
    if (id == 0)
        return nullptr;
    for (const TargetSlot& slot : targets_)
        if (slot.id == id)
            return slot.target;
    return nullptr;
}

// The first id is 1. When the counter wraps past 4294967295, 0 is skipped, and so is any id a
// listed target still has.
uint32_t CWrel::NextTargetId()
{
    // 0 is the caller value of the log-on and log-off messages.
    do
        ++lastTargetId_;
    while (lastTargetId_ == 0 || FindTarget(lastTargetId_));
    return lastTargetId_;
}

void CWrel::Worker::OnPacketDelivered(int count, const comwrel::WrelMessageRecord* records, BYTE* bytes)
{
    // Consecutive records with one caller value form a run. For the values 3, 3, 5, target 3 is
    // looked up once and gets two messages, then 5 is looked up.
    for (int i = 0; i < count;) {
        const uint32_t id = records[i].callerValue;
        // A target released after its request went out is gone from the
        // list: its replies are dropped.
        CWrelTarget* target = owner_.FindTarget(id);
        if (!target) {
            ++i;
            continue;
        }
        // One reference for the target's run of messages. Once it is the
        // last, the target has been let go during the call: given back now,
        // the target leaves the list as it would have after that call, and
        // the rest of its messages are dropped.
        CComPtr<IWrelTarget> held(target);
        do {
            const comwrel::WrelMessageRecord& message = records[i++];
            target->FireReceive(message.msgType, bytes + message.offset, message.length);
        } while (i < count && records[i].callerValue == id && !target->HeldOnlyByDelivery());
    }
}

void CWrel::Worker::OnCriticalError(int code, const char* text)
{
    CComBSTR description(text);
    owner_.ForEachSink<IWrelEvents>([&](IWrelEvents* sink) { sink->OnCriticalError(code, description); });
}

void CWrel::Worker::OnPollTick()
{
    // By index: handlers may release targets or make new ones meanwhile.
    for (std::size_t i = 0; i < owner_.targets_.size(); ++i) {
        CWrelTarget* target = owner_.targets_[i].target;
        if (!target)
            continue;
        // A handler may release the last outside reference; this one keeps the target alive until
        // FirePoll has returned.
        CComPtr<IWrelTarget> held(target);
        target->FirePoll();
    }
}

void CWrel::Worker::Hold() { owner_.GetUnknown()->AddRef(); }

// This may be the last reference, and the worker is a member of the connection, so nothing of
// either may be touched afterwards.
void CWrel::Worker::Unhold() { owner_.GetUnknown()->Release(); }
