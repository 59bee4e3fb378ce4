// The envelope alternative of every topic record, checked by a walk over the
// envelope's choice descriptors the way the sender finds it (by the record's
// descriptor) and the receiver (by the number), and then carried whole: a
// fully populated record wrapped in its request or reply decodes back under the
// same number to the same octets. Shared by the market and participant tests.
#pragma once

#include "roundtrip.h"

#include <vogmsg/VOG.h>
#include <vogmsg/vogmsg.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace topics_test {

struct Binding {
    int choiceId;
    const char* alternative;
    const AsnTypeDesc* type;
};

struct QueryBinding {
    int choiceId;
    const char* request;
    const AsnTypeDesc* requestType;
    const char* reply;
    const AsnTypeDesc* replyType;
};

// Expects exactly one alternative of choice to carry type, under this number
// and name, and the choice's name and number look-ups to agree.
inline void ExpectBound(const AsnChoiceTypeDesc& choice, int choiceId, const char* alternative, const AsnTypeDesc* type)
{
    SCOPED_TRACE(std::string(choice.name) + " [" + std::to_string(choiceId) + "] " + alternative);
    const AsnChoiceMemberDesc* found = nullptr;
    int times = 0;
    for (const AsnChoiceMemberDesc* m = choice.members; m->name; ++m) {
        if (m->desc == type) {
            found = found ? found : m;
            ++times;
        }
    }
    ASSERT_NE(found, nullptr) << type->name << " is in no alternative";
    EXPECT_EQ(times, 1) << type->name << " stands in more than one alternative";
    EXPECT_EQ(found->choiceId, choiceId);
    EXPECT_STREQ(found->name, alternative);
    EXPECT_EQ(choice.choicebyname(alternative), choiceId);
    EXPECT_STREQ(choice.choicebyvalue(choiceId), alternative);
}

// The identifier octets of a constructed context tag [n], 128 <= n < 16384.
inline std::string EnvelopeTag(int n)
{
    std::string t;
    t += '\xBF';
    t += static_cast<char>(0x80 | (n >> 7));
    t += static_cast<char>(n & 0x7F);
    return t;
}

// Fills the alternative `name` of a choice with a fully populated record and
// returns it, or nullptr when the choice has no such alternative.
inline AsnType* Fill(AsnType& choice, const char* name, unsigned variant)
{
    AsnType* record = choice._getref(name, true);
    if (record)
        PopulateFully(*record, variant);
    return record;
}

// Wraps the populated record in the envelope value (VogTransReq, VogQueryReq
// or the reply choice VogQueryRep itself), encodes it, decodes it into a fresh
// envelope value and expects the same alternative, type and octets.
template <class Envelope>
void ExpectCarried(const char* member, const char* alternative, int choiceId, const AsnTypeDesc* type)
{
    SCOPED_TRACE(std::string(alternative) + " [" + std::to_string(choiceId) + "]");
    for (unsigned variant = 0; variant < VariantCount(*type); ++variant) {
        Envelope env;
        AsnType* choice = &env;
        if (member) {
            auto* user = dynamic_cast<AsnOcts*>(env._getref("userId", true));
            ASSERT_NE(user, nullptr);
            *user = "U1";
            choice = env._getref(member, true);
            ASSERT_NE(choice, nullptr);
        }
        AsnType* record = Fill(*choice, alternative, variant);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->_getdesc(), type);

        const std::string bytes = EncodeToString(env);
        ASSERT_FALSE(bytes.empty());
        EXPECT_NE(bytes.find(EnvelopeTag(choiceId)), std::string::npos) << ToHex(bytes);

        Envelope back;
        ASSERT_EQ(DecodeCode(bytes, back), 0) << ToHex(bytes);
        AsnType* backChoice = member ? back._getref(member, false) : &back;
        ASSERT_NE(backChoice, nullptr);
        AsnType* backRecord = backChoice->_getref(alternative, false);
        ASSERT_NE(backRecord, nullptr);
        EXPECT_EQ(backRecord->_getdesc(), type);
        EXPECT_EQ(EncodeToString(back), bytes);
    }
}

inline void ExpectTransactions(const Binding* begin, const Binding* end)
{
    for (const Binding* b = begin; b != end; ++b) {
        ExpectBound(Vog::VogTransReqChoice::_desc, b->choiceId, b->alternative, b->type);
        ExpectCarried<Vog::VogTransReq>("upTransMsg", b->alternative, b->choiceId, b->type);
    }
}

inline void ExpectQueries(const QueryBinding* begin, const QueryBinding* end)
{
    for (const QueryBinding* q = begin; q != end; ++q) {
        ExpectBound(Vog::VogQueryReqChoice::_desc, q->choiceId, q->request, q->requestType);
        ExpectBound(Vog::VogQueryRep::_desc, q->choiceId, q->reply, q->replyType);
        ExpectCarried<Vog::VogQueryReq>("upQueryMsg", q->request, q->choiceId, q->requestType);
        ExpectCarried<Vog::VogQueryRep>(nullptr, q->reply, q->choiceId, q->replyType);
    }
}

} // namespace topics_test
