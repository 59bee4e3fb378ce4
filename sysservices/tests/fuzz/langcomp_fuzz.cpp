// Any source through the language-table compiler: a refused source leaves
// neither output behind, and a compiled table always opens, with every
// language found by its name and every lookup in bounds.
#include "fuzz_file.h"

#include <halmek/lang.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "langcomp_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile source(data, size);
    if (!source.Ok())
        return 0;
    const std::string table = std::string(source.Path()) + ".msg";
    const std::string header = std::string(source.Path()) + ".h";
    int line = -1;
    const int rc = LangCompileStrings(source.Path(), table.c_str(), header.c_str(), &line);
    Check(line >= 0, "no line reported");
    if (rc != LANG_COMPILED) {
        Check(access(table.c_str(), F_OK) != 0 && access(header.c_str(), F_OK) != 0, "a refused source left output");
        return 0;
    }
    Check(Read(header).rfind("/* This file was automatically generated - DO NOT EDIT */\n", 0) == 0,
          "the header lacks its first line");
    void* t = LangCreate(table.c_str());
    Check(t != nullptr, "a compiled table does not open");
    // The table's own language names: each leads back to its column.
    const std::string bytes = Read(table);
    uint32_t languages = 0;
    Check(bytes.size() >= 4, "the table has no language count");
    std::memcpy(&languages, bytes.data(), sizeof languages);
    const size_t names = 4 + 4 * static_cast<size_t>(languages) + 4;
    Check(bytes.size() >= names, "the table is shorter than its name offsets");
    for (uint32_t j = 0; j < languages; ++j) {
        uint32_t offset = 0;
        std::memcpy(&offset, bytes.data() + 4 + 4 * j, sizeof offset);
        Check(names + offset < bytes.size(), "a language name lies outside the table");
        const int found = LangGetId(t, bytes.c_str() + names + offset);
        Check(found == static_cast<int>(j), "a language is not found by its name");
        for (int row = 0; row < 64; ++row)
            if (const char* text = LangLoadString(t, static_cast<int>(j), row))
                (void)std::strlen(text);
    }
    LangClose(t);
    unlink(table.c_str());
    unlink(header.c_str());
    return 0;
}
