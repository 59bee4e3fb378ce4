/*
 * Builds security-board reply messages out of a row number and a tick, and encodes them.
 * SecBoardRow hangs the key, the statics when asked for, and the dynamics into one reply; Encoded
 * turns a finished reply into bytes. The contents follow from the arguments alone, so equal
 * arguments give equal rows.
 */
#include "secboard_rows.h"

#include <cstdio>

using namespace Vog;

namespace benchrows {
namespace {

VogPrice* Price(double value, int decimals)
{
    auto* p = new VogPrice;
    p->value = value;
    p->decimals = new AsnInt(decimals);
    return p;
}

VogSecBoardRepStatic* Statics(const std::string& code)
{
    auto* s = new VogSecBoardRepStatic;
    s->secName = "Security of the benchmark page";
    s->secShortName = code.c_str();
    s->isinCode = new VogISINCode(code.c_str());
    s->issuerId = "ISSUER";
    s->currencyId = "HUF";
    s->marketId = "EQ";
    s->secClassId = VogSecClassId::equity;
    s->instrId = "SHARES";
    s->lotSize = 1;
    s->priceDecimals = 2;
    s->negDealInitiator = VogNegDealInitiator::either;
    s->totVolume = new VogLargeQty;
    s->totVolume->value = 1e9;
    s->totValue = new VogLargePrice;
    s->totValue->value = 4.5e12;
    s->faceValue = Price(100, 0);
    return s;
}

// Row 1234 at tick 2 gives a bid of 1000 + 234 + 0.5 = 1234.5, an offer of 1235.5 and depths of
// 300 and 150.
VogSecBoardRepDynamic* Dynamics(int row, int tick)
{
    auto* d = new VogSecBoardRepDynamic;
    d->bidPrice = Price(1000 + row % 1000 + tick * 0.25, 2);
    d->offerPrice = Price(1001 + row % 1000 + tick * 0.25, 2);
    d->bidDepth = new VogQuantity(100 * (tick + 1));
    d->offerDepth = new VogQuantity(50 * (tick + 1));
    d->numBids = new VogInteger(3);
    d->numOffers = new VogInteger(4);
    return d;
}

} // namespace

std::string SecCode(int row)
{
    // Row 42 becomes "HU0000000042": twelve characters and the terminator, which fit the 16 bytes.
    char code[16];
    std::snprintf(code, sizeof code, "HU%010d", row);
    return code;
}

VogQueryRep SecBoardRow(int row, bool full, int tick)
{
    VogQueryRep rep;
    auto* r = static_cast<VogSecBoardRep*>(rep._getref("secBoardRep", true));
    r->seqContext = new VogSequenceContext;
    r->seqContext->recNum = new AsnSequenceNumber(row + tick * 100);
    const std::string code = SecCode(row);
    r->secBoardId = new VogSecBoardId;
    r->secBoardId->secCode = code.c_str();
    r->secBoardId->boardId = "MAIN";
    if (full)
        r->statics = Statics(code);
    r->dynamics = Dynamics(row, tick);
    return rep;
}

std::string Encoded(VogQueryRep& rep)
{
    char block[4096];
    unsigned length = 0;
    // The bytes start at the returned pointer, which is used instead of block, and may hold zeros,
    // so the string is built with the length.
    const char* p = AsnBuffer::Encode(block, sizeof block, rep, length);
    return p ? std::string(p, length) : std::string();
}

} // namespace benchrows
