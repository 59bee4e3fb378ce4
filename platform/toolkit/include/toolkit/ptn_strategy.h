// Where a persistent tree is stored. A strategy writes a node with everything
// below it, replacing what was stored for that node before, as one step that
// is on disk whole or not at all; it reads back what was stored in place of
// the node's entries and children, and a read that fails leaves the node as
// it was. Failures set the thread's last error.
#pragma once

#include <mfc/collections.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/toolkit_export.h>
#include <win32/registry.h>

// Bounds of a tree read from storage, so that damaged or hostile content
// cannot exhaust the process.
constexpr int kPTNMaxDepth = 64;
constexpr int kPTNMaxNodes = 100000;

class TOOLKIT_API SECPTNStrategy {
public:
    virtual ~SECPTNStrategy();
    virtual BOOL WriteTree(SECPersistentTreeNode* node) = 0;
    virtual BOOL ReadTree(SECPersistentTreeNode* node) = 0;
};

// A tree in the registry: node N is the key "<key>\<path of N>" under the
// root (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE); its children are subkeys,
// its entries values (integers REG_DWORD, texts REG_SZ, bytes REG_BINARY).
// Names go into the path verbatim, so a node name holding "\" makes nested
// keys; value names are kept verbatim whatever they hold. Children come
// back in the registry's enumeration order (by name).
class TOOLKIT_API SECPTNStrategyRegistry : public SECPTNStrategy {
public:
    SECPTNStrategyRegistry(LPCSTR key, HKEY root);
    ~SECPTNStrategyRegistry() override;

    // One registry batch: the node's key is emptied and written afresh.
    BOOL WriteTree(SECPersistentTreeNode* node) override;
    // Opens keys for reading only and never creates one; FALSE when the
    // node's key is absent.
    BOOL ReadTree(SECPersistentTreeNode* node) override;

    // The node's key path below the root: the strategy's key, "\", the node's path.
    CString GetNodeKey(const SECPersistentTreeNode* node) const;

    // The text form of a stored value in ReadNode's value list: "dword:<signed
    // decimal>", "sz:<text>" or "hex:<two hex digits per byte>"; FALSE for a
    // value of any other type or of a malformed size.
    static BOOL ValueText(DWORD type, const BYTE* data, DWORD size, CString& text);

protected:
    // Reads one node's key: the names of its subkeys in enumeration order,
    // and the name and text form (ValueText) of each of its values; FALSE
    // when the key cannot be opened for reading.
    virtual BOOL ReadNode(SECPersistentTreeNode* node, CStringList& childNames, CStringList& valueNames,
                          CStringList& values);
    // ReadNode's lists from a key the caller opened.
    static BOOL ReadOpenKey(HKEY key, CStringList& childNames, CStringList& valueNames, CStringList& values);

    HKEY GetRoot() const { return m_root; }

private:
    BOOL ReadBelow(SECPersistentTreeNode* node, int depth, int& nodes);

    CString m_key;
    HKEY m_root;
};

// A tree in one file of its own (the workspace manager's file mode), with the
// same content as the registry form; rewritten whole through a temporary
// file renamed into place.
class TOOLKIT_API SECPTNStrategyFile : public SECPTNStrategy {
public:
    explicit SECPTNStrategyFile(LPCSTR path);
    ~SECPTNStrategyFile() override;

    BOOL WriteTree(SECPersistentTreeNode* node) override;
    // FALSE when the file is absent, unreadable or damaged.
    BOOL ReadTree(SECPersistentTreeNode* node) override;

    const CString& GetPath() const { return m_path; }

private:
    CString m_path;
};
