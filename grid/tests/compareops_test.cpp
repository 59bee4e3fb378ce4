// The compare operator tables in both languages: each operator's text and
// back, the empty text of the free slot, the reduced table's missing rows,
// and texts the table does not hold, which give the free slot.
#include "user_language.h"

#include <gtest/gtest.h>
#include <matrel/compareops.h>
#include <string>
#include <vector>
#include <vogtesting/temp_roots.h>
#include <win32/codepage.h>

namespace {

class CompareOps : public ::testing::Test {
protected:
    // Puts US English back after each case, because the last one switches to Hungarian and the
    // choice could otherwise reach later tests.
    void TearDown() override { matrel_test::UseLanguage(LANG_ENGLISH_US); }
    vogtesting::TempRoots roots_{"matrel-compareops"};
};

std::vector<std::string> Texts(const CCompareOpsBase& table)
{
    std::vector<std::string> texts;
    // Asks for operators 0 to 10 whatever the table's size, so a number without a row gives an
    // empty string and the lists of both tables line up by operator number.
    for (DWORD op = 0; op <= 10; ++op)
        texts.emplace_back(table.GetOpText(op).GetString());
    return texts;
}

TEST_F(CompareOps, EveryOperatorHasItsTextAndEveryTextLeadsBack)
{
    matrel_test::UseLanguage(LANG_ENGLISH_US);
    CCompareOps full;
    ASSERT_EQ(full.GetSize(), 11);
    EXPECT_EQ(Texts(full),
              (std::vector<std::string>{"<", "<=", "=", ">=", ">", "Begins with", "Contains", "<>", "",
                                        "Doesn't begin with", "Doesn't contain"}));
    // The free slot makes the round trip too: operator 8 has the empty text, and the empty text
    // gives 8.
    for (DWORD op = 0; op <= 10; ++op)
        EXPECT_EQ(full.GetOpFromText(full.GetOpText(op)), op) << op;

    CAdoCompareOps ado;
    ASSERT_EQ(ado.GetSize(), 6);
    EXPECT_EQ(Texts(ado), (std::vector<std::string>{"<", "<=", "=", ">=", ">", "Begins with", "", "", "", "", ""}))
        << "NE is an OLE DB operator, but no ADO one";
    // In the full table "<>" is operator 7. Here it has no row, so the lookup falls back to 8 like
    // any unknown text.
    EXPECT_EQ(ado.GetOpFromText("<>"), 8u);
    EXPECT_EQ(ado.GetOpFromText(""), 8u) << "the reduced table has no free slot's row";
}

TEST_F(CompareOps, ATextTheTableDoesNotHoldIsAFreeSlot)
{
    matrel_test::UseLanguage(LANG_ENGLISH_US);
    CCompareOps full;
    // Each text misses by one thing: the case of the first letter, a doubled space, a leading
    // space, an unknown word, and a Hungarian word while English is in use.
    for (const char* text : {"begins with", "Begins  with", " =", "LIKE", "Kezdődjön"})
        EXPECT_EQ(full.GetOpFromText(text), 8u) << text;
}

TEST_F(CompareOps, TheWordsAreInTheUsersLanguage)
{
    matrel_test::UseLanguage(LANG_HUNGARIAN_HU);
    CCompareOps full;
    auto hungarian = [](const char16_t* text) { return win32::WideToMultiByte(text); };
    EXPECT_EQ(Texts(full),
              (std::vector<std::string>{"<", "<=", "=", ">=", ">", hungarian(u"Kezdődjön"), "Tartalmazza", "<>", "",
                                        hungarian(u"Ne kezdődjön"), "Ne tartalmazza"}));
    // After the switch the English words are unknown, while the Hungarian ones lead to the same
    // number 5.
    EXPECT_EQ(full.GetOpFromText("Begins with"), 8u);
    EXPECT_EQ(full.GetOpFromText(hungarian(u"Kezdődjön").c_str()), 5u);
}

} // namespace
