// The market modules' wire forms as octet tables: which element each member
// takes, tell-apart by position, the constructed and indefinite forms, and the
// code at which each malformed value stops. Tags, OPTIONAL marks and member
// order slipped in a module show here as a wrong code or as different octets
// on the way back.
#include "market_cases.h"

#include <vogmsg/VOGBOARD.h>
#include <vogmsg/VOGINDEX.h>
#include <vogmsg/VOGINSTR.h>
#include <vogmsg/VOGMARKET.h>
#include <vogmsg/VOGMKTSUMM.h>
#include <vogmsg/VOGPRICEPARAM.h>
#include <vogmsg/VOGSEC.h>
#include <vogmsg/VOGSECTOR.h>
#include <vogmsg/VOGSETTLEMENTPRICE.h>
#include <vogmsg/VOGSUMMARY.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vog;
using topics_test::DecodeCase;
using topics_test::kCtx;
using topics_test::kDateTime;
using topics_test::kDecodes;
using topics_test::kLong;
using topics_test::kPrice;
using topics_test::kRoundTrips;
using topics_test::kSecBoard;
using trading_test::Cat;
using trading_test::T;

// BIT STRING content starts with an octet that counts the unused bits in the last octet, so even a
// string with no bits has length 1 and content 00.
const std::string kBits = "03 01 00"; // no order method

// A price with its decimals, so that list elements can be told apart.
std::string PriceWith(int decimals) { return "30 05 09 00 02 01 0" + std::to_string(decimals); }

