/*
 * Checks the value types and storage classes: OLE dates and local times, the string collections,
 * text files, and archives that write and read objects. Dates and archives are tried in round
 * trips, where a value is written, read back and compared, and then with input that must be
 * refused. CQuote and CPair are small serialisable classes for the archive tests; the first leaves
 * its link to others to delete, the second owns both of its links. The damaged archives are built
 * byte by byte in memory, and the exceptions come as pointers that the catcher has to delete.
 */
#include "throws.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <mfc/collections.h>
#include <mfc/file.h>
#include <mfc/timevalues.h>
#include <string>
#include <utility>
#include <vogtesting/temp_roots.h>
#include <win32/registry.h>

namespace values_test {

// A link in a chain that does not own the next one. Two quotes may therefore point at each other,
// and whoever reads a chain deletes every quote itself.
class CQuote : public CObject {
    DECLARE_SERIAL(CQuote)
public:
    CString symbol;
    LONG price = 0;
    CQuote* next = nullptr;
    void Serialize(CArchive& ar) override
    {
        // Both branches have to name the fields in the same order, since the archive stores no
        // field names.
        if (ar.IsStoring())
            ar << symbol << price << static_cast<const CObject*>(next);
        else {
            // The archive hands objects back as CObject pointers, so the link is read into one and
            // then cast; a null link stays null.
            CObject* link = nullptr;
            ar >> symbol >> price >> link;
            next = static_cast<CQuote*>(link);
        }
    }
};
// The last argument is the schema number. An archive that names another one for this class is
// refused with badSchema, as tested below.
IMPLEMENT_SERIAL(CQuote, CObject, 1)

// Owns the two objects it links to, and reads something after the first.
class CPair : public CObject {
    DECLARE_SERIAL(CPair)
public:
    CObject* first = nullptr;
    CObject* second = nullptr;
    // Deleting null does nothing, so a pair that was only partly read can be destroyed too, taking
    // along whatever had loaded.
    ~CPair() override
    {
        delete first;
        delete second;
    }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << static_cast<const CObject*>(first) << static_cast<const CObject*>(second);
        else
            ar >> first >> second;
    }
};
IMPLEMENT_SERIAL(CPair, CObject, 1)

} // namespace values_test

using mfc_test::Throws;
using values_test::CPair;
using values_test::CQuote;

TEST(OleDateTime, KeepsTheOleDateAndItsStatus)
{
    // 30 December 1899 is day 0 of the OLE calendar, so the stored number is exactly 0.
    COleDateTime zero(1899, 12, 30, 0, 0, 0);
    EXPECT_EQ(zero.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(zero.m_dt, 0.0);
    COleDateTime noon(2024, 2, 29, 12, 30, 15);
    EXPECT_EQ(noon.GetYear(), 2024);
    EXPECT_EQ(noon.GetDay(), 29);
    EXPECT_EQ(noon.GetSecond(), 15);
    // Days count from Sunday as 1.
    EXPECT_EQ(noon.GetDayOfWeek(), 5); // a Thursday
    EXPECT_STREQ(noon.Format("%Y%m%d %H:%M:%S"), "20240229 12:30:15");
    // In turn: 29 February in a year that is not a leap year, month 13, hour 24, and year 99, just
    // below 100, where OLE dates begin.
    struct Bad {
        int y, m, d, h, mi, s;
    } bad[] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {99, 1, 1, 0, 0, 0}};
    for (const Bad& b : bad) {
        COleDateTime t(b.y, b.m, b.d, b.h, b.mi, b.s);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << b.y << "-" << b.m << "-" << b.d;
        EXPECT_STREQ(t.Format("%Y"), "Invalid DateTime");
        EXPECT_EQ(t.GetYear(), -1);
    }
    COleDateTime none;
    // Null is not the same as invalid: it formats as empty text, where an invalid date gives a
    // message.
    none.SetStatus(COleDateTime::null);
    EXPECT_STREQ(none.Format("%Y"), "");
    // The stored number counts days from zero, so the difference equals it, fraction included:
    // 12:30:15 is 45015 of 86400 seconds, about 0.521 of a day.
    EXPECT_DOUBLE_EQ((noon - zero).GetTotalDays(), noon.m_dt);
}

