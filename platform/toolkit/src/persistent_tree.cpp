/*
 * Holds a tree of named nodes in memory, with typed entries on each node, and hands it to a
 * strategy to be saved or loaded. A node owns its children and points back to its parent, which is
 * how a path is built from the bottom up. The setters go through one find-or-add step, and the
 * getters with a default rest on the Read methods, whose status is 0 for success and 1 for an
 * entry that is missing or of another type. Names are matched without regard to ASCII case.
 */
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>

#include "names.h"

#include <algorithm>
#include <cstring>

SECPersistentTreeNode::SECPersistentTreeNode(LPCSTR name) : m_name(name) {}

SECPersistentTreeNode::~SECPersistentTreeNode() = default;

// Recurses up to the top node, whose path is its bare name: a node C under B under A gives A\B\C.
// The registry strategy appends this path to its base key.
CString SECPersistentTreeNode::GetNodePath() const
{
    if (!m_parent)
        return m_name;
    return m_parent->GetNodePath() + "\\" + m_name;
}

SECPersistentTreeNode* SECPersistentTreeNode::GetChildNode(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

SECPersistentTreeNode* SECPersistentTreeNode::FindChildNode(LPCSTR name) const
{
    std::string_view wanted = name ? name : "";
    for (const auto& child : m_children)
        if (toolkit::SameName(child->m_name.str(), wanted))
            return child.get();
    return nullptr;
}

// Does not look for an existing child of that name, so duplicates can arise; FindChildNode then
// returns the first. The returned pointer stays owned by this node.
SECPersistentTreeNode* SECPersistentTreeNode::AddChild(LPCSTR name)
{
    auto child = std::make_unique<SECPersistentTreeNode>(name);
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

const SECPTNEntry* SECPersistentTreeNode::FindEntry(LPCSTR name) const
{
    std::string_view wanted = name ? name : "";
    for (const SECPTNEntry& entry : m_entries)
        if (toolkit::SameName(entry.name.str(), wanted))
            return &entry;
    return nullptr;
}

// The reference points into the entry vector and holds until an entry is added or removed. A new
// entry starts as integer 0, and the caller then sets type, integer and bytes together, so that
// nothing of an earlier type remains.
SECPTNEntry& SECPersistentTreeNode::EntryFor(LPCSTR name)
{
    // The cast is sound because this method is not const, so the entry found is a modifiable
    // member.
    if (const SECPTNEntry* found = FindEntry(name))
        return const_cast<SECPTNEntry&>(*found);
    m_entries.push_back(SECPTNEntry{CString(name), SECPTNEntry::Integer, 0, {}});
    return m_entries.back();
}

void SECPersistentTreeNode::SetIntValue(LPCSTR name, LONG value)
{
    SECPTNEntry& entry = EntryFor(name);
    entry.type = SECPTNEntry::Integer;
    entry.integer = value;
    entry.bytes.clear();
}

void SECPersistentTreeNode::SetStringValue(LPCSTR name, LPCSTR value)
{
    SECPTNEntry& entry = EntryFor(name);
    entry.type = SECPTNEntry::String;
    entry.integer = 0;
    entry.bytes = value ? value : "";
}

void SECPersistentTreeNode::SetRawValue(LPCSTR name, const void* data, DWORD size)
{
    SECPTNEntry& entry = EntryFor(name);
    entry.type = SECPTNEntry::Raw;
    entry.integer = 0;
    // Null data stores an empty entry whatever size says.
    entry.bytes.assign(static_cast<const char*>(data), data ? size : 0);
}

BOOL SECPersistentTreeNode::RemoveValue(LPCSTR name)
{
    const SECPTNEntry* found = FindEntry(name);
    if (!found)
        return FALSE;
    // FindEntry returns an address inside the vector's storage, so the distance from data() is the
    // index to erase.
    m_entries.erase(m_entries.begin() + (found - m_entries.data()));
    return TRUE;
}

LONG SECPersistentTreeNode::GetIntValue(LPCSTR name, LONG defaultValue) const
{
    int status = 0;
    LONG value = ReadIntValue(name, status);
    return status == 0 ? value : defaultValue;
}

// An integer entry other than 0 counts as TRUE; a text such as "1" is of another type and gives
// the default.
BOOL SECPersistentTreeNode::GetBoolValue(LPCSTR name, BOOL defaultValue) const
{
    int status = 0;
    BOOL value = ReadBoolValue(name, status);
    return status == 0 ? value : defaultValue;
}

CString SECPersistentTreeNode::GetStringValue(LPCSTR name, LPCSTR defaultValue) const
{
    int status = 0;
    CString value = ReadStringValue(name, status);
    return status == 0 ? value : CString(defaultValue);
}

LONG SECPersistentTreeNode::ReadIntValue(LPCSTR name, int& status) const
{
    const SECPTNEntry* entry = FindEntry(name);
    status = entry && entry->type == SECPTNEntry::Integer ? 0 : 1;
    return status == 0 ? entry->integer : 0;
}

BOOL SECPersistentTreeNode::ReadBoolValue(LPCSTR name, int& status) const
{
    return ReadIntValue(name, status) != 0 ? TRUE : FALSE;
}

CString SECPersistentTreeNode::ReadStringValue(LPCSTR name, int& status) const
{
    const SECPTNEntry* entry = FindEntry(name);
    status = entry && entry->type == SECPTNEntry::String ? 0 : 1;
    return status == 0 ? CString(entry->bytes) : CString();
}

BYTE* SECPersistentTreeNode::ReadRawValue(LPCSTR name, DWORD& size, int& status) const
{
    const SECPTNEntry* entry = FindEntry(name);
    size = 0;
    status = entry && entry->type == SECPTNEntry::Raw ? 0 : 1;
    // On failure the caller gets null with size 0 and has nothing to free.
    if (status != 0)
        return nullptr;
    // The caller frees the copy with delete[], as the code written for the
    // tree does; one byte at least, so that an empty entry is still a buffer.
    auto* copy = new BYTE[std::max<size_t>(entry->bytes.size(), 1)];
    std::memcpy(copy, entry->bytes.data(), entry->bytes.size());
    size = static_cast<DWORD>(entry->bytes.size());
    return copy;
}

// Succeeds on an exact size match: a 12-byte entry read into a 16-byte structure fails and leaves
// out untouched. A null out is accepted just for a size of 0 and an empty entry.
BOOL SECPersistentTreeNode::ReadRawValue(LPCSTR name, void* out, DWORD size) const
{
    const SECPTNEntry* entry = FindEntry(name);
    if (!entry || entry->type != SECPTNEntry::Raw || entry->bytes.size() != size || (!out && size))
        return FALSE;
    if (size)
        std::memcpy(out, entry->bytes.data(), size);
    return TRUE;
}

BOOL SECPersistentTreeNode::Save(SECPTNStrategy& strategy) { return strategy.WriteTree(this); }

BOOL SECPersistentTreeNode::Load(SECPTNStrategy& strategy) { return strategy.ReadTree(this); }

// Replaces this node's entries and children and leaves other empty; name and parent stay as they
// are. The strategies use it to swap a whole tree in or back out. other must be a different node,
// since its lists are cleared after the move.
void SECPersistentTreeNode::TakeContentOf(SECPersistentTreeNode& other)
{
    m_entries = std::move(other.m_entries);
    other.m_entries.clear();
    m_children = std::move(other.m_children);
    other.m_children.clear();
    // The children still point to their old parent, which may soon be destroyed, and GetNodePath
    // climbs through that pointer.
    for (auto& child : m_children)
        child->m_parent = this;
}

SECPTNFactory::SECPTNFactory() = default;

SECPTNFactory::~SECPTNFactory() = default;

// With a parent, the new node belongs to the parent and outlives the factory; without one, the
// factory owns it and destroys it with itself. That is why the strategies can use a short-lived
// local factory while they read.
SECPersistentTreeNode* SECPTNFactory::CreateNode(LPCSTR name, SECPersistentTreeNode* parent)
{
    if (parent)
        return parent->AddChild(name);
    m_roots.push_back(std::make_unique<SECPersistentTreeNode>(name));
    return m_roots.back().get();
}
