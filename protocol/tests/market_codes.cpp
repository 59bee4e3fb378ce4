// Every decode failure site of the market structure and market-data modules as the host protocol numbers
// them: the generated tables must list exactly these codes, in this order, each
// at the type that raises it. A member transcribed out of place or a lost
// OPTIONAL shows here as a shifted code.
#include <vogmsg/VOGBOARD.h>
#include <vogmsg/VOGMARKET.h>
#include <vogmsg/VOGINSTR.h>
#include <vogmsg/VOGSEC.h>
#include <vogmsg/VOGSECBOARD.h>
#include <vogmsg/VOGSECTOR.h>
#include <vogmsg/VOGINDEX.h>
#include <vogmsg/VOGSETTLEMENTPRICE.h>
#include <vogmsg/VOGSUMMARY.h>
#include <vogmsg/VOGMKTSUMM.h>
#include <vogmsg/VOGPRICEPARAM.h>

#include "market_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using topics_test::Code;
using topics_test::kLength;
using topics_test::kMissing;
using topics_test::kWrongTag;

// Holds the expected decode failure codes of eleven modules, one array per module, and runs one
// parameterised test over them. The instantiation at the end pairs each array with the module's
// generated table, and the test body hands that pair to the shared comparison. Numbering starts
// again at -100 in each module and falls by one per entry, so an entry's index is -100 minus its
// code. A record usually lists its missing-member codes first, then the length code, then the
// wrong-tag code. Since numbering runs on across types, one entry too many or too few moves all
// later codes of that module.
constexpr Code kVOGBOARD[] = {
    {-100, "VogBoardReq", kMissing},       {-101, "VogBoardReq", kLength},       {-102, "VogBoardReq", kWrongTag},
    {-103, "VogBoardRep", kMissing},       {-104, "VogBoardRep", kMissing},      {-105, "VogBoardRep", kMissing},
    {-106, "VogBoardRep", kMissing},       {-107, "VogBoardRep", kLength},       {-108, "VogBoardRep", kWrongTag},
    {-109, "VogBoardSuspend", kMissing},   {-110, "VogBoardSuspend", kLength},   {-111, "VogBoardSuspend", kWrongTag},
    {-112, "VogBoardUnsuspend", kMissing}, {-113, "VogBoardUnsuspend", kLength}, {-114, "VogBoardUnsuspend", kWrongTag},
};

// VogMarketUnsuspend stands before VogMarketSuspend here, the reverse of the board and instrument
// tables. The order is part of the numbering: both types have the same three entries, so
// exchanging them would leave the codes and kinds unchanged and show only in the type names. The
// reply has three missing-member codes, -103 to -105, one fewer than the board reply.
constexpr Code kVOGMARKET[] = {
    {-100, "VogMarketReq", kMissing},        {-101, "VogMarketReq", kLength},
    {-102, "VogMarketReq", kWrongTag},       {-103, "VogMarketRep", kMissing},
    {-104, "VogMarketRep", kMissing},        {-105, "VogMarketRep", kMissing},
    {-106, "VogMarketRep", kLength},         {-107, "VogMarketRep", kWrongTag},
    {-108, "VogMarketUnsuspend", kMissing},  {-109, "VogMarketUnsuspend", kLength},
    {-110, "VogMarketUnsuspend", kWrongTag}, {-111, "VogMarketSuspend", kMissing},
    {-112, "VogMarketSuspend", kLength},     {-113, "VogMarketSuspend", kWrongTag},
};

// Up to -114 this has the same shape as the board table, with four missing-member codes in the
// reply. The instrument-board pair then continues the same numbering instead of starting again. If
// VogInstrRep lost one mandatory member, its length code would move from -107 to -106, and the
// codes down to the final -121 would each move by one as well.
constexpr Code kVOGINSTR[] = {
    {-100, "VogInstrReq", kMissing},       {-101, "VogInstrReq", kLength},       {-102, "VogInstrReq", kWrongTag},
    {-103, "VogInstrRep", kMissing},       {-104, "VogInstrRep", kMissing},      {-105, "VogInstrRep", kMissing},
    {-106, "VogInstrRep", kMissing},       {-107, "VogInstrRep", kLength},       {-108, "VogInstrRep", kWrongTag},
    {-109, "VogInstrSuspend", kMissing},   {-110, "VogInstrSuspend", kLength},   {-111, "VogInstrSuspend", kWrongTag},
    {-112, "VogInstrUnsuspend", kMissing}, {-113, "VogInstrUnsuspend", kLength}, {-114, "VogInstrUnsuspend", kWrongTag},
    {-115, "VogInstrBoardReq", kMissing},  {-116, "VogInstrBoardReq", kLength},  {-117, "VogInstrBoardReq", kWrongTag},
    {-118, "VogInstrBoardRep", kMissing},  {-119, "VogInstrBoardRep", kMissing}, {-120, "VogInstrBoardRep", kLength},
    {-121, "VogInstrBoardRep", kWrongTag},
};