TEST(OleDateTime, FormatsAndParsesInTheLocalesShortForms)
{
    // These are the locale numbers of US English and Hungarian, which order and separate the parts
    // of a date differently.
    const LCID english = 0x0409, hungarian = 0x040E;
    COleDateTime t(2024, 3, 5, 14, 7, 9);
    COleDateTime back;
    for (LCID locale : {english, hungarian}) {
        CString text = t.Format(0, locale);
        ASSERT_TRUE(back.ParseDateTime(text, 0, locale)) << text.GetString();
        EXPECT_EQ(back, t) << text.GetString();
        CString dateOnly = t.Format(VAR_DATEVALUEONLY, locale);
        ASSERT_TRUE(back.ParseDateTime(dateOnly, VAR_DATEVALUEONLY, locale)) << dateOnly.GetString();
        // With the date alone parsed, the time falls to midnight although t was at 14:07:09.
        EXPECT_EQ(back, COleDateTime(2024, 3, 5, 0, 0, 0));
    }
    // Midnight shows the date alone, the zero date the time alone.
    EXPECT_EQ(COleDateTime(2024, 3, 5, 0, 0, 0).Format(0, english).Find(':'), -1);
    COleDateTime timeOnly;
    ASSERT_TRUE(timeOnly.ParseDateTime("10:30", 0, english));
    EXPECT_EQ(timeOnly.GetHour(), 10);
    // A time without a date falls on day 0: 10:30 is stored as 0.4375, whose whole part is 0.
    EXPECT_EQ(static_cast<int>(timeOnly.m_dt), 0);
    EXPECT_EQ(timeOnly.Format(0, english).Find('/'), -1);
    // Nothing at all, no digits, a month and day out of range, a date without a year, and a minute
    // past 59. Each failure also has to overwrite the status, which was valid after the loop
    // above.
    for (const char* junk : {"", "abc", "2024/13/45", "1/2", "10:99"}) {
        EXPECT_FALSE(back.ParseDateTime(junk, 0, english)) << junk;
        EXPECT_EQ(back.GetStatus(), COleDateTime::invalid) << junk;
    }
}

TEST(OleDateTime, NamesDaysMonthsAndTheHalfOfTheDayInTheUsersLanguage)
{
    vogtesting::TempRoots roots{"values-test"};
    struct Case {
        const char* locale;
        const char* shown;
    };
    // The doubled percent sign has to come out as a plain one, leaving %b as text instead of a
    // second month name. \xE1 is the Hungarian a with an acute accent in the single-byte code
    // page.
    const Case cases[] = {
        {"00000409", "Tue Tuesday 05 Mar March 2024 02 PM %b"},
        {"0000040E", "K kedd 05 m\xE1rc. m\xE1rcius 2024 02 du. %b"},
    };
    const COleDateTime afternoon(2024, 3, 5, 14, 7, 9);
    for (const Case& c : cases) {
        HKEY key = nullptr;
        // Creates the key in the first pass and opens the same one in the second.
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The length of a registry string includes its ending null, hence the + 1.
        RegSetValueEx(key, "Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.locale),
                      static_cast<DWORD>(std::strlen(c.locale) + 1));
        RegCloseKey(key);
        // The language changes between passes of one process, so names remembered from the first
        // pass would fail the second.
        EXPECT_STREQ(afternoon.Format("%a %A %d %b %B %Y %I %p %%b"), c.shown) << c.locale;
    }
    // Depends on the loop above having left Hungarian as the user's locale.
    EXPECT_STREQ(COleDateTime(2024, 3, 5, 9, 0, 0).Format("%p"), "de.") << "the morning";
}

TEST(Time, FormatsLocalTime)
{
    CTime t(2024, 7, 1, 8, 5, 0);
    EXPECT_EQ(t.GetHour(), 8);
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M"), "2024-07-01 08:05");
    EXPECT_EQ((CTime(2024, 7, 2, 8, 5, 0) - t).GetTotalHours(), 24);
    EXPECT_STREQ(t.Format(""), "");
}

TEST(Collections, ArraysListsAndMapsWalkLikeMfc)
{
    CStringArray names;
    names.Add("b");
    names.InsertAt(0, "a");
    // The array holds two names, so setting index 3 grows it to four and leaves an empty string at
    // index 2.
    names.SetAtGrow(3, "d");
    EXPECT_EQ(names.GetSize(), 4);
    EXPECT_STREQ(names[2], "");
    names.RemoveAt(2);
    EXPECT_STREQ(names[2], "d");
    EXPECT_TRUE(Throws<CNotSupportedException>([&] { names.GetAt(9); }));
    // Removing nine from index 1 would run past the end; the call throws and removes nothing, so
    // three names remain.
    EXPECT_TRUE(Throws<CNotSupportedException>([&] { names.RemoveAt(1, 9); }));
    EXPECT_EQ(names.GetSize(), 3);

    CStringList list;
    POSITION b = list.AddTail("b");
    list.AddHead("a");
    list.InsertAfter(b, "c");
    std::string walked;
    // GetNext returns the item and moves p on, to null after the tail, which ends the loop.
    for (POSITION p = list.GetHeadPosition(); p;)
        walked += list.GetNext(p).GetString();
    EXPECT_EQ(walked, "abc");
    list.RemoveAt(list.Find("b"));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find("b"), nullptr);
    // With "b" gone the list is "a", "c", so index 1 is "c".
    EXPECT_STREQ(list.GetAt(list.FindIndex(1)), "c");
    EXPECT_STREQ(list.RemoveTail(), "c");

    CMapStringToPtr map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    // 40 keys in 17 buckets must share some, so the walk has to follow the chains inside buckets
    // as well.
    int values[40];
    for (int i = 0; i < 40; ++i) {
        CString key;
        key.Format("K%d", i);
        map[key] = &values[i];
    }
    map.RemoveKey("K7");
    int seen = 0;
    for (POSITION p = map.GetStartPosition(); p;) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(p, key, value);
        ++seen;
        // The number in the key leads back to the value: "K12" must come with &values[12]. The
        // order of the walk is not checked, as a hash map promises none.
        EXPECT_EQ(value, &values[std::stoi(key.Mid(1).str())]);
    }
    EXPECT_EQ(seen, 39);
    void* found = nullptr;
    EXPECT_FALSE(map.Lookup("K7", found));
    EXPECT_TRUE(map.Lookup("K8", found));
}

