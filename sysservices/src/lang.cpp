/*
 * Loads a compiled string table into memory and finds texts by row and language column. LangCreate
 * reads the whole file through a reader that checks sizes and hands out an opaque pointer, which
 * the lookups take and LangClose frees. The lookups return pointers into the table's own blocks,
 * so a text must not be used after its table is closed.
 */
#include <halmek/lang.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t noText = 0xFFFFFFFFu;

// A table as read from its file. Each block has one spare byte, always NUL,
// so that a damaged file whose last text lacks its NUL still ends there.
struct LangTable {
    uint32_t nLang = 0;
    std::vector<uint32_t> nameOffsets;
    std::vector<char> names;
    uint32_t nStrings = 0;
    // Row by row, one offset per language; noText marks a language without a text for that row.
    std::vector<uint32_t> textOffsets;
    std::vector<char> texts;
};

// left_ shrinks with each successful read, so a size found in a damaged file is compared with the
// bytes that remain before memory is set aside for it.
class Reader {
public:
    explicit Reader(FILE* f) : f_(f)
    {
        long here = std::ftell(f);
        std::fseek(f, 0, SEEK_END);
        left_ = static_cast<uint64_t>(std::ftell(f));
        std::fseek(f, here, SEEK_SET);
    }
    bool U32(uint32_t& v)
    {
        unsigned char b[4];
        if (!Bytes(b, 4))
            return false;
        // Little-endian on any host: bytes 01 02 00 00 give 513. The cast keeps a top byte of 0x80
        // or more out of an int's sign bit.
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // count items of 4 bytes; refused when the file cannot hold them.
    bool U32s(std::vector<uint32_t>& out, uint64_t count)
    {
        if (count * 4 > left_)
            return false;
        out.resize(count);
        for (uint32_t& v : out)
            if (!U32(v))
                return false;
        return true;
    }
    bool Block(std::vector<char>& out, uint32_t size)
    {
        if (size > left_)
            return false;
        out.assign(static_cast<size_t>(size) + 1, '\0');
        return Bytes(out.data(), size);
    }

private:
    bool Bytes(void* to, size_t n)
    {
        if (n > left_ || std::fread(to, 1, n, f_) != n)
            return false;
        left_ -= n;
        return true;
    }
    FILE* f_;
    uint64_t left_ = 0;
};

bool Read(FILE* f, LangTable& t)
{
    Reader r(f);
    uint32_t namesSize = 0, textsSize = 0;
    // The order is the file's layout, and the chain stops at the first failed read. The product is
    // widened first, since 70000 strings in 70000 languages would not fit in 32 bits.
    return r.U32(t.nLang) && r.U32s(t.nameOffsets, t.nLang) && r.U32(namesSize) && r.Block(t.names, namesSize) &&
        r.U32(t.nStrings) && r.U32s(t.textOffsets, static_cast<uint64_t>(t.nStrings) * t.nLang) && r.U32(textsSize) &&
        r.Block(t.texts, textsSize);
}

LangTable* AsTable(void* table) { return static_cast<LangTable*>(table); }

// The text at offset inside block, or null when the offset lies outside.
const char* At(const std::vector<char>& block, uint32_t offset)
{
    // The spare NUL is not counted, so an empty block, whose size is 1, accepts no offset.
    return offset < block.size() - 1 ? block.data() + offset : nullptr;
}

} // namespace

void* LangCreate(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return nullptr;
    auto table = std::unique_ptr<LangTable>(new (std::nothrow) LangTable);
    bool ok = false;
    try {
        // Growing the vectors can throw; catching it here lets the file still be closed and the
        // table freed.
        ok = table && Read(f, *table);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::fclose(f);
    return ok ? table.release() : nullptr;
}

int LangClose(void* table)
{
    delete AsTable(table);
    return 1;
}

int LangGetId(void* table, const char* language)
{
    LangTable* t = AsTable(table);
    if (!t || !language)
        return -1;
    for (uint32_t j = 0; j < t->nLang; ++j) {
        const char* name = At(t->names, t->nameOffsets[j]);
        if (name && std::strcmp(name, language) == 0)
            return static_cast<int>(j);
    }
    return -1;
}

const char* LangLoadString(void* table, int column, int row)
{
    LangTable* t = AsTable(table);
    // The casts turn negative numbers into huge ones, so the -1 that LangGetId gives for an
    // unknown language ends here as null.
    if (!t || static_cast<uint32_t>(column) >= t->nLang || static_cast<uint32_t>(row) >= t->nStrings)
        return nullptr;
    // With 3 languages, row 2 and column 1 give index 2 * 3 + 1 = 7.
    uint32_t offset = t->textOffsets[static_cast<size_t>(row) * t->nLang + static_cast<uint32_t>(column)];
    return offset == noText ? nullptr : At(t->texts, offset);
}

const char* LangLoadStringFromName(void* table, const char* language, int row)
{
    return LangLoadString(table, LangGetId(table, language), row);
}

const char* LangLoadDefaultString(void* table, int row) { return LangLoadString(table, 0, row); }
