// SET OF classes: navigation, insertion and removal, elements by position,
// encoding and decoding.
#include "roundtrip.h"

#include <vogmsg/GENTEST.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Vog;

namespace {

// Builds small lists, changes them by position or at the current element, and compares element
// order, current position, printed text or octets with the expected result. Values follows the raw
// first and next links, so reading the contents never goes through the current position, which is
// the state most operations depend on. Tests therefore place the current element explicitly before
// an operation that works relative to it.
std::vector<int> Values(const GenItemList& list)
{
    std::vector<int> v;
    for (const GenItemList::AsnListElmt* rec = list.first; rec; rec = rec->next)
        v.push_back(rec->elmt->n);
    return v;
}

// Append returns the element it adds, so n is set in place. Duplicates are kept, and an empty
// initializer list gives an empty list.
GenItemList ListOf(std::initializer_list<int> values)
{
    GenItemList list;
    for (int v : values)
        list.Append()->n = v;
    return list;
}

TEST(GeneratorList, ElementsByPositionAndInsertion)
{
    // Positions count from 0, so "1" is the last of two elements. A leading blank is accepted, but
    // trailing characters, a negative number or a position past the end give nullptr, even when
    // creation is asked for.
    GenItemList list = ListOf({10, 11});
    EXPECT_EQ(list._getref("1", false), list.Last());
    EXPECT_EQ(list.Curr(), list.Last());
    EXPECT_EQ(list._getref("2", true), nullptr);
    EXPECT_EQ(list._getref("1x", true), nullptr);
    EXPECT_EQ(list._getref("insert 5", true), nullptr);
    EXPECT_EQ(list._getref("-1", true), nullptr);
    EXPECT_EQ(list._getref(" 0", false), list.First());

    // Inserting at the count itself appends: "insert 2" turns {10, 11} into {10, 11, 12}, and
    // "insert 0" then puts 9 in front. Insertion works although the create flag is false.
    static_cast<GenItem*>(list._getref("insert 2", false))->n = 12;
    static_cast<GenItem*>(list._getref("insert 0", false))->n = 9;
    EXPECT_EQ(Values(list), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(list.Curr()->n, 9) << "the new element is current";

    GenItemList empty;
    EXPECT_EQ(empty._getref("0", true), nullptr);
    ASSERT_NE(empty._getref("insert 0", false), nullptr);
    EXPECT_EQ(empty.Count(), 1u);
}

TEST(GeneratorList, CurrentPosition)
{
    GenItemList list = ListOf({1, 2, 3});
    // A position past the end is cut back to the last element, here index 2.
    list.SetCurrElmt(10);
    EXPECT_EQ(list.Curr()->n, 3);
    EXPECT_EQ(list.GetCurrElmtIndex(), 2u);
    // Next and Prev only look: from 2 they give 3 and 1 without moving. GoNext moves, and stepping
    // off the end leaves no current element, which reads as an index equal to the count, 3.
    list.SetCurrElmt(1);
    EXPECT_EQ(list.Next()->n, 3);
    EXPECT_EQ(list.Prev()->n, 1);
    EXPECT_EQ(list.GoNext()->n, 3);
    EXPECT_EQ(list.GoNext(), nullptr);
    EXPECT_EQ(list.Curr(), nullptr);
    EXPECT_EQ(list.GetCurrElmtIndex(), 3u);

    // Inserting before no current element puts the element first, and it is encoded.
    list.InsertBefore()->n = 0;
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ToHex(EncodeToString(list)), "31 14 30 03 02 01 00 30 03 02 01 01 30 03 02 01 02 30 03 02 01 03");

    GenItemList empty;
    empty.SetCurrElmt(3);
    EXPECT_EQ(empty.Curr(), nullptr);
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.GoPrev(), nullptr);
}

TEST(GeneratorList, CopyingInsertionsLeaveTheCurrentElement)
{
    GenItemList list = ListOf({1, 2});
    list.SetCurrToFirst();
    GenItem item;
    item.n = 7;
    // With 1 current the list grows as {1, 2, 7}, {7, 1, 2, 7}, {7, 1, 7, 2, 7} and {7, 7, 1, 7,
    // 2, 7}. The last two steps land beside 1 only because the earlier ones left it current.
    list.AppendCopy(item).PrependCopy(item).InsertAfterAndCopy(item).InsertBeforeAndCopy(item);
    EXPECT_EQ(Values(list), (std::vector<int>{7, 7, 1, 7, 2, 7}));
    EXPECT_EQ(list.Curr()->n, 1);
    item.n = 8;
    EXPECT_EQ(list.First()->n, 7) << "the list holds copies";
}

