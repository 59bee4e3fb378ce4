/*
 * Checks the collection templates, the file over a global memory block and the file search. The
 * collection tests cover keys with their own hash and equality, typed access to pointers, and the
 * exact bytes an archive gets. Most archive checks store in an inner scope and load or compare
 * only after it, because the archive must close before its file holds everything. Wrong counts,
 * elements with no archive form and blocks that may not grow have to end in an exception of a
 * given type.
 */
#include "throws.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mfc/collections.h>
#include <mfc/filefind.h>
#include <mfc/sharedfile.h>

namespace collections_test {

// A key whose equality ignores case: the map finds it only through the
// key's own HashKey and CompareElements.
struct Symbol {
    CString text;
};

// The collections below hold pointers and do not own the legs, so these can live on the stack. The
// id tells them apart.
class CLeg : public CObject {
public:
    explicit CLeg(int id) : id(id) {}
    int id;
};

} // namespace collections_test

using collections_test::CLeg;
using collections_test::Symbol;
using mfc_test::Throws;

// Folds the key to upper case before hashing, so "OTP" and "otp" give the same hash. The argument
// type has to be the map's own, const Symbol&, and the specialization must come before the first
// use of the map that needs it.
template <> UINT HashKey<const Symbol&>(const Symbol& key)
{
    CString folded = key.text;
    folded.MakeUpper();
    return HashKey<LPCSTR>(folded);
}
// Has to agree with HashKey above: two keys that are equal here must also hash alike, or a lookup
// searches the wrong bucket and misses.
template <> BOOL CompareElements<Symbol, Symbol>(const Symbol* a, const Symbol* b)
{
    return a->text.CompareNoCase(b->text) == 0;
}

TEST(Collections, KeyTypesBringTheirOwnHashAndEquality)
{
    CMap<Symbol, const Symbol&, int, int> map;
    map[Symbol{"OTP"}] = 1;
    map[Symbol{"mol"}] = 2;
    int value = 0;
    EXPECT_TRUE(map.Lookup(Symbol{"otp"}, value));
    EXPECT_EQ(value, 1);
    // Finds the entry stored as "mol" and overwrites its value, so the count stays at 2.
    map[Symbol{"MOL"}] = 3;
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup(Symbol{"Mol"}, value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(map.RemoveKey(Symbol{"oTp"}));
    EXPECT_FALSE(map.Lookup(Symbol{"OTP"}, value));
    // Strings hash as MFC hashes them: hash * 33 + byte.
    EXPECT_EQ(HashKey<LPCSTR>("ab"), 97u * 33u + 98u);
    // A CString hashes as its characters do. From 0, 'a' gives 97, and 'b' then gives 97 * 33 + 98
    // = 3299.
    EXPECT_EQ(HashKey<const CString&>(CString("ab")), 97u * 33u + 98u);
}

TEST(Collections, TypedPointerCollectionsHandOutTheirType)
{
    CLeg first(1), second(2), third(3);
    CTypedPtrArray<CObArray, CLeg*> legs;
    legs.Add(&first);
    legs.InsertAt(0, &second);
    // Index 2 is one past the end of the array {2, 1}, so the array grows to {2, 1, 3}.
    legs.SetAtGrow(2, &third);
    EXPECT_EQ(legs[0]->id, 2);
    EXPECT_EQ(legs.GetAt(2)->id, 3);
    // ElementAt returns a reference to the slot, so the assignment replaces the stored pointer and
    // the array becomes {2, 3, 3}.
    legs.ElementAt(1) = &third;
    EXPECT_EQ(legs[1]->id, 3);

    CTypedPtrList<CObList, CLeg*> list;
    list.AddTail(&first);
    list.AddHead(&second);
    POSITION at = list.GetHeadPosition();
    // GetNext returns the element at the position and then moves the position on. After the last
    // element it is null.
    EXPECT_EQ(list.GetNext(at)->id, 2);
    EXPECT_EQ(list.GetNext(at)->id, 1);
    EXPECT_EQ(at, nullptr);
    EXPECT_EQ(list.RemoveTail()->id, 1);

    CTypedPtrMap<CMapStringToOb, CString, CLeg*> byName;
    byName.SetAt("first", &first);
    // The subscript adds the missing key and gives back a slot that can be assigned.
    byName["second"] = &second;
    CLeg* found = nullptr;
    EXPECT_TRUE(byName.Lookup("second", found));
    EXPECT_EQ(found->id, 2);
    EXPECT_FALSE(byName.Lookup("third", found));
    int seen = 0;
    for (POSITION p = byName.GetStartPosition(); p;) {
        CString key;
        CLeg* leg = nullptr;
        byName.GetNextAssoc(p, key, leg);
        seen += leg->id;
    }
    EXPECT_EQ(seen, 3);
}

TEST(Collections, ArraysSerializeWithMfcsCounts)
{
    // The count takes a word below 0xFFFF and 0xFFFF plus a dword from there.
    struct Case {
        INT_PTR size;
        size_t countBytes;
    };
    // 0xFFFE is the last size that fits the word. 0xFFFF itself already takes the long form,
    // because that word is the marker: 2 + 4 = 6 bytes, then 2 bytes for each element.
    for (Case c : {Case{0, 2}, Case{3, 2}, Case{0xFFFE, 2}, Case{0xFFFF, 6}, Case{0x10002, 6}}) {
        CWordArray words;
        words.SetSize(c.size);
        for (INT_PTR i = 0; i < c.size; ++i)
            words[i] = static_cast<WORD>(i * 7);
        CMemFile file;
        {
            // The inner scope closes the archive, which writes out its buffer. Without it the
            // file's length would be read too early.
            CArchive ar(&file, CArchive::store);
            words.Serialize(ar);
        }
        ASSERT_EQ(file.GetLength(), c.countBytes + 2 * static_cast<size_t>(c.size)) << c.size;
        file.SeekToBegin();
        CWordArray back;
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
        ASSERT_EQ(back.GetSize(), c.size);
        // An empty array has no last element to compare.
        if (c.size) {
            EXPECT_EQ(back[c.size - 1], static_cast<WORD>((c.size - 1) * 7));
        }
    }

    CStringArray names;
    names.Add("OTP");
    names.Add("");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        names.Serialize(ar);
    }
    // The count 2 as a word, then each string as a length byte and its characters. The empty
    // string is the single 0 at the end.
    const BYTE expected[] = {2, 0, 3, 'O', 'T', 'P', 0};
    ASSERT_EQ(file.Data(), std::vector<BYTE>(expected, expected + sizeof expected));

    // A count the archive cannot hold is refused before anything is allocated.
    const BYTE damaged[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    // The first word is the marker for a long count, and the next four bytes give 0x7FFFFFFF
    // elements, with only two bytes left to read.
    CMemFile bad(damaged, sizeof damaged);
    CArchive ar(&bad, CArchive::load);
    CDWordArray numbers;
    EXPECT_TRUE(Throws<CArchiveException>([&] { numbers.Serialize(ar); }));
    EXPECT_EQ(numbers.GetSize(), 0);

    // Elements with no archive form of their own are refused, not written
    // as the bytes of their pointers.
    struct Named {
        CString name;
    };
    CArray<Named, Named&> unarchivable;
    Named one{"a"};
    unarchivable.Add(one);
    CMemFile sink;
    CArchive store(&sink, CArchive::store);
    EXPECT_TRUE(Throws<CNotSupportedException>([&] { unarchivable.Serialize(store); }));
}

TEST(SharedFile, WritesIntoAGlobalBlockThatGrowsBy4096)
{
    CSharedFile out(GMEM_MOVEABLE | GMEM_SHARE);
    {
        CArchive ar(&out, CArchive::store);
        ar << CString("quote") << static_cast<DWORD>(77);
    }
    // The string takes a length byte and 5 characters, the DWORD takes 4: 10 bytes.
    EXPECT_EQ(out.GetLength(), 10u);
    std::vector<BYTE> big(5000, 0xAB);
    out.Write(big.data(), static_cast<UINT>(big.size()));
    // Detach hands the block to the caller and leaves the file empty. The 10 + 5000 bytes written
    // needed two steps of 4096, so the block has 8192.
    HGLOBAL block = out.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 8192u);
    EXPECT_EQ(out.GetLength(), 0u);

    CSharedFile in;
    // FALSE forbids growing. The file's length is now the size of the whole block, 8192, because
    // the block does not record that only 5010 bytes were written.
    in.SetHandle(block, FALSE);
    EXPECT_EQ(in.GetLength(), 8192u);
    CArchive ar(&in, CArchive::load);
    CString text;
    DWORD number = 0;
    ar >> text >> number;
    EXPECT_EQ(text, "quote");
    EXPECT_EQ(number, 77u);
    // Not allowed to grow, the file refuses writes past its block.
    in.SeekToEnd();
    EXPECT_TRUE(Throws<CMemoryException>([&] { in.Write("x", 1); }));
    in.Close();
    // Closing freed the block it took over.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_TRUE(Throws<CFileException>([&] { in.SetHandle(block); }));
}

