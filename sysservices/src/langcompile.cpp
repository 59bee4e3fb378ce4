#include <halmek/lang.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Tok { End, Name, Text, Open, Bar, Close, Error };

struct Token {
    Tok kind;
    std::string_view text;
};

// Tokens of a source file; counts the line ends it passes, texts included.
class Lexer {
public:
    Lexer(std::string_view source, int firstLine) : s_(source), line_(firstLine) {}
    int Line() const { return line_; }

    Token Next()
    {
        for (;;) {
            while (pos_ < s_.size() && IsBlank(s_[pos_]))
                Advance();
            if (pos_ < s_.size() && s_[pos_] == '#') {
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
                continue;
            }
            break;
        }
        if (pos_ >= s_.size())
            return {Tok::End, {}};
        char c = s_[pos_];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t start = pos_;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                ++pos_;
            return {Tok::Name, s_.substr(start, pos_ - start)};
        }
        if (c == '"') {
            size_t start = ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"')
                Advance();
            std::string_view text = s_.substr(start, pos_ - start);
            if (pos_ < s_.size())
                ++pos_;
            return {Tok::Text, text};
        }
        ++pos_;
        switch (c) {
        case '{': return {Tok::Open, {}};
        case '|': return {Tok::Bar, {}};
        case '}': return {Tok::Close, {}};
        default: return {Tok::Error, {}};
        }
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void Advance()
    {
        if (s_[pos_] == '\n')
            ++line_;
        ++pos_;
    }
    std::string_view s_;
    size_t pos_ = 0;
    int line_;
};

struct Pair {
    size_t column;
    std::string_view text;
};

struct Entry {
    std::string_view name;
    std::vector<Pair> pairs;
};

size_t ColumnOf(std::vector<std::string_view>& languages, std::string_view name)
{
    for (size_t j = 0; j < languages.size(); ++j)
        if (languages[j] == name)
            return j;
    if (languages.size() == languages.capacity())
        languages.reserve(languages.capacity() + 5);
    languages.push_back(name);
    return languages.size() - 1;
}

// One pass over the source: the syntax check, the entries and the
// languages in order of first appearance.
int Parse(Lexer& lex, std::vector<Entry>& entries, std::vector<std::string_view>& languages)
{
    for (;;) {
        Token t = lex.Next();
        if (t.kind == Tok::End)
            return LANG_COMPILED;
        if (t.kind != Tok::Name)
            return LANG_NAME_EXPECTED;
        Entry entry{t.text, {}};
        if (lex.Next().kind != Tok::Open)
            return LANG_BRACE_EXPECTED;
        for (;;) {
            Token language = lex.Next();
            if (language.kind == Tok::Close)
                break;
            if (language.kind != Tok::Name)
                return LANG_LANGUAGE_EXPECTED;
            if (lex.Next().kind != Tok::Bar)
                return LANG_BAR_EXPECTED;
            Token text = lex.Next();
            if (text.kind != Tok::Text)
                return LANG_TEXT_EXPECTED;
            entry.pairs.push_back({ColumnOf(languages, language.text), text.text});
        }
        entries.push_back(std::move(entry));
    }
}

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string TableBytes(const std::vector<Entry>& entries, const std::vector<std::string_view>& languages)
{
    std::string out;
    PutU32(out, static_cast<uint32_t>(languages.size()));
    std::string names;
    for (std::string_view l : languages) {
        PutU32(out, static_cast<uint32_t>(names.size()));
        names.append(l);
        names.push_back('\0');
    }
    PutU32(out, static_cast<uint32_t>(names.size()));
    out += names;
    const size_t nLang = languages.size();
    std::vector<uint32_t> offsets(entries.size() * nLang, 0xFFFFFFFFu);
    std::string texts;
    for (size_t i = 0; i < entries.size(); ++i) {
        for (const Pair& p : entries[i].pairs) {
            offsets[i * nLang + p.column] = static_cast<uint32_t>(texts.size());
            texts.append(p.text);
            texts.push_back('\0');
        }
    }
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (uint32_t o : offsets)
        PutU32(out, o);
    PutU32(out, static_cast<uint32_t>(texts.size()));
    out += texts;
    return out;
}

std::string HeaderText(const std::vector<Entry>& entries)
{
    std::string out = "/* This file was automatically generated - DO NOT EDIT */\n";
    for (size_t i = 0; i < entries.size(); ++i)
        out += "#define " + std::string(entries[i].name) + " " + std::to_string(i) + "\n";
    return out;
}

bool WriteAll(FILE* f, const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

int Compile(const std::string& source, FILE* table, FILE* header, int& line)
{
    std::vector<Entry> entries;
    std::vector<std::string_view> languages;
    languages.reserve(5);
    Lexer check(source, 1);
    int rc = Parse(check, entries, languages);
    line = check.Line();
    if (rc != LANG_COMPILED)
        return rc;
    // The writing pass counts its lines from 0, so that a compiled source
    // reports the number of its line ends.
    Lexer writing(source, 0);
    entries.clear();
    languages.clear();
    Parse(writing, entries, languages);
    line = writing.Line();
    return WriteAll(table, TableBytes(entries, languages)) && WriteAll(header, HeaderText(entries)) ? LANG_COMPILED
                                                                                                    : LANG_WRITE_FAILED;
}

} // namespace

int LangCompileStrings(const char* sourcePath, const char* tablePath, const char* headerPath, int* lineOut)
{
    int line = 0;
    int rc = LANG_OPEN_FAILED;
    if (sourcePath && tablePath && headerPath) {
        std::ifstream in(sourcePath, std::ios::binary);
        FILE* table = in ? std::fopen(tablePath, "wb") : nullptr;
        FILE* header = table ? std::fopen(headerPath, "w") : nullptr;
        if (header) {
            try {
                std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                rc = in.bad() ? LANG_OPEN_FAILED : Compile(source, table, header, line);
            } catch (const std::bad_alloc&) {
                rc = LANG_WRITE_FAILED;
            }
        }
        if (table && std::fclose(table) != 0 && rc == LANG_COMPILED)
            rc = LANG_WRITE_FAILED;
        if (header && std::fclose(header) != 0 && rc == LANG_COMPILED)
            rc = LANG_WRITE_FAILED;
        // Only the files this call made are removed, never a name that
        // failed to open (it may be something else altogether).
        if (rc != LANG_COMPILED) {
            if (table)
                std::remove(tablePath);
            if (header)
                std::remove(headerPath);
        }
    }
    if (lineOut)
        *lineOut = line;
    return rc;
}
