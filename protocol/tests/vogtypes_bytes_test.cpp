// VOGTYPES: the module's type list and kinds, the named values and bits as
// the descriptors carry them, and the key records on the wire.
#include "roundtrip.h"

#include <vogmsg/VOGTYPES.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vog;

namespace {

// Joins a name list into one line, such as "limit=0 market=1", so that a whole table can be
// compared and printed as a single string. The list must not be a null pointer, and it ends at the
// first null name; a list with no entries gives an empty string.
std::string Names(const AsnNameDesc* names)
{
    std::string text;
    for (const AsnNameDesc* n = names; n->name; ++n)
        text += std::string(text.empty() ? "" : " ") + n->name + "=" + std::to_string(n->value);
    return text;
}

// Checks the order through one joined string and the kinds through counts, so a failure prints
// both complete lists side by side.
TEST(VogTypesBytes, TypesInModuleOrderWithTheirKinds)
{
    // The compiler joins these pieces into one literal, so each piece but the last needs its
    // trailing space; without it two names would run together and the comparison would fail.
    const char* const order =
        "VogBoolean VogInteger VogAccessLevel VogBCStatus VogBoolOp VogCompareOp VogDisplayMode "
        "VogEventSubjectClass VogFirmClass VogDisseminationStatus VogOrderMethods VogOrderDuration "
        "VogOrderFillType VogOrderType VogOrderStatus VogOrderTransferStatus VogOrderVerb VogPositionType "
        "VogSecClassId VogSettlementPriceType VogSuspensionStatus VogTradeStatus VogAllocationStatus "
        "VogTrdAccStatus VogUserOrderRuleStatus VogCloseOutStatus VogQuoteStatus VogTextStr VogLongTextStr "
        "VogFixedReal VogLongInt VogAllocationNo VogBoardId VogCashPoolId VogEventSubjectId VogFirmId "
        "VogInstrId VogLargePrice VogOrderNo VogOrderId VogSecurityCode VogTradeNo VogTradeId VogTrdAccId "
        "VogTrdAccGrpId VogUserId VogDate VogTime VogDateTime VogDateTimeMS VogSequenceContext "
        "VogSequenceNumber VogAuditEventGroupId VogAuditEventTypeId VogAuditEventNumber VogBCMsgId "
        "VogBCMsgText VogBoardName VogVersionNumber VogPriceParamArray VogBrokerRef VogCashPoolName "
        "VogCashPosAccId VogCashPosFirmId VogCashPosUserId VogContactDetail VogControlEventId VogCountryId "
        "VogCurrencyId VogDepAccId VogEventSubject VogExceptionQuote VogFreeText VogIndustryId "
        "VogInstrBoardId VogInterval VogISINCode VogLanguageId VogLargeQty VogListingTypeId VogMarketId "
        "VogNewsId VogNewsTypeId VogOrderTransferId VogOrderMultiLegId VogOrderMultiLegSecCode "
        "VogParticipantCode VogPassword VogPercent VogPrice VogQuantity VogSecBoardId VogSecOptBoardId "
        "VogSecStateId VogSecStateTransitionId VogSectorId VogSecurityName VogQuoteBasisId "
        "VogQuoteBasisName VogQuoteBases VogSecurityRemarks VogSecurityShortName VogSessionCode "
        "VogSessionName VogSLFunctionId VogSecSettlePriceHistId VogSurvStats VogTEMsgGrpId VogTERoleId "
        "VogTERoleName VogTradeRef VogTradeAllocation VogTradeSourceId VogTransitionId VogTrdAccFirmId "
        "VogTrdAccType VogTrdAccGrpFirmId VogTrdAccGrpFirmUserId VogTrdAccGrpName VogTrdAccName "
        "VogTrdAccPosition VogUserMifidId VogVolatility VogYield VogSysNodeName";
    std::string got;
    // Counts types by kind. Reading a kind that never occurred gives 0, so the expectations below
    // need no lookup check.
    std::map<int, int> kinds;
    int textAliases = 0;
    for (const AsnTypeDesc* const* t = VOGTYPES_moduleDesc.types; *t; ++t) {
        got += std::string(got.empty() ? "" : " ") + (*t)->name;
        ++kinds[(*t)->type];
        // Compares addresses: a type has to point back to this very module descriptor, not to one
        // with the same name.
        EXPECT_EQ((*t)->module, &VOGTYPES_moduleDesc);
        EXPECT_FALSE((*t)->pdu);
        // The kind is tested first because the cast is valid only for an alias descriptor. Direct
        // aliases of VogTextStr are counted; VogTextStr itself is not, as its alias is AsnTextStr.
        if ((*t)->type == AsnTypeDesc::ALIAS && static_cast<const AsnAliasTypeDesc*>(*t)->alias == &VogTextStr::_desc)
            ++textAliases;
    }
    EXPECT_EQ(got, order);
    // The four counts add up to 125, the number of names in the list above, so no type is of
    // another kind. A type that changes kind moves two of them.
    EXPECT_EQ(kinds[AsnTypeDesc::ALIAS], 85);
    EXPECT_EQ(kinds[AsnTypeDesc::ENUMERATED], 24);
    EXPECT_EQ(kinds[AsnTypeDesc::BIT_STRING], 1);
    EXPECT_EQ(kinds[AsnTypeDesc::SEQUENCE], 15);
    EXPECT_EQ(textAliases, 53);
    EXPECT_STREQ(VOGTYPES_moduleDesc.name, "VOGTYPES");
}

// Covers the 24 enumerations and the one bit string, whose descriptors share a base with a name
// list. For an enumeration the number is the value sent, for the bit string it is the position of
// the bit.
TEST(VogTypesBytes, NamedValuesAndBits)
{
    // Values need not follow the order of the rows: VogAccessLevel goes 0, 1, 2, 4, 8, and
    // VogOrderMethods leaves out the positions 6, 7, 19, 21 and 22.
    const struct {
        const AsnNamesTypeDesc* desc;
        const char* names;
    } tables[] = {
        {&VogAccessLevel::_desc, "none=0 public1=1 user=2 firm=4 full=8"},
        {&VogBCStatus::_desc, "sent=1 pending=2 removed=3"},
        {&VogBoolOp::_desc, "bool_and=0 bool_or=1 bool_not=2"},
        {&VogCompareOp::_desc, "eq=0 nt=1 gt=2 ge=3 lt=4 le=5"},
        {&VogDisplayMode::_desc, "nodisplay=0 statusline=1 popup=2"},
        {&VogEventSubjectClass::_desc,
         "none=0 board=1 security=2 secboard=3 trade=4 order=5 user=6 firm=7 instrument=8"},
        {&VogFirmClass::_desc, "broker=0 issuer=1 institution=2 exchange=3 other=4"},
        {&VogDisseminationStatus::_desc, "notmatched=1 nodelay=2 delayed=3 sent=4 released=5 lapsed=6"},
        {&VogOrderDuration::_desc, "immediate=1 session=2 day=3 goodTilDate=4 goodTilTime=5 goodTilCancelled=6"},
        {&VogOrderFillType::_desc, "fillAny=0 fillMinimumQuantity=1 fillAllOrNone=2"},
        {&VogOrderType::_desc, "limit=0 market=1"},
        {&VogOrderStatus::_desc,
         "open=1 amended=2 matched=3 withdrawn=4 unconfirmed=5 unapproved=6 expired=7 inactiveStop=8 "
         "unplacedStop=9 unplaced=10 embargoed=11 privateOrder=12"},
        {&VogOrderTransferStatus::_desc, "transferred=1 rejected=2 withdrawn=3 pending=4"},
        {&VogOrderVerb::_desc, "buy=0 sell=1 buyorsell=2"},
        {&VogPositionType::_desc, "openingTrade=0 closingTrade=1 dayTrade=2"},
        {&VogSecClassId::_desc,
         "index=1 spread=2 multileg=3 debt=4 equity=5 future=6 option=7 commodity=8 rate=9 fx=10"},
        {&VogSettlementPriceType::_desc, "indicative=0 intraday=1 endofday=2 final=3"},
        {&VogSuspensionStatus::_desc, "active=0 suspended=1"},
        {&VogTradeStatus::_desc, "matched=1 withdrawn=2 unapproved=3 unconfirmed_buy=4 unconfirmed_sell=5"},
        {&VogAllocationStatus::_desc, "matched=1 withdrawn=2"},
        {&VogTrdAccStatus::_desc, "active=1 suspended=2"},
        {&VogUserOrderRuleStatus::_desc, "active=1 deleted=2"},
        {&VogCloseOutStatus::_desc, "closeOut=1 none=2"},
        {&VogQuoteStatus::_desc, "active=1 withdrawn=2"},
        {&VogOrderMethods::_desc,
         "market=0 limit=1 scaled=2 negdeal=3 cross=4 marketmaker=5 undisclosed=8 buyin=9 yield=10 "
         "hidden=11 stop=12 settledate=13 notrdacc=14 fodetails=15 fillallornone=16 fillpartmin=17 "
         "fillzeromin=18 purgelogoff=20 goodtilltime=23 session=24 day=25 goodtilldate=26 "
         "goodtillcancelled=27 immwithdraw=28"},
    };
    for (const auto& t : tables) {
        EXPECT_EQ(Names(t.desc->names), t.names) << t.desc->name;
        // Compares pointers, so getnames() has to hand out the descriptor's own list and not a
        // copy.
        EXPECT_EQ(t.desc->getnames(), t.desc->names);
    }
    EXPECT_EQ(VogOrderMethods::_desc.type, AsnTypeDesc::BIT_STRING);
    EXPECT_EQ(VogOrderType::market, 1);
    // The highest named position, which is why a bit string that is to hold all the names needs 29
    // bits.
    EXPECT_EQ(VogOrderMethods::immwithdraw, 28u);
}

// The generated enumeration and bit classes add names to their base classes but no range check,
// and their clones are plain base objects. The text aliases at the end behave differently when
// cloned.
TEST(VogTypesBytes, EnumerationsAndBitsAsTheirBase)
{
    // 7 is not a named value of this type, which knows 0 and 1. It still passes through
    // construction, encoding, decoding and printing unchanged, so code that receives such a value
    // must check the range itself.
    VogOrderType type(7);
    // 0A is the ENUMERATED tag, 01 the length and 07 the value.
    EXPECT_EQ(ToHex(EncodeToString(type)), "0A 01 07");
    VogOrderType back;
    EXPECT_EQ(DecodeCode(Hex("0A 01 07"), back), 0);
    EXPECT_EQ(static_cast<int>(back), 7);
    std::ostringstream os;
    back.Print(os);
    EXPECT_EQ(os.str(), "7");

    VogOrderStatus status(3);
    std::unique_ptr<AsnType> clone(status.Clone());
    // The clone reports the base descriptor, so the next line casts to AsnEnum; a cast to
    // VogOrderStatus would claim a type the object does not have.
    EXPECT_EQ(clone->_getdesc(), &AsnEnum::_desc);
    EXPECT_EQ(static_cast<int>(static_cast<AsnEnum&>(*clone)), 3);

    // Eight bits give positions 0 to 7. Setting bit 28 does not enlarge the string, and reading it
    // back gives false, so the size has to be chosen before bits are set.
    VogOrderMethods eight(8);
    eight.SetBit(VogOrderMethods::immwithdraw);
    EXPECT_FALSE(eight.GetBit(VogOrderMethods::immwithdraw));
    // Positions 0 to 28, just enough for the highest name.
    VogOrderMethods all(29);
    for (const AsnNameDesc* n = VogOrderMethods::_nmdescs; n->name; ++n)
        all.SetBit(static_cast<AsnLen>(n->value));
    // A second loop reads the bits after all have been set, so a later call that disturbed an
    // earlier bit would be seen.
    for (const AsnNameDesc* n = VogOrderMethods::_nmdescs; n->name; ++n)
        EXPECT_TRUE(all.GetBit(static_cast<AsnLen>(n->value))) << n->name;
    // Position 6 has no name, so the loop did not set it; this shows that setting its neighbours
    // leaves it alone.
    EXPECT_FALSE(all.GetBit(6));
    std::unique_ptr<AsnType> bits(all.Clone());
    EXPECT_EQ(bits->_getdesc(), &AsnBits::_desc);

    EXPECT_EQ(ToHex(EncodeToString(*std::make_unique<VogBoardId>("ABC"))), "04 03 41 42 43");
    // The second argument limits the text to its first three characters, so the D is left out and
    // the bytes equal those of the line above.
    EXPECT_EQ(ToHex(EncodeToString(*std::make_unique<VogBoardId>("ABCD", 3))), "04 03 41 42 43");
    VogBoardId board("B1");
    std::unique_ptr<AsnType> boardClone(board.Clone());
    // A text alias clones as its own type, unlike the enumeration and the bit string above.
    EXPECT_EQ(boardClone->_getdesc(), &VogBoardId::_desc);
    // An alias descriptor points one step down, not to the final type: VogBoardId leads to
    // VogTextStr, and that leads to AsnTextStr.
    EXPECT_EQ(VogBoardId::_desc.alias, &VogTextStr::_desc);
    EXPECT_EQ(VogTextStr::_desc.alias, &AsnTextStr::_desc);
    EXPECT_EQ(VogLargePrice::_desc.alias, &VogFixedReal::_desc);
    // gettype() looks through the alias to the kind underneath, here the record kind of
    // VogFixedReal, while alias names the next type.
    EXPECT_EQ(VogLargePrice::_desc.gettype(), AsnTypeDesc::SEQUENCE);
    EXPECT_EQ(VogOrderMultiLegId::_desc.alias, &VogOrderId::_desc);
}

// Builds an allocation that can be encoded, for the wire and merge tests. tradeId is held by
// pointer and has to be created before its tradeNo can be set; its optional speedIndex stays null.
VogTradeAllocation SellAllocation()
{
    VogTradeAllocation a;
    a.tradeId = new VogTradeId;
    a.tradeId->tradeNo = "T1";
    a.buySell = VogOrderVerb::sell;
    a.allocationNo = 2;
    return a;
}

// Spells out the octets so that a change in tags, member order or the handling of optional members
// is seen, which a round trip through the same code could hide.
TEST(VogTypesBytes, KeyRecordsOnTheWire)
{
    VogSecBoardId sb;
    sb.secCode = "ABC";
    sb.boardId = "MAIN";
    // The length 0B is 11: five octets for 04 03 "ABC" and six for 04 04 "MAIN".
    EXPECT_EQ(ToHex(EncodeToString(sb)), "30 0B 04 03 41 42 43 04 04 4D 41 49 4E");

    VogTradeAllocation a = SellAllocation();
    // The length 0C is 12: six octets for the nested trade id, three for 0A 01 01 (sell) and three
    // for 02 01 02 (allocation 2).
    EXPECT_EQ(ToHex(EncodeToString(a)), "30 0C 30 04 04 02 54 31 0A 01 01 02 01 02");

    VogOrderId id;
    id.orderNo = "O7";
    // A null optional member leaves no trace on the wire; once it is set below, the length grows
    // from 4 to 7 by the three octets 02 01 05.
    EXPECT_EQ(ToHex(EncodeToString(id)), "30 04 04 02 4F 37");
    id.speedIndex = new VogInteger(5);
    EXPECT_EQ(ToHex(EncodeToString(id)), "30 07 04 02 4F 37 02 01 05");
    VogOrderId back;
    ASSERT_EQ(DecodeCode(Hex("30 07 04 02 4F 37 02 01 05"), back), 0);
    // Decoding created the optional object; the check guards the dereference that follows.
    ASSERT_NE(back.speedIndex, nullptr);
    EXPECT_EQ(static_cast<int>(*back.speedIndex), 5);
}

// Expects a code for each damaged or unusual record. A wrong tag where a mandatory member belongs
// gives that member's code, as -127 for boardId. Content that ends before a mandatory member gives
// -22 instead, a code outside the module's own range. An optional member with a wrong tag is
// passed over, and the octets left behind lead to the length code, -101 for VogOrderId.
TEST(VogTypesBytes, KeyRecordDecoding)
{
    const struct {
        // A length octet of 80 means the length is open and 00 00 closes the record. Tag 24 is a
        // text sent in pieces, here "MA" and "IN".
        const char* bytes;
        const AsnTypeDesc* type;
        int code;
    } cases[] = {
        {"30 07 04 02 4F 37 04 01 41", &VogOrderId::_desc, -101}, // a text where speedIndex belongs
        {"30 80 04 02 4F 37 02 01 05 00 00", &VogOrderId::_desc, 0},
        {"30 80 04 02 4F 37 00 00", &VogOrderId::_desc, 0},
        {"30 03 02 01 05", &VogOrderId::_desc, -100},
        {"31 00", &VogOrderId::_desc, -102},
        {"30 0C 30 04 04 02 54 31 02 01 01 02 01 02", &VogTradeAllocation::_desc, -138},
        {"30 06 0A 01 01 02 01 02", &VogTradeAllocation::_desc, -137},
        {"30 0C 30 04 04 02 54 31 0A 01 01 0A 01 02", &VogTradeAllocation::_desc, -139},
        {"30 0F 04 03 41 42 43 24 08 04 02 4D 41 04 02 49 4E", &VogSecBoardId::_desc, 0},
        {"30 05 04 03 41 42 43", &VogSecBoardId::_desc, -22},
        {"30 07 04 03 41 42 43 0A 00", &VogSecBoardId::_desc, -127},
        {"30 08 0A 01 02 04 03 53 31 32", &VogEventSubject::_desc, 0},
        {"30 05 04 03 53 31 32", &VogEventSubject::_desc, -119},
        {"30 06 04 02 41 42 05 00", &VogSecOptBoardId::_desc, -131},
        {"30 05 04 02 41 42 05", &VogSecOptBoardId::_desc, 0}, // the identifier octet alone fills the length
        {"30 04 30 02 09 00", &VogSurvStats::_desc, -22},
        {"30 08 30 02 09 00 30 02 09 00", &VogSurvStats::_desc, 0},
        {"30 06 04 01 46 04 01 55", &VogTrdAccGrpFirmUserId::_desc, -22},
        {"31 00", &VogTrdAccPosition::_desc, -158},
    };
    for (const auto& c : cases) {
        // The descriptor makes an empty object of the row's type, so one loop can serve all the
        // records.
        std::unique_ptr<AsnType> v(c.type->create());
        // Keeps what is written to stderr during decoding out of the test log. The capture has to
        // be closed before the next round opens another, so the check in between is an EXPECT,
        // which cannot leave the loop early.
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodeCode(Hex(c.bytes), *v), c.code) << c.type->name << ": " << c.bytes;
        testing::internal::GetCapturedStderr();
    }
    VogSecBoardId cons;
    // The table compares codes only; this decodes the text in pieces again to see that they are
    // joined into one value.
    ASSERT_EQ(DecodeCode(Hex("30 0F 04 03 41 42 43 24 08 04 02 4D 41 04 02 49 4E"), cons), 0);
    EXPECT_STREQ(static_cast<const char*>(cons.boardId), "MAIN");
}

