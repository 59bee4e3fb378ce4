// The file form of a tree, one line per item:
//   VOGPTN 1             the first line
//   N <name>             a node begins (the first is the tree's top)
//   I <name> <decimal>   an integer entry
//   S <name> <text>      a text entry
//   B <name> <hex>       a raw entry
//   E                    the node ends
// Names and texts escape "%", the blank and every control byte as %XX.
#include <toolkit/ptn_strategy.h>

#include "ptn_entry_text.h"

#include <win32/error.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view kHeader = "VOGPTN 1";
// Larger than any workspace; a bigger file is not a tree of ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

std::string Escape(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c <= ' ' || c == '%' || c == 0x7f) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Names and texts of the tree never hold a NUL, so an escaped one is damage.
bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        std::string byte;
        if (i + 2 >= text.size() || !toolkit::FromHex(text.substr(i + 1, 2), byte))
            return false;
        if (byte[0] == '\0')
            return false;
        out += byte;
        i += 2;
    }
    return true;
}

void WriteNode(const SECPersistentTreeNode& node, std::string& out)
{
    out += "N " + Escape(node.GetNodeName().str()) + "\n";
    for (const SECPTNEntry& entry : node.GetEntries()) {
        std::string name = Escape(entry.name.str());
        switch (entry.type) {
        case SECPTNEntry::Integer: out += "I " + name + " " + std::to_string(entry.integer) + "\n"; break;
        case SECPTNEntry::String: out += "S " + name + " " + Escape(entry.bytes) + "\n"; break;
        case SECPTNEntry::Raw: out += "B " + name + " " + toolkit::ToHex(entry.bytes) + "\n"; break;
        }
    }
    for (int i = 0; i < node.GetChildCount(); ++i)
        WriteNode(*node.GetChildNode(i), out);
    out += "E\n";
}

// The whole file, unless it is too large to be a tree of ours.
bool ReadAll(const char* path, std::string& out, DWORD& error)
{
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = ec == std::errc::no_such_file_or_directory ? ERROR_FILE_NOT_FOUND : ERROR_CANTREAD;
        return false;
    }
    if (size > kMaxFileBytes) {
        error = ERROR_BADDB;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open() || out.size() > kMaxFileBytes) {
        error = in.is_open() && !in.bad() ? ERROR_BADDB : ERROR_CANTREAD;
        return false;
    }
    return true;
}

// Writes text to path and forces it to disk, so that the rename that follows
// never exposes a file whose content is still missing.
bool WriteDurably(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (!file)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
        ::fsync(::fileno(file)) == 0;
    return std::fclose(file) == 0 && ok;
}

// Reads the lines of one tree into top; false for anything out of form.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool Read(SECPersistentTreeNode& top)
    {
        std::string_view line;
        if (!NextLine(line) || line != kHeader || !NextLine(line) || line.substr(0, 2) != std::string_view("N "))
            return false;
        std::string name;
        if (!Unescape(line.substr(2), name))
            return false;
        return ReadBody(top, 0) && !NextLine(line);
    }

private:
    bool NextLine(std::string_view& line)
    {
        if (m_pos >= m_text.size())
            return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            return false;
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return true;
    }

    // After a node's "N" line: its entries and children up to its "E".
    bool ReadBody(SECPersistentTreeNode& node, int depth)
    {
        if (depth > kPTNMaxDepth || ++m_nodes > kPTNMaxNodes)
            return false;
        SECPTNFactory factory;
        std::string_view line;
        while (NextLine(line)) {
            if (line == std::string_view("E"))
                return true;
            if (line.size() < 2 || line[1] != ' ')
                return false;
            std::string_view rest = line.substr(2);
            if (line[0] == 'N') {
                std::string name;
                if (!Unescape(rest, name) || !ReadBody(*factory.CreateNode(name.c_str(), &node), depth + 1))
                    return false;
                continue;
            }
            size_t blank = rest.find(' ');
            std::string name;
            if (blank == std::string_view::npos || !Unescape(rest.substr(0, blank), name))
                return false;
            std::string_view value = rest.substr(blank + 1);
            if (!ReadEntry(node, line[0], name, value))
                return false;
        }
        return false;
    }

    static bool ReadEntry(SECPersistentTreeNode& node, char kind, const std::string& name, std::string_view value)
    {
        std::string bytes;
        switch (kind) {
        case 'I': {
            int32_t number = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                return false;
            node.SetIntValue(name.c_str(), number);
            return true;
        }
        case 'S':
            if (!Unescape(value, bytes))
                return false;
            node.SetStringValue(name.c_str(), bytes.c_str());
            return true;
        case 'B':
            if (!toolkit::FromHex(value, bytes))
                return false;
            node.SetRawValue(name.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()));
            return true;
        default: return false;
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_nodes = 0;
};

} // namespace

SECPTNStrategyFile::SECPTNStrategyFile(LPCSTR path) : m_path(path) {}

SECPTNStrategyFile::~SECPTNStrategyFile() = default;

BOOL SECPTNStrategyFile::WriteTree(SECPersistentTreeNode* node)
{
    if (!node || m_path.IsEmpty())
        return Fail(ERROR_INVALID_PARAMETER);
    std::string text(kHeader);
    text += '\n';
    WriteNode(*node, text);
    // Written beside the old file and renamed over it, so that a crash
    // leaves the old tree or the new one.
    std::string temp = m_path.str() + ".tmp." + std::to_string(::getpid());
    if (!WriteDurably(temp, text) || ::rename(temp.c_str(), m_path) != 0) {
        ::unlink(temp.c_str());
        return Fail(ERROR_CANTWRITE);
    }
    return TRUE;
}

BOOL SECPTNStrategyFile::ReadTree(SECPersistentTreeNode* node)
{
    if (!node)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string text;
    DWORD error = 0;
    if (!ReadAll(m_path, text, error))
        return Fail(error);
    SECPersistentTreeNode read(node->GetNodeName());
    if (!Reader(text).Read(read))
        return Fail(ERROR_BADDB);
    node->TakeContentOf(read);
    return TRUE;
}
