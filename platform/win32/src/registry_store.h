// The in-memory tree of one registry hive and its text form.
#pragma once

#include <win32/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win32::reg {

// ASCII case-insensitive ordering and equality of key and value names.
int CompareNames(std::string_view a, std::string_view b);
inline bool SameName(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

struct Value {
    std::string name;
    DWORD type = 0;
    std::string data;
};

struct Node {
    std::string name;
    std::vector<std::unique_ptr<Node>> subkeys; // kept sorted by CompareNames
    std::vector<Value> values; // in the order first set

    Node* FindSubkey(std::string_view subName) const;
    // The subkey, made when missing; created tells whether it was made.
    Node* SubkeyOrNew(std::string_view subName, bool* created = nullptr);
    bool RemoveSubkey(std::string_view subName);

    const Value* FindValue(std::string_view valueName) const;
    void SetValue(std::string_view valueName, DWORD type, std::string data);
    bool RemoveValue(std::string_view valueName);
};

using Path = std::vector<std::string>;

// Splits "a\b\c" into its components, skipping empty ones.
Path SplitPath(std::string_view text);

Node* Find(Node& root, const Path& path);
Node* FindOrCreate(Node& root, const Path& path);

// One change, kept until the hive is written out so that it can be replayed
// onto the file's current content.
struct Change {
    enum Kind { CreateKey, SetValue, DeleteValue, DeleteKey, EmptyKey };
    Kind kind;
    Path path;
    std::string name;
    DWORD type = 0;
    std::string data;
};

void Apply(Node& root, const Change& change);

std::string Serialize(const Node& root);

// Parses a hive file. Lines that cannot be read are skipped and counted in
// badLines, so that one damaged line loses nothing else.
void Parse(std::string_view text, Node& root, int& badLines);

} // namespace win32::reg
