/*
 * Keeps the CNonViewLoadSave objects in a linked list through their own m_pNext, from construction
 * to destruction. The Do methods pass one save or load call along that list, newest object first,
 * and stop at the first that answers FALSE.
 */
#include <mxe/saveload.h>

namespace {

// The newest registered object; the list belongs to the user-interface
// thread, as every window does.
CNonViewLoadSave* gHead = nullptr;

} // namespace

CSaveLoad::~CSaveLoad() = default;

CNonViewLoadSave::CNonViewLoadSave() : m_pNext(gHead) { gHead = this; }

CNonViewLoadSave::~CNonViewLoadSave()
{
    // Walking the links instead of the objects lets one assignment remove the head as well as a
    // later entry.
    for (CNonViewLoadSave** link = &gHead; *link; link = &(*link)->m_pNext)
        if (*link == this) {
            *link = m_pNext;
            return;
        }
}

template <class Call> BOOL CNonViewLoadSave::EachUntilOneFails(Call call)
{
    // The next pointer is read after the call, so an object must not destroy itself inside it. An
    // empty list answers TRUE.
    for (CNonViewLoadSave* object = gHead; object; object = object->m_pNext)
        if (!call(*object))
            return FALSE;
    return TRUE;
}

BOOL CNonViewLoadSave::DoSaveDefaultInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory)
{
    return EachUntilOneFails([&](CNonViewLoadSave& object) { return object.SaveDefaultInfo(parent, factory); });
}

BOOL CNonViewLoadSave::DoLoadDefaultInfo(SECPersistentTreeNode* parent)
{
    return EachUntilOneFails([&](CNonViewLoadSave& object) { return object.LoadDefaultInfo(parent); });
}

BOOL CNonViewLoadSave::DoSaveWorkspaceInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory)
{
    return EachUntilOneFails([&](CNonViewLoadSave& object) { return object.SaveWorkspaceInfo(parent, factory); });
}

BOOL CNonViewLoadSave::DoLoadWorkspaceInfo(SECPersistentTreeNode* parent)
{
    return EachUntilOneFails([&](CNonViewLoadSave& object) { return object.LoadWorkspaceInfo(parent); });
}