// A row gives the descriptor, a label, the octets and the outcome: a round trip, a plain decode,
// or the negative code where decoding stops. Rows marked kDecodes use indefinite lengths or
// constructed strings, other spellings of a value that a definite, primitive encoding does not
// give back octet for octet. The trailing true stands on the rows whose end marker has a second
// octet other than zero.
TEST(MarketDecode, BoardsMarketsAndInstruments)
{
    // Ends before the optional boardName, so that one prefix serves the rows with and without it.
    // boardId and boardName both carry tag 04; only their place in the SEQUENCE tells them apart.
    const std::string boardRow = Cat(kCtx, "04 01 42", "0A 01 00", kBits);
    // The same member name is tagged differently from module to module: displayMode is 81 in the
    // board suspension but a plain 0A in those of market and instrument, and each of the first two
    // refuses the other's form. In VogMarketRep the optional name is known by its tag: after
    // marketId an 04 is taken as marketName and an 0A as marketStatus, so in the row with three
    // texts 4E becomes the name and 4F stops at -105. The legs are optional but ordered: 83 alone
    // is accepted, while an 82 after it is left over and gives -107.
    topics_test::ExpectDecodeCases({
        {&VogBoardRep::_desc, "without boardName, four elements", T("30", boardRow), kRoundTrips},
        {&VogBoardRep::_desc, "with boardName", T("30", Cat(boardRow, "04 01 4E")), kRoundTrips},
        {&VogBoardRep::_desc, "indefinite, ends after orderMethods", "30 80 " + boardRow + " 00 00", kDecodes},
        {&VogBoardRep::_desc, "second EOC octet not zero", "30 80 " + boardRow + " 00 01", kDecodes, true},
        {&VogBoardRep::_desc, "constructed orderMethods", T("30", Cat(kCtx, "04 01 42", "0A 01 00", "23 03 03 01 00")),
         kDecodes},
        {&VogBoardSuspend::_desc, "boardId only", "30 03 04 01 42", kRoundTrips},
        {&VogBoardSuspend::_desc, "displayMode popup under [1]", "30 06 04 01 42 81 01 02", kRoundTrips},
        {&VogBoardSuspend::_desc, "displayMode untagged is no member", "30 06 04 01 42 0A 01 02", -110},
        {&VogBoardUnsuspend::_desc, "no boardId", "30 03 81 01 02", -112},
        {&VogBoardSuspend::_desc, "no boardId", "30 03 81 01 02", -109},

        {&VogMarketRep::_desc, "without marketName, three elements", T("30", Cat(kCtx, "04 01 4D", "0A 01 00")),
         kRoundTrips},
        {&VogMarketRep::_desc, "with marketName", T("30", Cat(kCtx, "04 01 4D", "04 01 4E", "0A 01 01")), kRoundTrips},
        {&VogMarketRep::_desc, "a text where marketStatus belongs",
         T("30", Cat(kCtx, "04 01 4D", "04 01 4E", "04 01 4F")), -105},
        {&VogMarketSuspend::_desc, "displayMode statusline untagged", "30 06 04 01 4D 0A 01 01", kRoundTrips},
        {&VogMarketSuspend::_desc, "displayMode under [1] is no member", "30 06 04 01 4D 81 01 01", -112},
        {&VogMarketUnsuspend::_desc, "displayMode under [1] is no member", "30 06 04 01 4D 81 01 01", -109},
        {&VogMarketUnsuspend::_desc, "indefinite, ends after marketId", "30 80 04 01 4D 00 00", kDecodes},
        {&VogMarketSuspend::_desc, "constructed marketId", "30 05 24 03 04 01 4D", kDecodes},

        {&VogInstrRep::_desc, "without name and legs", T("30", Cat(kCtx, "04 01 49", "0A 01 00", "0A 01 05")),
         kRoundTrips},
        {&VogInstrRep::_desc, "every member",
         T("30", Cat(kCtx, "04 01 49", "81 01 4E", "0A 01 00", "0A 01 02", "82 01 4B", "83 01 4C")), kRoundTrips},
        {&VogInstrRep::_desc, "second leg only", T("30", Cat(kCtx, "04 01 49", "0A 01 00", "0A 01 02", "83 01 4C")),
         kRoundTrips},
        {&VogInstrRep::_desc, "legs out of order",
         T("30", Cat(kCtx, "04 01 49", "0A 01 00", "0A 01 02", "83 01 4C", "82 01 4B")), -107},
        {&VogInstrRep::_desc, "indefinite, second EOC octet 05",
         Cat("30 80", kCtx, "04 01 49", "0A 01 00", "0A 01 05", "00 05"), kDecodes, true},
        {&VogInstrRep::_desc, "no secClassId", T("30", Cat(kCtx, "04 01 49", "0A 01 00", "82 01 4B")), -106},
        {&VogInstrSuspend::_desc, "two-octet instrId", "30 04 04 02 49 31", kRoundTrips},
        {&VogInstrSuspend::_desc, "displayMode popup", "30 07 04 02 49 31 0A 01 02", kRoundTrips},
        // Without seqContext the key pair is taken for it: the context's own
        // decoder fails on the two strings.
        {&VogInstrBoardRep::_desc, "no seqContext", T("30", "30 06 04 01 49 04 01 42"), -121},
    });
}

