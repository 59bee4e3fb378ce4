/*
 * Keeps a registry hive as a tree of keys and values in memory and converts it to and from a
 * line-based text form. Serialize walks the tree depth first and writes a bracketed path line for
 * a key, followed by its value lines; Parse reads such lines back and attaches each value to the
 * key named by the latest readable header. Apply makes one recorded change on a tree through the
 * same lookup and edit methods that Parse uses. Lookups of subkeys are binary searches, so they
 * rely on the order that SubkeyOrNew maintains on insertion.
 */
#include "registry_store.h"

#include <win32/registry.h>

#include <algorithm>
#include <cstdio>

namespace win32::reg {
namespace {

// Folds to upper case, which decides where the characters between 'Z' and 'a' sort: '_' (95) comes
// after 'b', since 'b' is compared as 66.
unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendHexByte(std::string& out, unsigned char b)
{
    static const char digits[] = "0123456789abcdef";
    out += digits[b >> 4];
    out += digits[b & 15];
}

// Key names cannot hold a backslash, so the path needs no quoting beyond
// keeping control characters and the escape character itself readable.
void AppendKeyComponent(std::string& out, std::string_view name)
{
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        // Escaping '%' itself keeps decoding unambiguous: the name "50%" is written as "50%25". A
        // raw newline would end the header line early, so it becomes "%0a".
        if (c < 0x20 || c == 0x7f || c == '%') {
            out += '%';
            AppendHexByte(out, c);
        } else {
            out += ch;
        }
    }
}

// Decodes one component after the path has been split. On failure, out may hold a partly decoded
// name, so callers must check the result first.
bool ParseKeyComponent(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" has size 3, so i = 0 passes, while "%4" is
        // rejected.
        if (i + 2 >= text.size())
            return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        // A name never holds a backslash: it would split the path.
        if (hi * 16 + lo == '\\')
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The test uses the unsigned copy because a signed char would make bytes from 0x80 up
            // negative and so less than 0x20. Those bytes are written unchanged.
            if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                AppendHexByte(out, c);
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Reads a quoted text at pos; pos ends after the closing quote.
bool ParseQuoted(std::string_view line, size_t& pos, std::string& out)
{
    out.clear();
    if (pos >= line.size() || line[pos] != '"')
        return false;
    for (++pos; pos < line.size(); ++pos) {
        char ch = line[pos];
        if (ch == '"') {
            ++pos;
            return true;
        }
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // The escape takes exactly two digits, so "\x0142" is byte 1 followed by the text
            // "42".
            if (pos + 2 >= line.size())
                return false;
            int hi = HexDigit(line[pos + 1]), lo = HexDigit(line[pos + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

// A text value is written as text when it is one NUL-terminated string.
bool IsPlainString(const std::string& data)
{
    // The first NUL must also be the last byte: "ab" plus NUL has size 3 and its first NUL at 2.
    // Empty data fails the first test, which also keeps back() from being called on it.
    return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1;
}

void AppendValue(std::string& out, const Value& v)
{
    // An unnamed value is a bare '@'. A value really named "@" is written in quotes, so the two
    // stay distinct.
    if (v.name.empty())
        out += '@';
    else
        AppendQuoted(out, v.name);
    out += '=';
    // Text that is unterminated or has an inner NUL falls through to the hex form, which keeps its
    // exact bytes; REG_SZ data "ab" without a NUL becomes "hex(1):61,62".
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && IsPlainString(v.data)) {
        out += v.type == REG_SZ ? "sz:" : "expand:";
        // The final NUL is left out here and put back by ParseValueLine.
        AppendQuoted(out, std::string_view(v.data.data(), v.data.size() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD d = 0;
        // The data is little-endian, so reading starts at the highest byte: 10 00 00 00 gives 0x10
        // and is written as "dword:00000010".
        for (int i = 3; i >= 0; --i)
            d = (d << 8) | static_cast<unsigned char>(v.data[i]);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(d));
        out += buf;
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "hex(%u):", static_cast<unsigned>(v.type));
        out += buf;
        for (size_t i = 0; i < v.data.size(); ++i) {
            if (i)
                out += ',';
            AppendHexByte(out, static_cast<unsigned char>(v.data[i]));
        }
    }
    out += '\n';
}

// Fills v step by step, so a failed parse can leave a name or type behind; Parse passes a fresh
// Value for each line.
bool ParseValueLine(std::string_view line, Value& v)
{
    size_t pos = 0;
    if (line.empty())
        return false;
    if (line[0] == '@') {
        v.name.clear();
        pos = 1;
    } else if (!ParseQuoted(line, pos, v.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    std::string_view rest = line.substr(pos + 1);
    // Drops the prefix from rest only when it matches, so a failed test leaves rest intact for the
    // next one.
    auto starts = [&](std::string_view p) {
        if (rest.substr(0, p.size()) != p)
            return false;
        rest.remove_prefix(p.size());
        return true;
    };
    if (starts("sz:") || starts("expand:")) {
        // The prefix is already gone from rest, so the form is told apart by its first letter in
        // the original line.
        v.type = line[pos + 1] == 's' ? REG_SZ : REG_EXPAND_SZ;
        size_t qpos = 0;
        std::string text;
        // Anything after the closing quote makes the whole line invalid.
        if (!ParseQuoted(rest, qpos, text) || qpos != rest.size())
            return false;
        v.data = text;
        v.data += '\0';
        return true;
    }
    if (starts("dword:")) {
        // Exactly eight digits fill 32 bits, so the sum below cannot overflow.
        if (rest.size() != 8)
            return false;
        DWORD d = 0;
        for (char c : rest) {
            int h = HexDigit(c);
            if (h < 0)
                return false;
            d = d * 16 + static_cast<DWORD>(h);
        }
        v.type = REG_DWORD;
        v.data.assign(4, '\0');
        for (int i = 0; i < 4; ++i)
            v.data[i] = static_cast<char>((d >> (8 * i)) & 0xff);
        return true;
    }
    if (starts("hex(")) {
        size_t close = rest.find("):");
        if (close == std::string_view::npos || close == 0 || close > 10)
            return false;
        unsigned long type = 0;
        for (char c : rest.substr(0, close)) {
            if (c < '0' || c > '9')
                return false;
            type = type * 10 + static_cast<unsigned long>(c - '0');
        }
        if (type > 0xffffffffUL)
            return false;
        rest.remove_prefix(close + 2);
        v.type = static_cast<DWORD>(type);
        v.data.clear();
        // Reads digit pairs separated by single commas. An empty list is valid and gives empty
        // data; a trailing comma, as in "01,", is rejected.
        for (size_t i = 0; i < rest.size();) {
            if (i + 2 > rest.size())
                return false;
            int hi = HexDigit(rest[i]), lo = HexDigit(rest[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            v.data += static_cast<char>(hi * 16 + lo);
            i += 2;
            if (i < rest.size()) {
                if (rest[i] != ',' || i + 1 == rest.size())
                    return false;
                ++i;
            }
        }
        return true;
    }
    return false;
}

// pathText is one buffer shared by the whole recursion: each level appends its component and cuts
// it off again afterwards. Values must be written before subkeys, because a value line belongs to
// the header above it.
void SerializeNode(const Node& node, std::string& pathText, std::string& out, bool isRoot)
{
    // Each key below the root gets a header even without values, so that empty keys survive a
    // reload. The root appears only when it has values, as "[]", which Parse resolves to an empty
    // path and so to the root.
    if (!isRoot || !node.values.empty()) {
        out += '[';
        out += pathText;
        out += "]\n";
        for (const Value& v : node.values)
            AppendValue(out, v);
    }
    for (const auto& sub : node.subkeys) {
        size_t keep = pathText.size();
        if (!isRoot)
            pathText += '\\';
        AppendKeyComponent(pathText, sub->name);
        SerializeNode(*sub, pathText, out, false);
        pathText.resize(keep);
    }
}

} // namespace

int CompareNames(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

Node* Node::FindSubkey(std::string_view subName) const
{
    auto it = std::lower_bound(
        subkeys.begin(), subkeys.end(), subName,
        [](const std::unique_ptr<Node>& n, std::string_view s) { return CompareNames(n->name, s) < 0; });
    // lower_bound gives the first name not less than subName, which may be a different name, so
    // equality is still checked.
    return it != subkeys.end() && SameName((*it)->name, subName) ? it->get() : nullptr;
}

Node* Node::SubkeyOrNew(std::string_view subName, bool* created)
{
    auto it = std::lower_bound(
        subkeys.begin(), subkeys.end(), subName,
        [](const std::unique_ptr<Node>& n, std::string_view s) { return CompareNames(n->name, s) < 0; });
    if (created)
        *created = false;
    if (it != subkeys.end() && SameName((*it)->name, subName))
        return it->get();
    auto node = std::make_unique<Node>();
    node->name = std::string(subName);
    if (created)
        *created = true;
    // Inserting at the search position keeps subkeys sorted. The nodes are held by unique_ptr, so
    // pointers to them stay valid when the vector grows or shifts.
    return subkeys.insert(it, std::move(node))->get();
}

bool Node::RemoveSubkey(std::string_view subName)
{
    auto it = std::find_if(subkeys.begin(), subkeys.end(), [&](const auto& n) { return SameName(n->name, subName); });
    if (it == subkeys.end())
        return false;
    // Destroys the node with its whole subtree; pointers into it dangle from here on.
    subkeys.erase(it);
    return true;
}

// The result points into the values vector, so adding or removing a value can invalidate it.
const Value* Node::FindValue(std::string_view valueName) const
{
    for (const Value& v : values)
        if (SameName(v.name, valueName))
            return &v;
    return nullptr;
}

void Node::SetValue(std::string_view valueName, DWORD type, std::string data)
{
    // A match under different case keeps its stored spelling and position; only type and data are
    // replaced.
    for (Value& v : values) {
        if (SameName(v.name, valueName)) {
            v.type = type;
            v.data = std::move(data);
            return;
        }
    }
    values.push_back(Value{std::string(valueName), type, std::move(data)});
}

bool Node::RemoveValue(std::string_view valueName)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return SameName(v.name, valueName); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

Path SplitPath(std::string_view text)
{
    Path path;
    size_t start = 0;
    // With no separator left, end is text.size() and start moves past it, which ends the loop.
    // Empty text yields an empty path, which Find and FindOrCreate resolve to the root.
    while (start <= text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            path.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return path;
}

Node* Find(Node& root, const Path& path)
{
    Node* node = &root;
    for (const std::string& part : path) {
        node = node->FindSubkey(part);
        if (!node)
            return nullptr;
    }
    return node;
}

Node* FindOrCreate(Node& root, const Path& path)
{
    Node* node = &root;
    for (const std::string& part : path)
        node = node->SubkeyOrNew(part);
    return node;
}

// Deletions and EmptyKey use Find, so a missing target is ignored rather than created, whereas
// SetValue creates the missing keys on its path.
void Apply(Node& root, const Change& change)
{
    switch (change.kind) {
    case Change::CreateKey: FindOrCreate(root, change.path); break;
    case Change::SetValue: FindOrCreate(root, change.path)->SetValue(change.name, change.type, change.data); break;
    case Change::DeleteValue:
        if (Node* node = Find(root, change.path))
            node->RemoveValue(change.name);
        break;
    case Change::DeleteKey:
        // The root has no parent to be removed from, and end() - 1 below needs a non-empty path.
        if (change.path.empty())
            break;
        {
            Path parentPath(change.path.begin(), change.path.end() - 1);
            if (Node* parent = Find(root, parentPath))
                parent->RemoveSubkey(change.path.back());
        }
        break;
    case Change::EmptyKey:
        if (Node* node = Find(root, change.path)) {
            // The node itself stays in its parent, so pointers to it remain valid, unlike those to
            // its subkeys.
            node->subkeys.clear();
            node->values.clear();
        }
        break;
    }
}

std::string Serialize(const Node& root)
{
    // The leading ';' makes Parse skip this line.
    std::string out = "; registry hive, written whole on every change\n";
    std::string pathText;
    SerializeNode(root, pathText, out, true);
    return out;
}

// Adds to whatever root already holds instead of clearing it; a value that is set again takes the
// later data.
void Parse(std::string_view text, Node& root, int& badLines)
{
    badLines = 0;
    Node* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // Searching from the end allows ']' inside a name: "[a]b]" names the key "a]b".
            size_t close = line.rfind(']');
            if (close == std::string_view::npos || close + 1 != line.size()) {
                ++badLines;
                // Without this reset, the values under a damaged header would land in the previous
                // key. Instead they count as bad lines until a readable header follows.
                current = nullptr;
                continue;
            }
            Path path;
            bool ok = true;
            for (const std::string& raw : SplitPath(line.substr(1, close - 1))) {
                std::string part;
                if (!ParseKeyComponent(raw, part) || part.empty()) {
                    ok = false;
                    break;
                }
                path.push_back(std::move(part));
            }
            if (!ok) {
                ++badLines;
                current = nullptr;
                continue;
            }
            current = FindOrCreate(root, path);
            continue;
        }
        Value v;
        if (!current || !ParseValueLine(line, v)) {
            ++badLines;
            continue;
        }
        current->SetValue(v.name, v.type, std::move(v.data));
    }
}

} // namespace win32::reg