TEST(Files, TextFilesKeepCrLfLines)
{
    QTemporaryDir dir;
    std::string path = dir.filePath("export.txt").toStdString();
    {
        CStdioFile out;
        ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        out.WriteString("first\nsecond\n\nlast");
        out.Close();
    }
    CFile raw(path.c_str(), CFile::modeRead);
    // The text has 18 characters, three of them line breaks. Each break gains a carriage return on
    // disk, which makes 21.
    EXPECT_EQ(raw.GetLength(), 21u) << "every line ends in CR LF";
    raw.Close();
    CStdioFile in(path.c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<std::string> lines;
    // Lines come back without their ends. The empty third line still counts as read, and so does
    // the last one, which has no line end.
    while (in.ReadString(line))
        lines.push_back(line.GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "last"}));

    CFileException error;
    CFile missing;
    // Given an error object, Open reports failure through it and returns false; the constructor
    // used below has no result to return and throws instead.
    EXPECT_FALSE(missing.Open((path + ".none").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    char text[256];
    ASSERT_TRUE(error.GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::string(text).find("was not found"), std::string::npos);
    EXPECT_TRUE(Throws<CFileException>([&] { CFile opened((path + ".none").c_str(), CFile::modeRead); }));
}

TEST(Archive, StringsAndObjectsRoundTripInMfcsLayout)
{
    CMemFile memory;
    CString longText(std::string(300, 'x'));
    CQuote a, b;
    // The two quotes point at each other, so writing ends only if a quote already written is
    // stored as a reference.
    a.symbol = "OTP";
    a.price = 1234;
    a.next = &b;
    b.symbol = "MOL";
    b.price = -5;
    b.next = &a;
    {
        CArchive ar(&memory, CArchive::store);
        ar << CString("Hi") << longText << static_cast<DWORD>(0x01020304);
        ar << static_cast<const CObject*>(&a);
        // Closing flushes the archive's buffer; before that the file may lack the last bytes.
        ar.Close();
    }
    const std::vector<BYTE>& bytes = memory.Data();
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 'H');
    EXPECT_EQ(bytes[3], 0xFF) << "long strings carry a word length";
    // The short string takes bytes 0 to 2, so byte 3 marks the long one and its length follows
    // with the low byte first: 44 + 1 * 256 = 300.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 300);

    // Writing left the position at the end, and reading has to start at the first byte.
    memory.SeekToBegin();
    CArchive in(&memory, CArchive::load);
    CString hi, big;
    DWORD word = 0;
    CObject* object = nullptr;
    in >> hi >> big >> word >> object;
    EXPECT_STREQ(hi, "Hi");
    EXPECT_EQ(big, longText);
    EXPECT_EQ(word, 0x01020304u);
    std::unique_ptr<CQuote> first(DYNAMIC_DOWNCAST(CQuote, object));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    // A quote does not delete its next one, so each of the two gets its own owner and is freed
    // once despite the cycle.
    std::unique_ptr<CQuote> second(first->next);
    EXPECT_STREQ(second->symbol, "MOL");
    EXPECT_EQ(second->price, -5);
    EXPECT_EQ(second->next, first.get()) << "an object written twice is read once";
}