// Besides optional members, these rows cover surplus elements and the rule that only string types
// may be split into segments; an INTEGER or ENUMERATED in constructed form has to fail.
TEST(MarketDecode, SecuritiesAndSectors)
{
    // Stops where mainBoardId may follow. That member has its own tag 81, so the closing 04 text
    // cannot be mistaken for it when it is absent.
    const std::string secRow = Cat(kCtx, "04 01 53", "04 01 54", "0A 01 00");
    // A surplus INTEGER is noticed in two ways. With a definite length the octets left over give
    // -108; with an indefinite one, 02 01 stands where 00 00 should close the SEQUENCE, which
    // gives -12. Segments are joined: 24 06 04 01 53 04 01 31 holds the text 53 31. The
    // constructed INTEGER 22 03 02 01 01 is refused with -123, and displayMode as A2 instead of 82
    // with -146. A REAL of length zero, 09 00, is the value 0, not an absent member.
    topics_test::ExpectDecodeCases({
        {&VogSecRep::_desc, "without mainBoardId", T("30", Cat(secRow, "04 01 49")), kRoundTrips},
        {&VogSecRep::_desc, "with mainBoardId", T("30", Cat(secRow, "81 01 42", "04 01 49")), kRoundTrips},
        {&VogSecRep::_desc, "an element more", T("30", Cat(secRow, "04 01 49", "02 01 00")), -108},
        {&VogSecRep::_desc, "an element more, indefinite", Cat("30 80", secRow, "04 01 49", "02 01 00 00 00"), -12},
        {&VogSecRep::_desc, "secCode in segments",
         T("30", Cat(kCtx, "24 06 04 01 53 04 01 31", "04 01 54", "0A 01 00", "04 01 49")), kDecodes},
        {&VogSecStatesTransitionRep::_desc, "constructed secStateTransitionId",
         T("30", Cat(kCtx, "22 03 02 01 01", "04 01 41", "04 01 42")), -123},
        {&VogSecStatesTransitionRep::_desc, "whole row", T("30", Cat(kCtx, "02 01 01", "04 01 41", "04 01 42")),
         kRoundTrips},
        {&VogSecChangeState::_desc, "secCode and messageText", "30 06 04 01 53 04 01 4D", kRoundTrips},
        {&VogSecChangeState::_desc, "every member",
         T("30", Cat("04 01 53", T("A1", "02 01 01 02 01 02"), "04 01 4D", "82 01 01", "83 01 31")), kRoundTrips},
        {&VogSecChangeState::_desc, "indefinite, second EOC octet not zero", "30 80 04 01 53 04 01 4D 00 01", kDecodes,
         true},
        {&VogSecChangeState::_desc, "constructed displayMode", T("30", Cat("04 01 53", "04 01 4D", "A2 03 0A 01 01")),
         -146},
        {&VogSecSetForeignLimit::_desc, "a bare REAL", "30 05 04 01 53 09 00", kRoundTrips},

        {&VogSectorReq::_desc, "empty seqContext", "30 02 30 00", kRoundTrips},
        {&VogSectorRep::_desc, "empty name", "30 08 30 00 04 02 30 31 04 00", kRoundTrips},
        {&VogSectorRep::_desc, "name in segments", T("30", Cat(kCtx, "04 02 30 31", "24 06 04 01 41 04 01 42")),
         kDecodes},
        {&VogSectorRep::_desc, "no text after sectorId", T("30", Cat(kCtx, "04 02 30 31", "02 01 00")), -105},
        {&VogSectorRep::_desc, "an element more", T("30", Cat(kCtx, "04 02 30 31", "04 00", "04 00")), -106},
    });
}

