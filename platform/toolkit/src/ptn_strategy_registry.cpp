/*
 * Stores a tree in the registry, a key for each node and a value for each entry, below a base key
 * under a given root. Writing empties the node's key and fills it again inside one batch, which is
 * committed after the last key is closed. Reading goes key by key: the values come out as parallel
 * lists of names and texts, the texts become entries, and the child names become nodes that are
 * read in turn. Failures are reported as FALSE with the code in the last error.
 */
#include <toolkit/ptn_strategy.h>

#include "ptn_entry_text.h"

#include <win32/error.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An open key, closed when the scope ends.
class Key {
public:
    Key() = default;
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // For a Key that holds nothing yet: a handle already in it would be overwritten without being
    // closed.
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }
    // Closes early so that the caller sees the result, which the destructor drops. Clearing m_key
    // keeps the destructor from closing the handle a second time.
    LONG Close()
    {
        LONG rc = m_key ? RegCloseKey(m_key) : ERROR_SUCCESS;
        m_key = nullptr;
        return rc;
    }

private:
    HKEY m_key = nullptr;
};

BOOL Fail(LONG code)
{
    SetLastError(static_cast<DWORD>(code));
    return FALSE;
}

// A child name that would not make a key of its own (empty, or nothing but
// separators) would write the child's entries into its parent's key.
bool MakesAKey(const CString& name)
{
    for (char c : name.str())
        if (c != '\\')
            return true;
    return false;
}

LONG WriteEntries(HKEY key, const SECPersistentTreeNode& node)
{
    for (const SECPTNEntry& entry : node.GetEntries()) {
        LONG rc = ERROR_SUCCESS;
        switch (entry.type) {
        case SECPTNEntry::Integer: {
            auto raw = static_cast<uint32_t>(entry.integer);
            // The low byte goes first whatever the machine's own order: 258 is stored as 02 01 00
            // 00.
            BYTE bytes[4] = {static_cast<BYTE>(raw), static_cast<BYTE>(raw >> 8), static_cast<BYTE>(raw >> 16),
                             static_cast<BYTE>(raw >> 24)};
            rc = RegSetValueEx(key, entry.name, 0, REG_DWORD, bytes, 4);
            break;
        }
        case SECPTNEntry::String:
            rc = RegSetValueEx(key, entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.bytes.c_str()),
                               static_cast<DWORD>(entry.bytes.size() + 1));
            break;
        case SECPTNEntry::Raw:
            rc = RegSetValueEx(key, entry.name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(entry.bytes.data()),
                               static_cast<DWORD>(entry.bytes.size()));
            break;
        }
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    return ERROR_SUCCESS;
}

// Writes a node's entries, then its children depth first, and stops at the first error. What is
// already written by then stays uncommitted, because WriteTree returns before its Commit.
LONG WriteBelow(HKEY key, const SECPersistentTreeNode& node)
{
    LONG rc = WriteEntries(key, node);
    for (int i = 0; rc == ERROR_SUCCESS && i < node.GetChildCount(); ++i) {
        const SECPersistentTreeNode& child = *node.GetChildNode(i);
        if (!MakesAKey(child.GetNodeName()))
            return ERROR_INVALID_PARAMETER;
        Key sub;
        rc = RegCreateKeyEx(key, child.GetNodeName(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.Out(), nullptr);
        if (rc == ERROR_SUCCESS)
            rc = WriteBelow(sub.Get(), child);
        // Closed by hand so that a failed close ends the write like any other error; after an
        // earlier error the destructor closes the key.
        if (rc == ERROR_SUCCESS)
            rc = sub.Close();
    }
    return rc;
}

} // namespace

SECPTNStrategyRegistry::SECPTNStrategyRegistry(LPCSTR key, HKEY root) : m_key(key), m_root(root) {}

SECPTNStrategyRegistry::~SECPTNStrategyRegistry() = default;

// Puts one separator between base key and node path: base "Software\App" or "Software\App\" with
// node "Tree" gives "Software\App\Tree". An empty base gives the node path alone.
CString SECPTNStrategyRegistry::GetNodeKey(const SECPersistentTreeNode* node) const
{
    CString path = m_key;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\')
        path += '\\';
    return path + node->GetNodePath();
}