// From -128 to -147 five records of equal shape follow one another, each with two missing-member
// codes, a length code and a wrong-tag code. Each therefore takes four numbers: -128, -132, -136,
// -140 and -144 are their first codes. Because the shapes are equal, exchanging two of these
// records would be visible only in the type names. The three reply types before them differ:
// VogSecRep has five missing-member codes, and the two states replies have four each.
constexpr Code kVOGSEC[] = {
    {-100, "VogSecReq", kMissing},
    {-101, "VogSecReq", kLength},
    {-102, "VogSecReq", kWrongTag},
    {-103, "VogSecRep", kMissing},
    {-104, "VogSecRep", kMissing},
    {-105, "VogSecRep", kMissing},
    {-106, "VogSecRep", kMissing},
    {-107, "VogSecRep", kMissing},
    {-108, "VogSecRep", kLength},
    {-109, "VogSecRep", kWrongTag},
    {-110, "VogSecStatesReq", kMissing},
    {-111, "VogSecStatesReq", kLength},
    {-112, "VogSecStatesReq", kWrongTag},
    {-113, "VogSecStatesRep", kMissing},
    {-114, "VogSecStatesRep", kMissing},
    {-115, "VogSecStatesRep", kMissing},
    {-116, "VogSecStatesRep", kMissing},
    {-117, "VogSecStatesRep", kLength},
    {-118, "VogSecStatesRep", kWrongTag},
    {-119, "VogSecStatesTransitionReq", kMissing},
    {-120, "VogSecStatesTransitionReq", kLength},
    {-121, "VogSecStatesTransitionReq", kWrongTag},
    {-122, "VogSecStatesTransitionRep", kMissing},
    {-123, "VogSecStatesTransitionRep", kMissing},
    {-124, "VogSecStatesTransitionRep", kMissing},
    {-125, "VogSecStatesTransitionRep", kMissing},
    {-126, "VogSecStatesTransitionRep", kLength},
    {-127, "VogSecStatesTransitionRep", kWrongTag},
    {-128, "VogSecSetForeignLimit", kMissing},
    {-129, "VogSecSetForeignLimit", kMissing},
    {-130, "VogSecSetForeignLimit", kLength},
    {-131, "VogSecSetForeignLimit", kWrongTag},
    {-132, "VogSecSetHoldingsLimit", kMissing},
    {-133, "VogSecSetHoldingsLimit", kMissing},
    {-134, "VogSecSetHoldingsLimit", kLength},
    {-135, "VogSecSetHoldingsLimit", kWrongTag},
    {-136, "VogSecSetQuoteBases", kMissing},
    {-137, "VogSecSetQuoteBases", kMissing},
    {-138, "VogSecSetQuoteBases", kLength},
    {-139, "VogSecSetQuoteBases", kWrongTag},
    {-140, "VogSecSetRemarks", kMissing},
    {-141, "VogSecSetRemarks", kMissing},
    {-142, "VogSecSetRemarks", kLength},
    {-143, "VogSecSetRemarks", kWrongTag},
    {-144, "VogSecChangeState", kMissing},
    {-145, "VogSecChangeState", kMissing},
    {-146, "VogSecChangeState", kLength},
    {-147, "VogSecChangeState", kWrongTag},
    {-148, "VogQuoteBasisReq", kMissing},
    {-149, "VogQuoteBasisReq", kLength},
    {-150, "VogQuoteBasisReq", kWrongTag},
    {-151, "VogQuoteBasisRep", kMissing},
    {-152, "VogQuoteBasisRep", kMissing},
    {-153, "VogQuoteBasisRep", kMissing},
    {-154, "VogQuoteBasisRep", kLength},
    {-155, "VogQuoteBasisRep", kWrongTag},
};