// Failures inside a list element carry the code of the member that failed, so high and low have to
// be told apart even though both are prices.
TEST(MarketDecode, IndicesAndTheirValueList)
{
    // Three prices of 7 octets each give 21 octets of content. The decimals 1, 2 and 3 make an
    // exchange of two members visible when the element is encoded again.
    const std::string element = T("30", Cat(PriceWith(1), PriceWith(2), PriceWith(3)));
    // Differs from the first element in all three prices. The list row puts it between two copies
    // of that element and expects the same octets back, so the SET OF has to keep its order on
    // encoding rather than be sorted.
    const std::string other = T("30", Cat(PriceWith(4), PriceWith(5), PriceWith(6)));
    // Stops before the closing INTEGER, which each row adds itself. The segmented name, 41 and 42,
    // has a different encoding when written in one piece, hence no round trip for a row built on
    // this.
    const std::string indexRow = Cat("02 01 01", "04 01 53", "24 06 04 01 41 04 01 42", kPrice, kPrice, kPrice);
    // A message without members is still a SEQUENCE: 30 00 and 30 80 00 00 are both accepted,
    // while a single octet of content gives -119. In the indefinite list 00 00 00 00 is two end
    // markers, the first for the list and the second for the SEQUENCE around it; the flagged row
    // alters the inner one only.
    topics_test::ExpectDecodeCases({
        {&VogIndexValReq::_desc, "empty", "30 00", kRoundTrips},
        {&VogIndexValReq::_desc, "empty, indefinite", "30 80 00 00", kDecodes},
        {&VogIndexValReq::_desc, "content where none belongs", "30 01 00", -119},
        {&VogIndexValRep::_desc, "empty list", "30 02 31 00", kRoundTrips},
        {&VogIndexValRep::_desc, "three elements in order", T("30", T("31", Cat(element, other, element))),
         kRoundTrips},
        {&VogIndexValRep::_desc, "element tagged as a list", "30 04 31 02 31 00", -106},
        {&VogIndexValRep::_desc, "element whose high is an INTEGER",
         T("30", T("31", T("30", Cat(kPrice, "02 01 00", kPrice)))), -101},
        {&VogIndexValRep::_desc, "element whose low is an INTEGER",
         T("30", T("31", T("30", Cat(kPrice, kPrice, "02 01 00")))), -102},
        {&VogIndexValRep::_desc, "indefinite list", Cat("30 80 31 80", element, "00 00 00 00"), kDecodes},
        {&VogIndexValRep::_desc, "indefinite list, second EOC octet not zero",
         Cat("30 80 31 80", element, "00 01 00 00"), kDecodes, true},
        {&VogIndexRep::_desc, "board name in segments", T("30", Cat(indexRow, "02 01 02")), kDecodes},
        {&VogIndexRep::_desc, "an element more", T("30", Cat(indexRow, "02 01 02", "02 01 00")), -117},
        {&VogIndexSecBoardSetWeight::_desc, "whole", T("30", Cat("04 01 49", kSecBoard, "09 00")), kRoundTrips},
    });
}

