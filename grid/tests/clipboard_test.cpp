// The clipboard record's archive form byte for byte, read back as written,
// and damaged archives refused with the archive exception.
#include <matrel/clipboard.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Entries = std::vector<std::vector<std::tuple<std::string, std::string, BOOL>>>;

// Gives the characters alone, with neither a length nor a terminating zero. The expected archives
// write each length out as its own bytes.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Stores the record through a real archive and returns the raw bytes. The inner block ends the
// archive before the memory file gives up its contents.
Bytes Archived(CClipBoardOb& record)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
        // The archive buffers what it writes. Closing it flushes the buffer, without which the
        // file could still lack bytes when it is detached.
        ar.Close();
    }
    return file.Detach();
}

// Lets exceptions from Serialize pass to the caller. The archive and the file are locals, so they
// are cleaned up on that path too.
void ReadInto(CClipBoardOb& record, const Bytes& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    record.Serialize(ar);
}

// Whether reading raises the archive exception; the record may be changed.
bool ReadRaisesArchiveException(CClipBoardOb& record, const Bytes& bytes)
{
    try {
        ReadInto(record, bytes);
    } catch (CArchiveException* e) {
        // MFC throws this exception by pointer, and whoever catches it has to free it through
        // Delete. Exceptions of other types are not caught here, so they fail the test that
        // called.
        e->Delete();
        return true;
    }
    return false;
}

// Copies the record into plain vectors that can be compared with one EXPECT_EQ. The rows are sized
// up front, so a row without entries stays visible as an empty vector, and the key flag keeps its
// number instead of becoming true or false.
Entries Contents(CClipBoardOb& record)
{
    Entries rows(static_cast<size_t>(record.GetSize()));
    for (int r = 0; r < record.GetSize(); ++r)
        for (int e = 0; e < record.GetEntrySize(r); ++e) {
            const CClipBoardEntry& entry = record.GetAt(r, e);
            rows[static_cast<size_t>(r)].emplace_back(entry.m_strName.GetString(), entry.m_strValue.GetString(),
                                                      entry.m_bKey);
        }
    return rows;
}

// Entries go into the row created last, so CreateNewRow must come first, and an empty inner list
// yields a row without entries. The rows are added without clearing the record.
void Fill(CClipBoardOb& record, const Entries& rows)
{
    for (const auto& row : rows) {
        record.CreateNewRow();
        for (const auto& [name, value, key] : row)
            record.AddEntry(name.c_str(), value.c_str(), key);
    }
}

const Entries kWorkedExample = {{{"orderNo", "123", 1}, {"price", "10.5", 0}}};

// The layout is a four-byte row count, then for each row a four-byte entry count and its entries.
// An entry is name, value and a four-byte key flag, each text preceded by its length. Numbers have
// their low byte first. This example has one row of two entries and takes 39 bytes.
const Bytes kWorkedExampleBytes = Join({{0x01, 0, 0, 0},
                                        {0x02, 0, 0, 0},
                                        {0x07},
                                        Text("orderNo"),
                                        {0x03},
                                        Text("123"),
                                        {0x01, 0, 0, 0},
                                        {0x05},
                                        Text("price"),
                                        {0x04},
                                        Text("10.5"),
                                        {0, 0, 0, 0}});

} // namespace