// Both members are octet strings with the same tag, so a sender that swaps them is not noticed:
// decoding returns 0 and the values land in the wrong members.
TEST(VogTypesBytes, MembersAreToldApartByOrderAlone)
{
    VogSecBoardId swapped;
    ASSERT_EQ(DecodeCode(Hex("30 0B 04 04 4D 41 49 4E 04 03 41 42 43"), swapped), 0);
    EXPECT_STREQ(static_cast<const char*>(swapped.secCode), "MAIN");
    EXPECT_STREQ(static_cast<const char*>(swapped.boardId), "ABC");
}

// Shows the two ways to apply an update whose optional member is null: merging keeps the stored
// member, assignment drops it.
TEST(VogTypesBytes, MergeAndAssignOfAnOptionalBoard)
{
    VogSecOptBoardId stored;
    stored.secCode = "OLD";
    stored.boardId = new VogBoardId("MAIN");
    VogSecOptBoardId update;
    update.secCode = "NEW";
    // Works on a copy, so that the assignment below starts from the same stored record.
    VogSecOptBoardId merged(stored);
    // secCode is taken from the update, while boardId, which the update does not have, stays
    // "MAIN".
    merged |= update;
    EXPECT_STREQ(static_cast<const char*>(merged.secCode), "NEW");
    ASSERT_NE(merged.boardId, nullptr);
    EXPECT_STREQ(static_cast<const char*>(*merged.boardId), "MAIN");
    VogSecOptBoardId assigned(stored);
    assigned = update;
    // The board copied from the stored record is gone, because the assigned record had none.
    EXPECT_EQ(assigned.boardId, nullptr);

    VogTradeAllocation target = SellAllocation();
    target.tradeId->speedIndex = new VogInteger(9);
    VogTradeAllocation source = SellAllocation();
    source.tradeId->tradeNo = "T2";
    // The source has a trade id without speedIndex. The merge goes down into the nested record, so
    // tradeNo becomes T2 and the 9 set above stays.
    target |= source;
    EXPECT_STREQ(static_cast<const char*>(target.tradeId->tradeNo), "T2");
    ASSERT_NE(target.tradeId->speedIndex, nullptr) << "a record member is merged, not replaced";
}