// VogSecBoardRepDynamic has no missing-member code, so the module opens with a length code at
// -100: none of its members can be reported as missing. VogSecBoardRepStatic has twelve such
// codes, -102 to -113, and VogSecBoardSnapshotRep has sixteen, -126 to -141. In runs this long the
// entries differ only by number, so a wrong member count shows up where the length code lands, for
// example at -142 for the snapshot. The two conversion pairs have the same shape as each other:
// two missing-member codes in the request and one in the reply.
constexpr Code kVOGSECBOARD[] = {
    {-100, "VogSecBoardRepDynamic", kLength},
    {-101, "VogSecBoardRepDynamic", kWrongTag},
    {-102, "VogSecBoardRepStatic", kMissing},
    {-103, "VogSecBoardRepStatic", kMissing},
    {-104, "VogSecBoardRepStatic", kMissing},
    {-105, "VogSecBoardRepStatic", kMissing},
    {-106, "VogSecBoardRepStatic", kMissing},
    {-107, "VogSecBoardRepStatic", kMissing},
    {-108, "VogSecBoardRepStatic", kMissing},
    {-109, "VogSecBoardRepStatic", kMissing},
    {-110, "VogSecBoardRepStatic", kMissing},
    {-111, "VogSecBoardRepStatic", kMissing},
    {-112, "VogSecBoardRepStatic", kMissing},
    {-113, "VogSecBoardRepStatic", kMissing},
    {-114, "VogSecBoardRepStatic", kLength},
    {-115, "VogSecBoardRepStatic", kWrongTag},
    {-116, "VogSecBoardReq", kMissing},
    {-117, "VogSecBoardReq", kLength},
    {-118, "VogSecBoardReq", kWrongTag},
    {-119, "VogSecBoardRep", kMissing},
    {-120, "VogSecBoardRep", kMissing},
    {-121, "VogSecBoardRep", kLength},
    {-122, "VogSecBoardRep", kWrongTag},
    {-123, "VogSecBoardSnapshotReq", kMissing},
    {-124, "VogSecBoardSnapshotReq", kLength},
    {-125, "VogSecBoardSnapshotReq", kWrongTag},
    {-126, "VogSecBoardSnapshotRep", kMissing},
    {-127, "VogSecBoardSnapshotRep", kMissing},
    {-128, "VogSecBoardSnapshotRep", kMissing},
    {-129, "VogSecBoardSnapshotRep", kMissing},
    {-130, "VogSecBoardSnapshotRep", kMissing},
    {-131, "VogSecBoardSnapshotRep", kMissing},
    {-132, "VogSecBoardSnapshotRep", kMissing},
    {-133, "VogSecBoardSnapshotRep", kMissing},
    {-134, "VogSecBoardSnapshotRep", kMissing},
    {-135, "VogSecBoardSnapshotRep", kMissing},
    {-136, "VogSecBoardSnapshotRep", kMissing},
    {-137, "VogSecBoardSnapshotRep", kMissing},
    {-138, "VogSecBoardSnapshotRep", kMissing},
    {-139, "VogSecBoardSnapshotRep", kMissing},
    {-140, "VogSecBoardSnapshotRep", kMissing},
    {-141, "VogSecBoardSnapshotRep", kMissing},
    {-142, "VogSecBoardSnapshotRep", kLength},
    {-143, "VogSecBoardSnapshotRep", kWrongTag},
    {-144, "VogSecBoardConvertPriceYieldReq", kMissing},
    {-145, "VogSecBoardConvertPriceYieldReq", kMissing},
    {-146, "VogSecBoardConvertPriceYieldReq", kLength},
    {-147, "VogSecBoardConvertPriceYieldReq", kWrongTag},
    {-148, "VogSecBoardConvertPriceYieldRep", kMissing},
    {-149, "VogSecBoardConvertPriceYieldRep", kLength},
    {-150, "VogSecBoardConvertPriceYieldRep", kWrongTag},
    {-151, "VogSecBoardConvertYieldPriceReq", kMissing},
    {-152, "VogSecBoardConvertYieldPriceReq", kMissing},
    {-153, "VogSecBoardConvertYieldPriceReq", kLength},
    {-154, "VogSecBoardConvertYieldPriceReq", kWrongTag},
    {-155, "VogSecBoardConvertYieldPriceRep", kMissing},
    {-156, "VogSecBoardConvertYieldPriceRep", kLength},
    {-157, "VogSecBoardConvertYieldPriceRep", kWrongTag},
    {-158, "VogSecBoardSetLastPriceOrLastYield", kMissing},
    {-159, "VogSecBoardSetLastPriceOrLastYield", kLength},
    {-160, "VogSecBoardSetLastPriceOrLastYield", kWrongTag},
    {-161, "VogSecBoardSetRefPrice", kMissing},
    {-162, "VogSecBoardSetRefPrice", kLength},
    {-163, "VogSecBoardSetRefPrice", kWrongTag},
};