TEST(GeneratorList, Removal)
{
    GenItemList list = ListOf({1, 2, 3, 4});
    list.SetCurrToFirst();
    list.RemoveCurrFromList();
    EXPECT_EQ(list.Curr()->n, 2) << "the new first becomes current";
    list.SetCurrToLast();
    list.RemoveCurrFromList();
    EXPECT_EQ(list.Curr()->n, 3) << "the new last becomes current";
    // The list is {2, 3} here. Appending gives {2, 3, 5}, and position 1 then selects 3 as a true
    // middle element.
    list.SetCurrToFirst();
    list.Append()->n = 5;
    list.SetCurrElmt(1);
    list.RemoveCurrFromList();
    EXPECT_EQ(Values(list), (std::vector<int>{2, 5}));
    EXPECT_EQ(list.Curr()->n, 5) << "after a middle element the next one is current";
    list.RemoveCurrFromList();
    list.RemoveCurrFromList();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.curr, nullptr);
    // With no current element, removal must do nothing, so a further call on the empty list is
    // harmless.
    list.RemoveCurrFromList();
}

TEST(GeneratorList, AssignmentCopiesEveryElement)
{
    GenItemList source = ListOf({1, 2});
    GenItemList target = ListOf({5, 6, 7});
    target.SetCurrToFirst();
    target = source;
    EXPECT_EQ(Values(target), (std::vector<int>{1, 2}));
    EXPECT_EQ(target.Curr(), nullptr);
    EXPECT_NE(target.First(), source.First());
    GenItemListCopy alias;
    // Assigning through the base class fills a derived list. Copying and cloning must then keep
    // the derived type, which the clone's descriptor shows.
    static_cast<GenItemList&>(alias) = source;
    GenItemListCopy copy(alias);
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 2}));
    std::unique_ptr<AsnType> clone(copy.Clone());
    EXPECT_EQ(clone->_getdesc(), &GenItemListCopy::_desc);
}

TEST(GeneratorList, PrintingInsideARecord)
{
    // The indent level is global state shared by whatever prints, so it is reset first and must be
    // back at 0 at the end.
    indentLevel = 0;
    GenRecord r;
    r._getref("id", true);
    r.id->orderNo = "A";
    r.items.Append()->n = 1;
    r.items.Append()->n = 2;
    EXPECT_EQ(PrintToString(r.items),
              "{ -- SEQUENCE/SET OF -- \n"
              "    { -- SEQUENCE --\n        n 1,\n        s -- void --\n    },\n"
              "    { -- SEQUENCE --\n        n 2,\n        s -- void --\n    }\n"
              "}\n");
    GenEnvelope e;
    e._getref("value", true);
    EXPECT_EQ(PrintToString(e), "value { -- SEQUENCE/SET OF -- \n}\n");
    EXPECT_EQ(indentLevel, 0);
}

TEST(GeneratorList, DecodingByteTable)
{
    // Each list starts with 99, so successful rows expect it in front. Failing rows leave values
    // empty because only the code is compared for them.
    const struct {
        const char* bytes;
        int code;
        std::vector<int> values;
    } cases[] = {
        {"31 00", 0, {99}},
        {"31 0A 30 03 02 01 01 30 03 02 01 02", 0, {99, 1, 2}},
        {"31 80 30 03 02 01 01 00 00", 0, {99, 1}},
        {"31 80 30 80 02 01 01 00 00 00 00", 0, {99, 1}},
        {"31 04 00 00 00 00", -107, {}}, // end-of-contents inside a definite length
        {"31 03 02 01 01", -107, {}}, // an element that is no SEQUENCE
        {"30 00", -106, {}}, // wrong outer identifier
        {"31 05 30 03 04 01 41", -103, {}}, // the element's own failure
    };
    for (const auto& c : cases) {
        GenItemList list = ListOf({99});
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeCode(Hex(c.bytes), list), c.code) << c.bytes;
        testing::internal::GetCapturedStderr();
        if (c.code == 0) {
            // Decoded elements follow those the list held; the last is current.
            EXPECT_EQ(Values(list), c.values) << c.bytes;
            EXPECT_EQ(list.Curr(), list.Last()) << c.bytes;
        }
    }
}

} // namespace
