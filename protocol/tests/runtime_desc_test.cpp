// Run-time type descriptors: kind words, alias resolution, names, and the
// lookup of CHOICE alternatives.
#include "runtime_support.h"

#include <gtest/gtest.h>

namespace {

// Name tables carry no count; the entry with the null name ends them.
const AsnNameDesc commandNames[] = {{"deleteTable", 1}, {"deleteRow", 2}, {nullptr, -1}};
const AsnEnumTypeDesc commandDesc(nullptr, "Command", false, AsnTypeDesc::ENUMERATED, nullptr, commandNames);
const AsnAliasTypeDesc commandAlias(nullptr, "CommandAlias", false, AsnTypeDesc::ALIAS, nullptr, &commandDesc);
// An alias of an alias, so that resolving it takes two steps to reach commandDesc.
const AsnAliasTypeDesc commandAliasAlias(nullptr, "CommandAliasAlias", false, AsnTypeDesc::ALIAS, nullptr,
                                         &commandAlias);

// Two alternatives share the id 5 to show that a lookup by id returns the first match, "order".
// The empty entry ends the table.
const AsnChoiceMemberDesc choiceMembers[] = {
    {"null", &AsnInt::_desc, 0},
    {"order", &AsnOcts::_desc, 5},
    {"again", &AsnReal::_desc, 5},
    {},
};
const AsnChoiceTypeDesc choiceDesc(nullptr, "Request", false, AsnTypeDesc::CHOICE, nullptr, choiceMembers);

// The descriptors of the built-in classes carry only a kind: no module, no name and no create
// function. That is why messages that print a type's name show none for them.
TEST(RuntimeDesc, RuntimeClassesHaveTheirKinds)
{
    const struct {
        const AsnTypeDesc* desc;
        AsnTypeDesc::Type type;
        const char* word;
    } cases[] = {
        {&AsnType::_desc, AsnTypeDesc::VOID_TYPE, "(void)"},
        {&AsnInt::_desc, AsnTypeDesc::INTEGER, "INTEGER"},
        {&AsnEnum::_desc, AsnTypeDesc::ENUMERATED, "ENUMERATED"},
        {&AsnReal::_desc, AsnTypeDesc::REAL, "REAL"},
        {&AsnBool::_desc, AsnTypeDesc::BOOLEAN, "BOOLEAN"},
        {&AsnOcts::_desc, AsnTypeDesc::OCTET_STRING, "OCTET STRING"},
        {&AsnBits::_desc, AsnTypeDesc::BIT_STRING, "BIT STRING"},
        {&AsnOid::_desc, AsnTypeDesc::OBJECT_IDENTIFIER, "OBJECT IDENTIFIER"},
        {&AsnNull::_desc, AsnTypeDesc::NULL_TYPE, "NULL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.desc->gettype(), c.type) << c.word;
        // The raw type field indexes typenames, so the order of the words has to match the order
        // of the enumeration.
        EXPECT_STREQ(AsnTypeDesc::typenames[c.desc->type], c.word);
        EXPECT_EQ(c.desc->getmodule(), nullptr);
        EXPECT_EQ(c.desc->getname(), nullptr);
        EXPECT_FALSE(c.desc->ispdu());
        EXPECT_EQ(c.desc->create, nullptr);
    }
    EXPECT_STREQ(AsnTypeDesc::typenames[AsnTypeDesc::ANY], "ANY");
    EXPECT_STREQ(AsnTypeDesc::typenames[AsnTypeDesc::SEQUENCE_OF], "SEQUENCE OF");

    EXPECT_EQ(AsnInt(1)._getdesc(), &AsnInt::_desc);
    EXPECT_EQ(AsnEnum(1)._getdesc(), &AsnEnum::_desc);
    // Classes without a descriptor of their own answer with an inherited one: VisibleString
    // reports itself as an OCTET STRING, while ANY and EXTERNAL report as "(void)".
    EXPECT_EQ(VisibleString("x")._getdesc(), &AsnOcts::_desc);
    EXPECT_EQ(AsnAny()._getdesc(), &AsnType::_desc);
    EXPECT_EQ(EXTERNAL()._getdesc(), &AsnType::_desc);
    EXPECT_STREQ(AsnBits()._typename(), "BIT STRING");
}

TEST(RuntimeDesc, NamesComeFromNamesDescriptorsAndAliases)
{
    EXPECT_EQ(AsnInt::_desc.getnames(), nullptr);
    EXPECT_EQ(AsnBits::_desc.getnames(), nullptr);
    EXPECT_EQ(commandDesc.getnames(), commandNames);
    // getnames follows both aliases and returns the very array given to commandDesc, not a copy.
    EXPECT_EQ(commandAliasAlias.getnames(), commandNames);
    // The type field keeps the alias's own kind, and gettype() gives the kind at the end of the
    // chain. Code that switches on the kind has to choose between them deliberately.
    EXPECT_EQ(commandAliasAlias.type, AsnTypeDesc::ALIAS);
    EXPECT_EQ(commandAliasAlias.gettype(), AsnTypeDesc::ENUMERATED);
    EXPECT_EQ(commandNames[2].name, nullptr);
    EXPECT_EQ(commandNames[2].value, -1);
}

TEST(RuntimeDesc, AskingAKindWithoutNamesIsReportedNotFatal)
{
    testing::internal::CaptureStderr();
    // REAL has no named values; the call writes a line and returns null, so callers have to allow
    // for null.
    EXPECT_EQ(AsnReal::_desc.getnames(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "REAL::getnames() called\n");
}

TEST(RuntimeDesc, FindsChoiceAlternativesByNameAndId)
{
    EXPECT_EQ(choiceDesc.choicebyname("order"), 5);
    // 0 is a valid id, so "not found" has to be tested against -1 and not against zero.
    EXPECT_EQ(choiceDesc.choicebyname("null"), 0);
    // Names are compared whole and with case: neither "Null" nor the prefix "orde" matches.
    EXPECT_EQ(choiceDesc.choicebyname("Null"), -1);
    EXPECT_EQ(choiceDesc.choicebyname("orde"), -1);
    EXPECT_STREQ(choiceDesc.choicebyvalue(0), "null");
    EXPECT_STREQ(choiceDesc.choicebyvalue(5), "order");
    EXPECT_EQ(choiceDesc.choicebyvalue(7), nullptr);

    // A default-built member has the null name that ends a table, which is why {} can close
    // choiceMembers.
    const AsnChoiceMemberDesc end;
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.desc, nullptr);
}

TEST(RuntimeDesc, CopiesKeepEveryField)
{
    const AsnChoiceTypeDesc copy(choiceDesc);
    // The copy shares the member array, so that array has to outlive both descriptors.
    EXPECT_EQ(copy.members, choiceMembers);
    EXPECT_STREQ(copy.name, "Request");
    EXPECT_EQ(copy.type, AsnTypeDesc::CHOICE);
    const AsnListTypeDesc list(nullptr, "List", false, AsnTypeDesc::SET_OF, nullptr, &AsnInt::_desc);
    const AsnListTypeDesc listCopy(list);
    EXPECT_EQ(listCopy.base, &AsnInt::_desc);
}

} // namespace