// The smallest of the tables, with one request and one reply. The reply has three missing-member
// codes, -103 to -105, so its length code is -106 and the module ends at -107.
constexpr Code kVOGSECTOR[] = {
    {-100, "VogSectorReq", kMissing}, {-101, "VogSectorReq", kLength},   {-102, "VogSectorReq", kWrongTag},
    {-103, "VogSectorRep", kMissing}, {-104, "VogSectorRep", kMissing},  {-105, "VogSectorRep", kMissing},
    {-106, "VogSectorRep", kLength},  {-107, "VogSectorRep", kWrongTag},
};

// Two types here depart from the usual pattern. VogIndexValRepSetOf is a list, so it has neither a
// missing-member nor a length code: -105 is a wrong tag and -106 an unexpected one, and the
// element type's own codes, -100 to -104, come before it. VogIndexValReq has no members, so in
// place of a length code it has -119 with the text for an empty sequence. VogIndexRep has seven
// missing-member codes, -110 to -116, which puts its length code at -117.
constexpr Code kVOGINDEX[] = {
    {-100, "VogIndexValRepSetOfSeq", kMissing},
    {-101, "VogIndexValRepSetOfSeq", kMissing},
    {-102, "VogIndexValRepSetOfSeq", kMissing},
    {-103, "VogIndexValRepSetOfSeq", kLength},
    {-104, "VogIndexValRepSetOfSeq", kWrongTag},
    {-105, "VogIndexValRepSetOf", kWrongTag},
    {-106, "VogIndexValRepSetOf", "Unexpected Tag"},
    {-107, "VogIndexReq", kMissing},
    {-108, "VogIndexReq", kLength},
    {-109, "VogIndexReq", kWrongTag},
    {-110, "VogIndexRep", kMissing},
    {-111, "VogIndexRep", kMissing},
    {-112, "VogIndexRep", kMissing},
    {-113, "VogIndexRep", kMissing},
    {-114, "VogIndexRep", kMissing},
    {-115, "VogIndexRep", kMissing},
    {-116, "VogIndexRep", kMissing},
    {-117, "VogIndexRep", kLength},
    {-118, "VogIndexRep", kWrongTag},
    {-119, "VogIndexValReq", "Expected an empty sequence"},
    {-120, "VogIndexValReq", kWrongTag},
    {-121, "VogIndexValRep", kMissing},
    {-122, "VogIndexValRep", kLength},
    {-123, "VogIndexValRep", kWrongTag},
    {-124, "VogIndexSetDivisor", kMissing},
    {-125, "VogIndexSetDivisor", kMissing},
    {-126, "VogIndexSetDivisor", kLength},
    {-127, "VogIndexSetDivisor", kWrongTag},
    {-128, "VogIndexSecBoardSetWeight", kMissing},
    {-129, "VogIndexSecBoardSetWeight", kMissing},
    {-130, "VogIndexSecBoardSetWeight", kMissing},
    {-131, "VogIndexSecBoardSetWeight", kLength},
    {-132, "VogIndexSecBoardSetWeight", kWrongTag},
};