// Mandatory members that are records are held by pointer and start as null. Encode then returns a
// null pointer, so callers have to check the result before using the block or the length.
TEST(VogTypesBytes, RecordWithoutItsMandatoryRecordMembersIsNotEncoded)
{
    char block[64];
    unsigned length = 0;
    VogSurvStats stats;
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, stats, length), nullptr);
    stats._getref("singleValue", true);
    // One of the two members is still null, so creating just the first is not enough.
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, stats, length), nullptr);
    stats._getref("totalValue", true);
    ASSERT_NE(Vog::AsnBuffer::Encode(block, sizeof block, stats, length), nullptr);
    // Ten octets: 30 08 and then 30 02 09 00 twice, the same shape that the decoding table
    // accepts.
    EXPECT_EQ(length, 10u);

    VogTradeAllocation allocation;
    EXPECT_EQ(Vog::AsnBuffer::Encode(block, sizeof block, allocation, length), nullptr);
    // Creating tradeId is enough here; the other two members are held directly and are encoded
    // without having been set.
    EXPECT_NE(allocation._getref("tradeId", true), nullptr);
    EXPECT_NE(Vog::AsnBuffer::Encode(block, sizeof block, allocation, length), nullptr);
}

// With false, _getref only looks up a member and gives null for an optional one that is not set;
// with true, it creates the missing object first.
TEST(VogTypesBytes, GetrefOfKeyRecords)
{
    VogSecOptBoardId id;
    EXPECT_EQ(id._getref("boardId", false), nullptr);
    AsnType* board = id._getref("boardId", true);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->_getdesc(), &VogBoardId::_desc);
    // A member held directly is returned by its own address, even with false, so writing through
    // the result changes the record.
    EXPECT_EQ(id._getref("secCode", false), &id.secCode);
    // Names are matched with their case, and an unknown name gives null even when creation is
    // asked for.
    EXPECT_EQ(id._getref("seccode", true), nullptr);
    VogEventSubject subject;
    EXPECT_EQ(subject._getref("subjectClass", false), &subject.subjectClass);
    EXPECT_NE(subject._getref("subjectId", true), nullptr);
}

} // namespace