BOOL SECPTNStrategyRegistry::WriteTree(SECPersistentTreeNode* node)
{
    // The node's own name is checked here, as WriteBelow checks just the children. A name that
    // makes no key would let the deletion below empty the key above it.
    if (!node || !MakesAKey(node->GetNodeName()))
        return Fail(ERROR_INVALID_PARAMETER);
    // The old content goes and the new comes in one rewrite of the hive, so
    // that a crash leaves one tree or the other, never a mix.
    win32::RegistryBatch batch;
    Key key;
    LONG rc = RegCreateKeyEx(m_root, GetNodeKey(node), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
    // With a null subkey the call deletes the values and subkeys but keeps the key itself, so the
    // open handle can be written to next.
    if (rc == ERROR_SUCCESS)
        rc = RegDeleteTree(key.Get(), nullptr);
    if (rc == ERROR_SUCCESS)
        rc = WriteBelow(key.Get(), *node);
    // The top key is closed before the commit, and a failed close prevents it.
    if (rc == ERROR_SUCCESS)
        rc = key.Close();
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    rc = batch.Commit();
    return rc == ERROR_SUCCESS ? TRUE : Fail(rc);
}

BOOL SECPTNStrategyRegistry::ReadTree(SECPersistentTreeNode* node)
{
    if (!node)
        return Fail(ERROR_INVALID_PARAMETER);
    // The old content is parked in a local node, so the read starts from an empty one. It fills
    // the real node rather than a copy because GetNodeKey needs the node's place under its
    // parents. On failure the old content replaces whatever was read so far.
    SECPersistentTreeNode before(node->GetNodeName());
    before.TakeContentOf(*node);
    int nodes = 0;
    if (!ReadBelow(node, 0, nodes)) {
        node->TakeContentOf(before);
        return FALSE;
    }
    return TRUE;
}

// The count is passed by reference and so covers the whole tree, while depth follows one branch.
// The top is at depth 0, so a node at depth kPTNMaxDepth is still read and one below it fails the
// load.
BOOL SECPTNStrategyRegistry::ReadBelow(SECPersistentTreeNode* node, int depth, int& nodes)
{
    if (depth > kPTNMaxDepth || ++nodes > kPTNMaxNodes)
        return Fail(ERROR_BADDB);
    CStringList childNames, valueNames, values;
    if (!ReadNode(node, childNames, valueNames, values))
        return FALSE;
    POSITION name = valueNames.GetHeadPosition(), value = values.GetHeadPosition();
    // The two lists run in step, name by name with its text. A text that SetEntryFromText refuses
    // is skipped, and the rest of the node still loads.
    while (name && value) {
        const CString& entryName = valueNames.GetNext(name);
        toolkit::SetEntryFromText(*node, entryName, values.GetNext(value));
    }
    SECPTNFactory factory;
    for (POSITION child = childNames.GetHeadPosition(); child;)
        if (!ReadBelow(factory.CreateNode(childNames.GetNext(child), node), depth + 1, nodes))
            return FALSE;
    return TRUE;
}

BOOL SECPTNStrategyRegistry::ReadNode(SECPersistentTreeNode* node, CStringList& childNames, CStringList& valueNames,
                                      CStringList& values)
{
    Key key;
    LONG rc = RegOpenKeyEx(m_root, GetNodeKey(node), 0, KEY_READ, key.Out());
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    return ReadOpenKey(key.Get(), childNames, valueNames, values);
}

BOOL SECPTNStrategyRegistry::ReadOpenKey(HKEY key, CStringList& childNames, CStringList& valueNames,
                                         CStringList& values)
{
    childNames.RemoveAll();
    valueNames.RemoveAll();
    values.RemoveAll();
    DWORD maxName = 0, maxData = 0;
    LONG rc = RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData,
                              nullptr, nullptr);
    if (rc != ERROR_SUCCESS)
        return Fail(rc);
    // maxName is the longest value name without its terminator, hence the 1 added. The same buffer
    // takes subkey names, which the query did not measure; the floor of 255 is the registry's
    // limit for those.
    std::vector<char> nameBuffer(std::max<DWORD>(maxName, 255) + 1);
    for (DWORD index = 0;; ++index) {
        // Reset on each round, because the call replaces the buffer size with the length of the
        // name it returned.
        DWORD chars = static_cast<DWORD>(nameBuffer.size());
        rc = RegEnumKeyEx(key, index, nameBuffer.data(), &chars, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        childNames.AddTail(CString(nameBuffer.data(), static_cast<int>(chars)));
    }
    // At least one byte, so that data() is a real buffer even when the values are all empty.
    std::vector<BYTE> data(std::max<DWORD>(maxData, 1));
    for (DWORD index = 0;; ++index) {
        DWORD chars = static_cast<DWORD>(nameBuffer.size()), size = static_cast<DWORD>(data.size()), type = 0;
        rc = RegEnumValue(key, index, nameBuffer.data(), &chars, nullptr, &type, data.data(), &size);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        // A value that has outgrown the measured sizes since the query also ends here, and the
        // read fails instead of returning cut data.
        if (rc != ERROR_SUCCESS)
            return Fail(rc);
        CString text;
        // Name and text are added together or not at all, which keeps the lists in step for
        // ReadBelow.
        if (ValueText(type, data.data(), size, text)) {
            valueNames.AddTail(CString(nameBuffer.data(), static_cast<int>(chars)));
            values.AddTail(text);
        }
    }
    return TRUE;
}