TEST(FileFind, FindsNamesByPatternWithoutCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string root = dir.path().toStdString();
    for (const char* name : {"b.ini", "A.INI", "notes.txt", "noext"})
        std::ofstream(root + "/" + name) << "12345";
    // A directory whose name fits the pattern, to show that the search returns directories along
    // with files.
    std::filesystem::create_directory(root + "/sub.ini");

    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    // A question mark stands for exactly one character, which leaves out sub.ini. The pattern *.*
    // also takes names with no dot, such as noext, and the two dot entries. The names are compared
    // in order.
    const Case cases[] = {
        {"/*.ini", {"A.INI", "b.ini", "sub.ini"}},
        {"/?.Ini", {"A.INI", "b.ini"}},
        {"/*.*", {".", "..", "A.INI", "b.ini", "noext", "notes.txt", "sub.ini"}},
        {"/*.none", {}},
    };
    for (const Case& c : cases) {
        CFileFind find;
        std::vector<std::string> names;
        BOOL more = find.FindFile((root + c.pattern).c_str());
        while (more) {
            // FindFile only starts the search, and this call moves to the next match, so it comes
            // before any question about the file. It returns FALSE when it reaches the last match,
            // which the rest of the body still has to handle.
            more = find.FindNextFile();
            names.push_back(find.GetFileName().GetString());
            if (find.GetFileName() == "A.INI") {
                EXPECT_EQ(find.GetLength(), 5u);
                EXPECT_EQ(find.GetFileTitle(), "A");
                EXPECT_EQ(find.GetFilePath(), CString((root + "/A.INI").c_str()));
                EXPECT_FALSE(find.IsDirectory());
            }
            if (find.GetFileName() == "..") {
                EXPECT_TRUE(find.IsDots());
            }
            if (find.GetFileName() == "sub.ini") {
                EXPECT_TRUE(find.IsDirectory() && !find.IsDots());
            }
        }
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    CFileFind missing;
    EXPECT_FALSE(missing.FindFile((root + "/none/*.*").c_str()));
}