// The request has one missing-member code, the reply six, -103 to -108, and the price-setting
// record three, -111 to -113. Adding two closing codes to each gives 3 + 8 + 5 = 16 entries, which
// is why the module ends at -115.
constexpr Code kVOGSETTLEMENTPRICE[] = {
    {-100, "VogSecSettlePriceHistReq", kMissing},      {-101, "VogSecSettlePriceHistReq", kLength},
    {-102, "VogSecSettlePriceHistReq", kWrongTag},     {-103, "VogSecSettlePriceHistRep", kMissing},
    {-104, "VogSecSettlePriceHistRep", kMissing},      {-105, "VogSecSettlePriceHistRep", kMissing},
    {-106, "VogSecSettlePriceHistRep", kMissing},      {-107, "VogSecSettlePriceHistRep", kMissing},
    {-108, "VogSecSettlePriceHistRep", kMissing},      {-109, "VogSecSettlePriceHistRep", kLength},
    {-110, "VogSecSettlePriceHistRep", kWrongTag},     {-111, "VogSecSettlePriceHistSetPrice", kMissing},
    {-112, "VogSecSettlePriceHistSetPrice", kMissing}, {-113, "VogSecSettlePriceHistSetPrice", kMissing},
    {-114, "VogSecSettlePriceHistSetPrice", kLength},  {-115, "VogSecSettlePriceHistSetPrice", kWrongTag},
};

// The data and key types come before the requests and replies, so a change in either renumbers all
// the messages after them. VogSummaryData has eight missing-member codes, -100 to -107.
// VogSummaryKey has none, only a length and a wrong-tag code, so no member of it is reported as
// missing. The two request and reply pairs have the same shape and take eight codes each, starting
// at -112 and -120.
constexpr Code kVOGSUMMARY[] = {
    {-100, "VogSummaryData", kMissing},
    {-101, "VogSummaryData", kMissing},
    {-102, "VogSummaryData", kMissing},
    {-103, "VogSummaryData", kMissing},
    {-104, "VogSummaryData", kMissing},
    {-105, "VogSummaryData", kMissing},
    {-106, "VogSummaryData", kMissing},
    {-107, "VogSummaryData", kMissing},
    {-108, "VogSummaryData", kLength},
    {-109, "VogSummaryData", kWrongTag},
    {-110, "VogSummaryKey", kLength},
    {-111, "VogSummaryKey", kWrongTag},
    {-112, "VogSummaryInstrBoardReq", kMissing},
    {-113, "VogSummaryInstrBoardReq", kLength},
    {-114, "VogSummaryInstrBoardReq", kWrongTag},
    {-115, "VogSummaryInstrBoardRep", kMissing},
    {-116, "VogSummaryInstrBoardRep", kMissing},
    {-117, "VogSummaryInstrBoardRep", kMissing},
    {-118, "VogSummaryInstrBoardRep", kLength},
    {-119, "VogSummaryInstrBoardRep", kWrongTag},
    {-120, "VogSummarySectorMarketBoardReq", kMissing},
    {-121, "VogSummarySectorMarketBoardReq", kLength},
    {-122, "VogSummarySectorMarketBoardReq", kWrongTag},
    {-123, "VogSummarySectorMarketBoardRep", kMissing},
    {-124, "VogSummarySectorMarketBoardRep", kMissing},
    {-125, "VogSummarySectorMarketBoardRep", kMissing},
    {-126, "VogSummarySectorMarketBoardRep", kLength},
    {-127, "VogSummarySectorMarketBoardRep", kWrongTag},
};

// The three request and reply pairs look alike but differ in their number of missing-member codes.
// By price change it is two in the request and four in the reply, by firm one and five, by user
// one and six. The price pair and the firm pair therefore both take ten codes, -100 to -109 and
// -110 to -119, while the user pair takes eleven and ends at -130. Equal totals can hide a member
// moved between a request and its reply, so the type of each entry matters as much as its number.
constexpr Code kVOGMKTSUMM[] = {
    {-100, "VogMktSummByPriceChangeReq", kMissing}, {-101, "VogMktSummByPriceChangeReq", kMissing},
    {-102, "VogMktSummByPriceChangeReq", kLength},  {-103, "VogMktSummByPriceChangeReq", kWrongTag},
    {-104, "VogMktSummByPriceChangeRep", kMissing}, {-105, "VogMktSummByPriceChangeRep", kMissing},
    {-106, "VogMktSummByPriceChangeRep", kMissing}, {-107, "VogMktSummByPriceChangeRep", kMissing},
    {-108, "VogMktSummByPriceChangeRep", kLength},  {-109, "VogMktSummByPriceChangeRep", kWrongTag},
    {-110, "VogMktSummByFirmChangeReq", kMissing},  {-111, "VogMktSummByFirmChangeReq", kLength},
    {-112, "VogMktSummByFirmChangeReq", kWrongTag}, {-113, "VogMktSummByFirmChangeRep", kMissing},
    {-114, "VogMktSummByFirmChangeRep", kMissing},  {-115, "VogMktSummByFirmChangeRep", kMissing},
    {-116, "VogMktSummByFirmChangeRep", kMissing},  {-117, "VogMktSummByFirmChangeRep", kMissing},
    {-118, "VogMktSummByFirmChangeRep", kLength},   {-119, "VogMktSummByFirmChangeRep", kWrongTag},
    {-120, "VogMktSummByUserChangeReq", kMissing},  {-121, "VogMktSummByUserChangeReq", kLength},
    {-122, "VogMktSummByUserChangeReq", kWrongTag}, {-123, "VogMktSummByUserChangeRep", kMissing},
    {-124, "VogMktSummByUserChangeRep", kMissing},  {-125, "VogMktSummByUserChangeRep", kMissing},
    {-126, "VogMktSummByUserChangeRep", kMissing},  {-127, "VogMktSummByUserChangeRep", kMissing},
    {-128, "VogMktSummByUserChangeRep", kMissing},  {-129, "VogMktSummByUserChangeRep", kLength},
    {-130, "VogMktSummByUserChangeRep", kWrongTag},
};