// Many members here are optional and differ only by context tag, so both their order and the
// primitive or constructed bit of the tag matter.
TEST(MarketDecode, SettlementPricesSummariesAndPriceParameters)
{
    // The INTEGERs run from 1 to 6 so that a count stored in the wrong member comes back in the
    // wrong place.
    const std::string data = Cat("02 01 01 02 01 02 02 01 03 02 01 04 02 01 05 02 01 06", kLong, kPrice);
    // The same counts without what follows them, so that a row can put a wrong element at either
    // of the last two places: -106 for the first, -107 for the second.
    const std::string six = "02 01 01 02 01 02 02 01 03 02 01 04 02 01 05 02 01 06";
    // In VogSummaryKey 81, 82 and 83 may each be left out but not reordered: once 82 has been
    // taken, a following 81 matches nothing and gives -110. A tagged text may be primitive or
    // constructed, as 81 or A1 for firmId, but a tagged SEQUENCE must be constructed, so
    // secBoardId as 82 instead of A2 gives -111. The tag numbers belong to the message: secBoardId
    // is [2] in the request by firm and [3] in the one by user, where userId takes [2]. Where the
    // optional members are absent, 00 must be read as the end marker, not as a member.
    topics_test::ExpectDecodeCases({
        {&VogSecSettlePriceHistReq::_desc, "empty seqContext", "30 02 30 00", kRoundTrips},
        {&VogSecSettlePriceHistRep::_desc, "final price",
         T("30", Cat(kCtx, "02 01 01", "04 01 53", kDateTime, kPrice, "0A 01 03")), kRoundTrips},
        {&VogSecSettlePriceHistRep::_desc, "priceType as INTEGER",
         T("30", Cat(kCtx, "02 01 01", "04 01 53", kDateTime, kPrice, "02 01 03")), -108},
        {&VogSecSettlePriceHistSetPrice::_desc, "a SEQUENCE first", T("30", Cat(kPrice, kPrice, "0A 01 03")), -111},
        {&VogSecSettlePriceHistSetPrice::_desc, "constructed secCode",
         T("30", Cat("24 03 04 01 53", kPrice, "0A 01 03")), kDecodes},

        {&VogSummarySectorMarketBoardRep::_desc, "key of a board only",
         T("30", Cat(kCtx, "30 03 83 01 42", T("30", data))), kRoundTrips},
        {&VogSummaryKey::_desc, "all three in order", "30 09 81 01 53 82 01 4D 83 01 42", kRoundTrips},
        {&VogSummaryKey::_desc, "[2] before [1]", "30 06 82 01 4D 81 01 53", -110},
        {&VogSummaryKey::_desc, "empty", "30 00", kRoundTrips},
        {&VogSummaryKey::_desc, "empty, indefinite", "30 80 00 00", kDecodes},
        {&VogSummaryKey::_desc, "empty, second EOC octet not zero", "30 80 00 01", kDecodes, true},
        {&VogSummaryData::_desc, "whole", T("30", data), kRoundTrips},
        {&VogSummaryData::_desc, "an INTEGER where value belongs", T("30", Cat(six, kLong, "02 01 00")), -107},
        {&VogSummaryData::_desc, "seven INTEGERs", T("30", Cat(six, "02 01 07", kLong, kPrice)), -106},
        {&VogSummaryInstrBoardRep::_desc, "third element primitive", T("30", Cat(kCtx, kSecBoard, "04 00")), -117},

        {&VogMktSummByFirmChangeReq::_desc, "seqNum only", "30 03 02 01 05", kRoundTrips},
        {&VogMktSummByFirmChangeReq::_desc, "constructed firmId", "30 08 02 01 05 A1 03 04 01 46", kDecodes},
        {&VogMktSummByFirmChangeReq::_desc, "primitive secBoardId", T("30", Cat("02 01 05", "82 06 04 01 53 04 01 42")),
         -111},
        {&VogMktSummByFirmChangeReq::_desc, "indefinite, ends after seqNum", "30 80 02 01 05 00 00", kDecodes},
        {&VogMktSummByFirmChangeReq::_desc, "second EOC octet not zero", "30 80 02 01 05 00 01", kDecodes, true},
        {&VogMktSummByUserChangeReq::_desc, "userId and secBoardId",
         T("30", Cat("02 01 05", "82 01 55", "A3 06 04 01 53 04 01 42")), kRoundTrips},
        {&VogMktSummByUserChangeReq::_desc, "firmId after userId", T("30", Cat("02 01 05", "82 01 55", "81 01 46")),
         -121},
        {&VogMktSummByPriceChangeRep::_desc, "an element more",
         T("30", Cat("02 01 05", kSecBoard, kPrice, kLong, "02 01 00")), -108},
        {&VogMktSummByUserChangeRep::_desc, "sellTradeQty as a text",
         T("30", Cat("02 01 05", "04 01 46", "04 01 55", kSecBoard, "02 01 01", "04 01 02")), -128},

        {&VogPriceParamReq::_desc, "nothing named", "30 02 30 00", kRoundTrips},
        {&VogPriceParamReq::_desc, "marketId only", "30 05 30 00 83 01 4D", kRoundTrips},
        {&VogPriceParamReq::_desc, "boardId before secCode", "30 08 30 00 82 01 42 81 01 53", -101},
        {&VogPriceParamReq::_desc, "constructed secCode", "30 07 30 00 A1 03 04 01 53", kDecodes},
        {&VogPriceParamReq::_desc, "indefinite, ends after seqContext", "30 80 30 00 00 00", kDecodes},
        {&VogPriceParamReq::_desc, "second EOC octet not zero", "30 80 30 00 00 07", kDecodes, true},
        {&VogPriceParamRep::_desc, "an INTEGER first", T("30", Cat("02 01 00", kSecBoard)), -103},
        {&VogPriceParamRep::_desc, "whole", T("30", Cat(kCtx, kSecBoard, "04 01 41", "02 01 01", "02 01 02")),
         kRoundTrips},
        {&VogPriceParamRep::_desc, "an element more",
         T("30", Cat(kCtx, kSecBoard, "04 01 41", "02 01 01", "02 01 02", "02 01 00")), -108},
    });
}

} // namespace
