// The root of the protocol values, the text dump's indentation and the
// segment stack of constructed strings.
#include <vogmsg/asntype.h>

#include "asnfail.h"

#include <iostream>
#include <new>

const AsnTypeDesc AsnType::_desc(nullptr, nullptr, false, AsnTypeDesc::VOID_TYPE, nullptr);

AsnType* AsnType::Clone() const { return nullptr; }

// A class that brings no decoder of its own ends up here, and the decode fails with code -80
// instead of leaving the octets unread and reporting success.
void AsnType::BDec(AsnBuf&, AsnLen&, ENV_TYPE) { AsnRuntimeFail(-80); }

AsnLen AsnType::BEnc(AsnBuf&)
{
    std::cerr << "ERROR - Attempt to encode an improperly formed ANY type (programming error)." << std::endl;
    return 0;
}

void AsnType::Print(std::ostream& os) const
{
    os << "ERROR - Attempt to print an improperly formed ANY type (programming error)." << '\n';
}

const AsnTypeDesc* AsnType::_getdesc() const { return &_desc; }

AsnType* AsnType::_getref(const char*, bool) { return nullptr; }

AsnType* AsnType::_swapref(const char*, AsnType*) { return nullptr; }

void AsnType::_getrefs(AsnType**) {}

// Nulls every slot the caller asked for, so that none of the count pointers is left uninitialised
// when the type has no members to hand out.
void AsnType::_takerefs(const uint32_t*, std::size_t count, AsnType** out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = nullptr;
}

void AsnType::_underlay(AsnType&) {}

void AsnType::_unshare(const AsnType&) {}

const char* AsnType::_typename() const { return AsnTypeDesc::typenames[_getdesc()->type]; }

std::ostream& operator<<(std::ostream& os, const AsnType& v)
{
    v.Print(os);
    return os;
}

// Returns 1 on success and 0 when the buffer reports a write error. bytesEncoded is set in both
// cases, so it means nothing until the return value has been checked.
int AsnEncodePdu(AsnType& value, AsnBuf& b, AsnLen& bytesEncoded)
{
    bytesEncoded = value.BEnc(b);
    return b.WriteError() ? 0 : 1;
}

int AsnDecodePdu(AsnType& value, AsnBuf& b, AsnLen& bytesDecoded)
{
    // Decoders add to this count instead of setting it, so it has to start at zero.
    bytesDecoded = 0;
    AsnRecovery recovery;
    try {
        value.BDec(b, bytesDecoded, &recovery);
    } catch (const AsnDecodeError&) {
        return 0;
    }
    // Running out of octets does not always throw: a missing second end-of-contents octet is only
    // warned about. The buffer's own error state therefore decides as well.
    return b.ReadError() ? 0 : 1;
}

thread_local uint16_t indentLevel = 0;
uint16_t indentStep = 4;

void PrintIndent(std::ostream& os, uint16_t n)
{
    for (uint16_t i = 0; i < n; ++i)
        os << ' ';
}

thread_local StrStk strSegStk(128, 64);

// Sizes below 1 are raised to 1, so Push always gains at least one slot when it grows.
StrStk::StrStk(int32_t numElmts, int32_t growthSize)
    : stk(new Elmt[numElmts > 0 ? numElmts : 1]), size(numElmts > 0 ? numElmts : 1),
      growth(growthSize > 0 ? growthSize : 1), nextFreeElmt(0), totalByteLen(0)
{
}

StrStk::~StrStk() { delete[] stk; }

// Keeps the pointer, not the octets, so the buffer behind str must stay in place until CopyOut has
// run. A full stack grows by a fixed step: 128 slots become 192 for strSegStk.
void StrStk::Push(char* str, AsnLen len)
{
    if (nextFreeElmt >= size) {
        Elmt* bigger = new Elmt[size + growth];
        for (int32_t i = 0; i < nextFreeElmt; ++i)
            bigger[i] = stk[i];
        delete[] stk;
        stk = bigger;
        size += growth;
    }
    stk[nextFreeElmt].str = str;
    stk[nextFreeElmt].len = len;
    ++nextFreeElmt;
    totalByteLen += len;
}

// Joins the segments in push order. dst needs room for totalByteLen octets; segments of 2, 0 and 3
// octets land at offsets 0, 2 and 2.
void StrStk::CopyOut(char* dst) const
{
    for (int32_t i = 0; i < nextFreeElmt; ++i) {
        if (stk[i].len)
            std::memcpy(dst, stk[i].str, stk[i].len);
        dst += stk[i].len;
    }
}
