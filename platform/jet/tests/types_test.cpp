// The type table: the types a table definition names, what is stored for
// them, and the OLE DB type, size and flags that they read back as.
#include "types.h"

#include <gtest/gtest.h>

namespace {

// Each row sends a word and an optional size through DeclaredTypeOf, then feeds the resulting text
// to TypeOfDeclared and compares the type, size and long flag. The second test calls
// TypeOfDeclared alone, on texts the first never produces.
struct TypeCase {
    const char* word;
    std::optional<long> size;
    const char* declared; // null: refused
    // Not compared in a refused row, so the zeros there are only fillers.
    DBTYPE type;
    DBLENGTH reportedSize;
    bool isLong;
};

TEST(TypeTable, WordsBecomeDeclaredTypesThatReadBackAsTheirType)
{
    // A size can change the kind of type: Text alone reads back as long, while Text with 50
    // becomes TEXT(50) and does not. Long refuses any size given here, and VarChar refuses 0.
    const TypeCase cases[] = {
        {"Long", {}, "LONG", DBTYPE_I4, 4, false},
        {"Double", {}, "DOUBLE", DBTYPE_R8, 8, false},
        {"DateTime", {}, "DATETIME", DBTYPE_DATE, 8, false},
        {"VarChar", {}, "VARCHAR(255)", DBTYPE_WSTR, 255, false},
        {"varchar", 40, "VARCHAR(40)", DBTYPE_WSTR, 40, false},
        {"Text", {}, "TEXT", DBTYPE_WSTR, jet::kLongTextSize, true},
        {"Text", 50, "TEXT(50)", DBTYPE_WSTR, 50, false},
        {"LongText", {}, "LONGTEXT", DBTYPE_WSTR, jet::kLongTextSize, true},
        {"Bit", {}, "BIT", DBTYPE_BOOL, 2, false},
        {"Currency", {}, "CURRENCY", DBTYPE_CY, 8, false},
        {"Decimal", {}, "DECIMAL", DBTYPE_DECIMAL, 16, false},
        {"BigInt", {}, "BIGINT", DBTYPE_I8, 8, false},
        {"Long", 4, nullptr, 0, 0, false},
        {"VarChar", 0, nullptr, 0, 0, false},
        {"Blob", {}, nullptr, 0, 0, false},
        {"Long); DROP TABLE t; --", {}, nullptr, 0, 0, false},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.word);
        std::optional<std::string> declared = jet::DeclaredTypeOf(c.word, c.size);
        if (!c.declared) {
            EXPECT_FALSE(declared);
            continue;
        }
        // Ends the whole test on failure, skipping later rows, because dereferencing an empty
        // optional below would be undefined.
        ASSERT_TRUE(declared);
        EXPECT_EQ(*declared, c.declared);
        jet::ColumnType type = jet::TypeOfDeclared(*declared);
        EXPECT_EQ(type.type, c.type);
        EXPECT_EQ(type.size, c.reportedSize);
        EXPECT_EQ(type.isLong, c.isLong);
    }
}

TEST(TypeTable, DeclaredTypesOfOtherFiles)
{
    EXPECT_EQ(jet::TypeOfDeclared("").type, DBTYPE_WSTR);
    EXPECT_EQ(jet::TypeOfDeclared("").size, jet::kDefaultTextSize);
    EXPECT_EQ(jet::TypeOfDeclared("INTEGER").type, DBTYPE_I4);
    // Read back as long here, although the word Blob is refused when declaring.
    EXPECT_EQ(jet::TypeOfDeclared("BLOB").isLong, true);
    EXPECT_EQ(jet::TypeOfDeclared("NVARCHAR(12)").size, 12u);
}

} // namespace
