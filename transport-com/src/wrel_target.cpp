/*
 * Connects one target to its connection and its event sinks. Attach supplies the parent and the
 * id; SendMsg stamps that id on each request, and the connection uses it to route replies to
 * FireReceive. FinalRelease undoes the link.
 */
#include "wrel_target.h"

#include <algorithm>
#include <climits>

#include "wrel_object.h"

void CWrelTarget::Attach(CWrel* parent, uint32_t id)
{
    parent_ = parent;
    id_ = id;
}

void CWrelTarget::FinalRelease()
{
    // No parent means that NewTarget failed before Attach, so there is nothing to undo.
    if (!parent_)
        return;
    CWrel* parent = parent_;
    parent_ = nullptr;
    // Must precede Release, which may destroy the parent along with its list.
    parent->RemoveTarget(this);
    parent->GetUnknown()->Release();
}

void CWrelTarget::FirePoll()
{
    ForEachSink<IWrelTargetEvents>([](IWrelTargetEvents* sink) { sink->OnPoll(); });
}

void CWrelTarget::FireReceive(int msgType, BYTE* bytes, int length)
{
    SAFEARRAY array{};
    array.cDims = 1;
    array.fFeatures = FADF_FIXEDSIZE;
    array.cbElements = 1;
    array.cLocks = 1; // no sink may destroy or resize it
    array.pvData = bytes;
    array.rgsabound[0] = SAFEARRAYBOUND{static_cast<ULONG>(std::max(length, 0)), 0};
    ForEachSink<IWrelTargetEvents>([&](IWrelTargetEvents* sink) {
        // Each sink gets its own pointer, so one that changes it does not affect the next.
        SAFEARRAY* data = &array;
        sink->OnReceive(msgType, &data);
    });
}

HRESULT CWrelTarget::get_Parent(IWrel** pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = parent_;
    if (parent_)
        parent_->GetUnknown()->AddRef();
    return S_OK;
}

HRESULT CWrelTarget::SendMsg(LONG msgType, SAFEARRAY** msgData, VARIANT_BOOL bBlocking)
{
    if (!parent_)
        return E_UNEXPECTED;
    comwrel::WrelRequest record;
    record.msgType = msgType;
    if (msgData && *msgData && (*msgData)->cDims > 0) {
        const SAFEARRAY& array = **msgData;
        record.data = static_cast<const BYTE*>(array.pvData);
        // Capped because a ULONG count above INT_MAX would not fit the int length.
        record.length = static_cast<int>(std::min<ULONG>(array.rgsabound[array.cDims - 1].cElements, INT_MAX));
    }
    record.callerValue = id_;
    if (!parent_->Send(record, bBlocking != VARIANT_FALSE))
        return Error(record.text);
    return S_OK;
}
