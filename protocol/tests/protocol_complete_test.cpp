// The protocol as a whole: every module and every type is generated and
// described, and every alternative of the envelope's choices carries a real
// record of its module rather than a stand-in.
#include <vogmsg/VOG.h>
#include <vogmsg/vogmodules.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The records of the protocol that have no members at all; any other
// memberless record is a stand-in left over from before its module existed.
const std::set<std::string> kMemberless = {
    "VogIndexValReq", "VogSysTimeReq", "VogTEOpen", "VogTEClose", "VogExternalMsgDelete", "VogNull", "VogUserLogoff",
};

// Follows a chain of aliases to the type that defines the structure. A null descriptor ends the
// loop and comes back as null.
const AsnTypeDesc* Resolved(const AsnTypeDesc* desc)
{
    while (desc && desc->type == AsnTypeDesc::ALIAS)
        desc = static_cast<const AsnAliasTypeDesc*>(desc)->alias;
    return desc;
}

// Only a SEQUENCE can count as memberless; any other kind gives true. The member table ends with
// an entry without a name, so a null name in the first entry means an empty record. The descriptor
// must not be null, since the resolved one is dereferenced.
bool HasMembers(const AsnTypeDesc* desc)
{
    const AsnTypeDesc* r = Resolved(desc);
    return r->type != AsnTypeDesc::SEQUENCE || static_cast<const AsnSe_TypeDesc*>(r)->members[0].name;
}

// Where each type is listed: its module descriptor.
std::map<const AsnTypeDesc*, const AsnModuleDesc*> Listed()
{
    // Keys are descriptor addresses, so a later lookup finds the listed object itself and not one
    // that merely has the same name.
    std::map<const AsnTypeDesc*, const AsnModuleDesc*> at;
    for (const AsnModuleDesc* const* m = Vog::allModuleDescs; *m; ++m)
        for (const AsnTypeDesc* const* t = (*m)->types; *t; ++t)
            at[*t] = *m;
    return at;
}

TEST(ProtocolComplete, ThirtySixModulesOfFourHundredEightyFourTypes)
{
    std::map<AsnTypeDesc::Type, int> byKind;
    std::set<std::string> moduleNames;
    std::set<std::string> typeNames;
    int modules = 0;
    int types = 0;
    for (const AsnModuleDesc* const* m = Vog::allModuleDescs; *m; ++m) {
        ++modules;
        EXPECT_TRUE(moduleNames.insert((*m)->name).second) << (*m)->name << " listed twice";
        for (const AsnTypeDesc* const* t = (*m)->types; *t; ++t) {
            ++types;
            ++byKind[(*t)->type];
            EXPECT_EQ((*t)->module, *m) << (*t)->name;
            EXPECT_FALSE((*t)->pdu) << (*t)->name;
            // Type names must be unique across all modules, because the set is not emptied between
            // them.
            EXPECT_TRUE(typeNames.insert((*t)->name).second) << (*t)->name << " defined twice";
        }
    }
    EXPECT_EQ(modules, 36);
    EXPECT_EQ(types, 484);
    // The six kinds add up to the total: 120 + 37 + 1 + 311 + 8 + 7 = 484. A new type changes its
    // kind's count as well as the sum.
    EXPECT_EQ(byKind[AsnTypeDesc::ALIAS], 120);
    EXPECT_EQ(byKind[AsnTypeDesc::ENUMERATED], 37);
    EXPECT_EQ(byKind[AsnTypeDesc::BIT_STRING], 1);
    EXPECT_EQ(byKind[AsnTypeDesc::SEQUENCE], 311);
    EXPECT_EQ(byKind[AsnTypeDesc::SET_OF], 8);
    EXPECT_EQ(byKind[AsnTypeDesc::CHOICE], 7);
    // The lookups above insert any missing kind, so the map has at least six entries here and a
    // seventh can only come from another kind.
    EXPECT_EQ(byKind.size(), 6u) << "a kind the protocol does not have";
}

TEST(ProtocolComplete, OnlyTheProtocolsOwnRecordsAreMemberless)
{
    std::set<std::string> memberless;
    // The kind is tested before aliases are resolved, so an alias of a memberless record is not
    // collected.
    for (const AsnModuleDesc* const* m = Vog::allModuleDescs; *m; ++m)
        for (const AsnTypeDesc* const* t = (*m)->types; *t; ++t)
            if ((*t)->type == AsnTypeDesc::SEQUENCE && !HasMembers(*t))
                memberless.insert((*t)->name);
    // Comparing whole sets catches both an unexpected empty record and a listed one that has
    // gained members.
    EXPECT_EQ(memberless, kMemberless);
}

struct EnvelopeChoice {
    const AsnChoiceTypeDesc* desc;
    int alternatives;
};

class EnvelopeAlternatives : public ::testing::TestWithParam<EnvelopeChoice> {};

TEST_P(EnvelopeAlternatives, EachNamesARealRecordOfAListedModule)
{
    const AsnChoiceTypeDesc& choice = *GetParam().desc;
    const auto listed = Listed();
    std::set<int> ids;
    int n = 0;
    // The table ends at the entry without a name, and n counts the entries before it.
    for (const AsnChoiceMemberDesc* a = choice.members; a->name; ++a, ++n) {
        SCOPED_TRACE(std::string(a->name) + " [" + std::to_string(a->choiceId) + "]");
        EXPECT_TRUE(ids.insert(a->choiceId).second) << "number taken twice";
        // These assertions stop the test before a null descriptor or a failed lookup is
        // dereferenced.
        ASSERT_NE(a->desc, nullptr);
        const auto at = listed.find(a->desc);
        ASSERT_NE(at, listed.end()) << a->desc->name << " is in no module";
        EXPECT_EQ(at->second, a->desc->module);
        EXPECT_TRUE(HasMembers(a->desc) || kMemberless.count(a->desc->name))
            << a->desc->name << " of " << a->desc->module->name << " is a stand-in";
    }
    EXPECT_EQ(n, GetParam().alternatives);
}

INSTANTIATE_TEST_SUITE_P(Envelope, EnvelopeAlternatives,
                         ::testing::Values(EnvelopeChoice{&Vog::VogTransReqChoice::_desc, 108},
                                           EnvelopeChoice{&Vog::VogQueryReqChoice::_desc, 70},
                                           EnvelopeChoice{&Vog::VogQueryRep::_desc, 70}),
                         [](const ::testing::TestParamInfo<EnvelopeChoice>& info) {
                             // The descriptor's name becomes part of the test name, so a failure
                             // tells which choice it concerns.
                             return std::string(info.param.desc->name);
                         });

} // namespace
