// The persistent tree: named nodes with ordered children and typed entries,
// which the grid library and the framework fill with their saved state and
// which a strategy (ptn_strategy.h) writes to and reads from storage.
//
// Names compare without regard to ASCII case, as the registry's do, and keep
// the case they were first written with. Booleans are integer entries (0 or 1).
// An entry is read only as the type it was written as: a text asked for as an
// integer is "not read".
#pragma once

#include <mfc/cstring.h>
#include <toolkit/toolkit_export.h>
#include <win32/types.h>

#include <memory>
#include <string>
#include <vector>

class SECPTNStrategy;

// One typed entry of a node.
struct SECPTNEntry {
    enum Type { Integer, String, Raw };
    CString name;
    Type type = Integer;
    LONG integer = 0;
    std::string bytes; // the text of a String, the bytes of a Raw
};

class TOOLKIT_API SECPersistentTreeNode {
public:
    // A root node; children are made by SECPTNFactory and owned by their parent.
    explicit SECPersistentTreeNode(LPCSTR name);
    virtual ~SECPersistentTreeNode();
    SECPersistentTreeNode(const SECPersistentTreeNode&) = delete;
    SECPersistentTreeNode& operator=(const SECPersistentTreeNode&) = delete;

    const CString& GetNodeName() const { return m_name; }
    SECPersistentTreeNode* GetParentNode() const { return m_parent; }
    // The names from the top of the tree down to this node, joined by "\".
    CString GetNodePath() const;

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Null when index is out of range.
    SECPersistentTreeNode* GetChildNode(int index) const;
    // The first child of that name; null when there is none.
    SECPersistentTreeNode* FindChildNode(LPCSTR name) const;

    // Setters replace an entry of the same name, whatever its type, in place.
    void SetIntValue(LPCSTR name, LONG value);
    void SetBoolValue(LPCSTR name, BOOL value) { SetIntValue(name, value ? 1 : 0); }
    void SetStringValue(LPCSTR name, LPCSTR value);
    void SetRawValue(LPCSTR name, const void* data, DWORD size);
    BOOL RemoveValue(LPCSTR name);

    // Reads with a default, answered when the entry is absent or of another type.
    LONG GetIntValue(LPCSTR name, LONG defaultValue) const;
    BOOL GetBoolValue(LPCSTR name, BOOL defaultValue) const;
    CString GetStringValue(LPCSTR name, LPCSTR defaultValue) const;

    // Reads with a status: 0 when the entry was read, non-zero (and a zero or
    // empty result) when it is absent or of another type.
    LONG ReadIntValue(LPCSTR name, int& status) const;
    BOOL ReadBoolValue(LPCSTR name, int& status) const;
    CString ReadStringValue(LPCSTR name, int& status) const;
    // A copy of the bytes in a buffer that the caller frees with delete[];
    // null (size 0, status non-zero) when absent or not raw. An empty entry
    // gives a buffer of one byte and size 0.
    BYTE* ReadRawValue(LPCSTR name, DWORD& size, int& status) const;
    // Copies the entry into out only when it holds exactly size bytes, so
    // that a record of fixed layout is never read short or past its end.
    BOOL ReadRawValue(LPCSTR name, void* out, DWORD size) const;

    // Entries in the order first set.
    const std::vector<SECPTNEntry>& GetEntries() const { return m_entries; }
    const SECPTNEntry* FindEntry(LPCSTR name) const;

    // Writes this node and everything below it through strategy, or reads
    // what strategy holds for it into it; FALSE when that fails.
    BOOL Save(SECPTNStrategy& strategy);
    BOOL Load(SECPTNStrategy& strategy);

    // Takes over other's entries and children (other is left empty); the
    // strategies read into a scratch node so that a failed read changes nothing.
    void TakeContentOf(SECPersistentTreeNode& other);

private:
    friend class SECPTNFactory;
    SECPersistentTreeNode* AddChild(LPCSTR name);
    SECPTNEntry& EntryFor(LPCSTR name);

    CString m_name;
    SECPersistentTreeNode* m_parent = nullptr;
    std::vector<std::unique_ptr<SECPersistentTreeNode>> m_children;
    std::vector<SECPTNEntry> m_entries;
};

// Makes nodes: a child is added as the last child of its parent and lives as
// long as the parent; a root made here lives as long as the factory.
class TOOLKIT_API SECPTNFactory {
public:
    SECPTNFactory();
    ~SECPTNFactory();
    SECPTNFactory(const SECPTNFactory&) = delete;
    SECPTNFactory& operator=(const SECPTNFactory&) = delete;

    // A new node named name under parent, or a new root when parent is null.
    SECPersistentTreeNode* CreateNode(LPCSTR name, SECPersistentTreeNode* parent = nullptr);

private:
    std::vector<std::unique_ptr<SECPersistentTreeNode>> m_roots;
};