// One request with a single missing-member code and one reply with five, -103 to -107. The length
// code at -108 confirms that count, and -109 closes the module.
constexpr Code kVOGPRICEPARAM[] = {
    {-100, "VogPriceParamReq", kMissing},  {-101, "VogPriceParamReq", kLength},  {-102, "VogPriceParamReq", kWrongTag},
    {-103, "VogPriceParamRep", kMissing},  {-104, "VogPriceParamRep", kMissing}, {-105, "VogPriceParamRep", kMissing},
    {-106, "VogPriceParamRep", kMissing},  {-107, "VogPriceParamRep", kMissing}, {-108, "VogPriceParamRep", kLength},
    {-109, "VogPriceParamRep", kWrongTag},
};

// The fixture adds no state. It exists to give the test its parameter: a module's name, its
// generated table and the expected codes.
class MarketDecodeCodes : public ::testing::TestWithParam<topics_test::ModuleCodes> {};

// The same body runs once per module, so a mismatch in one module does not keep the others from
// being checked.
TEST_P(MarketDecodeCodes, GeneratedTableListsTheProtocolsCodesInOrder) { topics_test::ExpectModuleCodes(GetParam()); }

// A module is checked only if it is listed here, so a new array needs its own entry with the
// matching generated table. The last argument turns the module name into the test name, so a
// failure is reported under a name such as VOGBOARD instead of an index. GoogleTest requires these
// names to be unique, non-empty and made of letters, digits or underscores, which the module
// string must respect.
INSTANTIATE_TEST_SUITE_P(
    Market, MarketDecodeCodes,
    ::testing::Values(topics_test::Codes("VOGBOARD", Vog::VOGBOARD_decodeCodes, kVOGBOARD),
                      topics_test::Codes("VOGMARKET", Vog::VOGMARKET_decodeCodes, kVOGMARKET),
                      topics_test::Codes("VOGINSTR", Vog::VOGINSTR_decodeCodes, kVOGINSTR),
                      topics_test::Codes("VOGSEC", Vog::VOGSEC_decodeCodes, kVOGSEC),
                      topics_test::Codes("VOGSECBOARD", Vog::VOGSECBOARD_decodeCodes, kVOGSECBOARD),
                      topics_test::Codes("VOGSECTOR", Vog::VOGSECTOR_decodeCodes, kVOGSECTOR),
                      topics_test::Codes("VOGINDEX", Vog::VOGINDEX_decodeCodes, kVOGINDEX),
                      topics_test::Codes("VOGSETTLEMENTPRICE", Vog::VOGSETTLEMENTPRICE_decodeCodes,
                                         kVOGSETTLEMENTPRICE),
                      topics_test::Codes("VOGSUMMARY", Vog::VOGSUMMARY_decodeCodes, kVOGSUMMARY),
                      topics_test::Codes("VOGMKTSUMM", Vog::VOGMKTSUMM_decodeCodes, kVOGMKTSUMM),
                      topics_test::Codes("VOGPRICEPARAM", Vog::VOGPRICEPARAM_decodeCodes, kVOGPRICEPARAM)),
    [](const ::testing::TestParamInfo<topics_test::ModuleCodes>& info) { return std::string(info.param.module); });

} // namespace