// Writing is compared with fixed bytes, and reading starts from those same bytes rather than from
// what was just written. An error made alike in both directions would therefore still show.
TEST(ClipBoardRecord, ArchivesByteForByteAndReadsBackWhatItWrote)
{
    // The lengths pick the longer length forms. 300 is 0x012C, stored as FF 2C 01; 70,000 is
    // 0x00011170, stored as FF FF FF 70 11 01 00. Up to 254 a single byte is enough, because FF
    // announces a longer form.
    const std::string v300(300, 'x'), v70000(70000, 'y');
    struct Case {
        const char* what;
        Entries rows;
        Bytes bytes;
    };
    const Case cases[] = {
        {"the worked example", kWorkedExample, kWorkedExampleBytes},
        {"an empty record", {}, {0, 0, 0, 0}},
        {"a row without entries", {{}}, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {"empty texts", {{{"", "", 0}}}, {0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0x00, 0, 0, 0, 0}},
        {"254 characters, the last one-byte length",
         {{{"n", std::string(254, 'z'), 0}}},
         Join({{0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01}, Text("n"), {0xFE}, Text(std::string(254, 'z')), {0, 0, 0, 0}})},
        {"300 characters",
         {{{"n", v300, 1}}},
         Join({{0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01}, Text("n"), {0xFF, 0x2C, 0x01}, Text(v300), {1, 0, 0, 0}})},
        {"70,000 characters",
         {{{"n", v70000, 0}}},
         Join({{0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01},
               Text("n"),
               {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00},
               Text(v70000),
               {0, 0, 0, 0}})},
        {"a key flag stored as 7",
         {{{"k", "v", 7}}},
         Join({{0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01}, Text("k"), {0x01}, Text("v"), {7, 0, 0, 0}})},
        {"two rows",
         {{{"a", "1", 1}}, {{"b", "2", 0}, {"c", "3", 1}}},
         Join({{0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x01},
               Text("a"),
               {0x01},
               Text("1"),
               {1, 0, 0, 0},
               {0x02, 0, 0, 0, 0x01},
               Text("b"),
               {0x01},
               Text("2"),
               {0, 0, 0, 0},
               {0x01},
               Text("c"),
               {0x01},
               Text("3"),
               {1, 0, 0, 0}})},
    };
    for (const Case& c : cases) {
        CClipBoardOb written;
        Fill(written, c.rows);
        EXPECT_EQ(Archived(written), c.bytes) << c.what;
        CClipBoardOb read;
        ReadInto(read, c.bytes);
        EXPECT_EQ(Contents(read), c.rows) << c.what;
    }
}

TEST(ClipBoardRecord, ReadingReplacesWhatTheRecordHeld)
{
    CClipBoardOb record;
    // The old contents are larger than the example, with rows of three, one and no entries, so any
    // row or entry that survived the read would show up in the comparison.
    Fill(record, {{{"x", "1", 0}, {"y", "2", 0}, {"z", "3", 0}}, {{"w", "4", 1}}, {}});
    ReadInto(record, kWorkedExampleBytes);
    EXPECT_EQ(Contents(record), kWorkedExample);

    // One row with one entry: the name "k", a value of length zero and the flag 0x2A, which is 42.
    // The flag must come back as 42 and not be reduced to 1.
    ReadInto(record, {0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 'k', 0x00, 0x2A, 0, 0, 0});
    ASSERT_EQ(record.GetSize(), 1);
    EXPECT_NE(record.GetAt(0, 0).m_bKey, 0) << "any non-zero flag counts as a key";
    EXPECT_EQ(record.GetAt(0, 0).m_bKey, 42);

    record.RemoveAll();
    EXPECT_EQ(record.GetSize(), 0);
    record.CreateNewRow();
    record.AddEntry("orderNo", "123", TRUE);
    EXPECT_EQ(Contents(record), (Entries{{{"orderNo", "123", 1}}}));
}

TEST(ClipBoardRecord, RowsAndEntriesCopyAndResizeByValue)
{
    CClipBoardRow row;
    CClipBoardEntry entry;
    EXPECT_EQ(entry.m_strName, "");
    EXPECT_EQ(entry.m_bKey, 0);
    entry.m_strName = "a";
    row.Add(entry);
    entry.m_strName = "b";
    EXPECT_EQ(row.GetAt(0).m_strName, "a") << "the row holds a copy";
    // Growing from one entry to three keeps the first and adds default ones, so index 2 is an
    // empty entry. Shrinking to one again drops entries from the end, and "a" remains.
    row.SetEntrySize(3);
    EXPECT_EQ(row.GetEntrySize(), 3);
    EXPECT_EQ(row.GetAt(2).m_strName, "") << "grown with default entries";
    row.SetEntrySize(1);
    EXPECT_EQ(row.GetEntrySize(), 1);
    EXPECT_EQ(row.GetAt(0).m_strName, "a");
    CClipBoardEntry copy(row.GetAt(0));
    EXPECT_EQ(copy.m_strName, "a");
}

TEST(ClipBoardRecord, DamagedArchivesRaiseTheArchiveException)
{
    // Every cut of a good archive.
    for (size_t length = 0; length < kWorkedExampleBytes.size(); ++length) {
        CClipBoardOb record;
        Bytes cut(kWorkedExampleBytes.begin(), kWorkedExampleBytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_TRUE(ReadRaisesArchiveException(record, cut)) << "cut after " << length << " bytes";
    }
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Counts are refused when the bytes left cannot hold them. A row needs at least 4 bytes, so 3
    // rows need 12 where 8 follow. An entry needs at least 6, two length bytes and the flag, so 2
    // entries need 12 where 6 follow.
    const Case counts[] = {
        {"a row count of 2^32-1", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"more rows than the bytes left hold", {0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an entry count of 2^30", {0x01, 0, 0, 0, 0, 0, 0, 0x40}},
        {"more entries than the bytes left hold", {0x01, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a text of 2^31 characters", {0x01, 0, 0, 0, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80}},
    };
    for (const Case& c : counts) {
        CClipBoardOb record;
        Fill(record, {{{"kept", "1", 0}}, {}});
        EXPECT_TRUE(ReadRaisesArchiveException(record, c.bytes)) << c.what;
        // Just the first case is four bytes long, a bare row count. There the two rows held before
        // must survive; the other cases fail further on, where the record may already have
        // changed.
        if (c.bytes.size() == 4) {
            EXPECT_EQ(record.GetSize(), 2) << c.what << ": refused before the rows were resized";
        }
    }
}