TEST(Archive, DamagedArchivesThrowInsteadOfReadingOn)
{
    struct Case {
        std::vector<BYTE> bytes;
        int cause;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, CArchiveException::endOfFile}, // a huge string length
        {{5, 'a', 'b'}, CArchiveException::endOfFile}, // a string cut short
    };
    for (const Case& c : cases) {
        CMemFile memory(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        CArchive in(&memory, CArchive::load);
        CString text;
        try {
            in >> text;
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, c.cause);
            e->Delete();
        }
    }
    // These records are damaged in how they name an object or its class, so the error comes before
    // any field is read. The last one names CQuote, but with a schema other than the 1 it was
    // declared with.
    struct ObjectCase {
        std::vector<BYTE> bytes;
        int cause;
    } objects[] = {
        {{0x05, 0x00}, CArchiveException::badIndex}, // an object never read
        {{0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00, 'C', 'N', 'o'}, CArchiveException::badClass}, // an unknown class
        {{0xFF, 0xFF, 0x09, 0x00, 0x06, 0x00, 'C', 'Q', 'u', 'o', 't', 'e'}, CArchiveException::badSchema},
    };
    for (const ObjectCase& c : objects) {
        CMemFile memory(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        CArchive in(&memory, CArchive::load);
        try {
            CObject* object = in.ReadObject(RUNTIME_CLASS(CQuote));
            // Reached only if no exception came; the object is freed so that a failing test does
            // not leak as well.
            delete object;
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, c.cause);
            e->Delete();
        }
    }

    {
        // The long form of the null tag.
        const BYTE bytes[] = {0xFF, 0x7F, 0x00, 0x00, 0x00, 0x00};
        // The file takes a pointer to writable bytes, but an archive opened for loading only reads
        // them.
        CMemFile memory(const_cast<BYTE*>(bytes), sizeof bytes);
        CArchive in(&memory, CArchive::load);
        // Null is a proper result here, not an error, so no exception may come.
        EXPECT_EQ(in.ReadObject(RUNTIME_CLASS(CQuote)), nullptr);
    }
}

TEST(Archive, ObjectsNestedBeyondTheBoundAreRefusedNotRecursedInto)
{
    // A chain of quotes, each the link of the one before: a few bytes each,
    // so an archive from another process could otherwise nest deep enough
    // to exhaust the reader's stack.
    auto chain = [](int length) {
        // The class is described once at the front, and later quotes refer back to it. A chain of
        // 1000 takes 12 + 1000 * 5 + 999 * 2 + 2 = 7012 bytes.
        std::vector<BYTE> bytes = {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'Q', 'u', 'o', 't', 'e'};
        for (int i = 0; i < length; ++i) {
            // Five bytes hold what Serialize reads before the link: an empty symbol and a four
            // byte price.
            bytes.insert(bytes.end(), {0x00, 0x01, 0x00, 0x00, 0x00});
            // The link to the next quote follows, except after the last one, whose null link is
            // added below the loop.
            if (i + 1 < length)
                bytes.insert(bytes.end(), {0x01, 0x80});
        }
        bytes.insert(bytes.end(), {0x00, 0x00});
        return bytes;
    };
    // 1000 is the deepest nesting accepted and 1001 the first refused, so the two halves of the
    // test pin the bound from both sides.
    std::vector<BYTE> deepest = chain(1000);
    CMemFile memory(deepest.data(), static_cast<UINT>(deepest.size()));
    CArchive in(&memory, CArchive::load);
    auto* quote = static_cast<CQuote*>(in.ReadObject(RUNTIME_CLASS(CQuote)));
    int read = 0;
    while (quote) {
        ++read;
        // exchange moves quote on to the next one and returns the old one for deletion, so next is
        // read before its owner is gone. The loop frees the chain without recursing.
        delete std::exchange(quote, quote->next);
    }
    EXPECT_EQ(read, 1000);

    std::vector<BYTE> tooDeep = chain(1001);
    CMemFile tooDeepMemory(tooDeep.data(), static_cast<UINT>(tooDeep.size()));
    CArchive tooDeepIn(&tooDeepMemory, CArchive::load);
    try {
        delete tooDeepIn.ReadObject(RUNTIME_CLASS(CQuote));
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::genericException);
        e->Delete();
    }
}

TEST(Archive, AnObjectThatFailedToLoadCannotBeNamedAgain)
{
    // A pair whose first link loads and whose second is damaged, then a
    // reference back to the pair: a reader that goes on after the error
    // must be refused, not handed the pair that was already deleted.
    // Class 1 and pair 2; its first link, pair 3, with two null links; its
    // second link, never read; then pair 2 named again.
    const BYTE bytes[] = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C',  'P',  'a',  'i', 'r',
                          0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x02, 0x00};
    CMemFile memory(const_cast<BYTE*>(bytes), sizeof bytes);
    CArchive in(&memory, CArchive::load);
    // Both passes read from the same archive, so the second goes on where the first broke off. The
    // first fails at the pair's second link and the second at the reference to the pair itself.
    for (int expected : {CArchiveException::badIndex, CArchiveException::badIndex}) {
        try {
            delete in.ReadObject(RUNTIME_CLASS(CPair));
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, expected);
            e->Delete();
        }
    }
}
