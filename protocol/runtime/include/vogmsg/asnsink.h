// A decode that hands a record's leaf values to a sink instead of building
// the record: the sink says, member by member, which constructed members it
// goes into (their members then come to it in turn) and takes every other
// member's value once it is decoded. The walk over the octets is the
// record's own decode (the same tags, lengths, mandatory members and ends of
// contents), so the octets one accepts the other accepts too.
#pragma once

#include <vogmsg/asnbuf.h>

class AsnType;

class AsnLeafSink {
public:
    // Whether the constructed member numbered member of the value being
    // decoded (an alternative's choiceId in a CHOICE) is gone into: its
    // members then come to the sink, until Ascend. Otherwise it is made and
    // given to Leaf as any other member.
    virtual bool Descend(int member) = 0;
    virtual void Ascend() = 0;
    // The member's value, decoded, for the sink to own.
    virtual void Leaf(int member, AsnType* value) noexcept = 0;

protected:
    AsnLeafSink() = default;
    AsnLeafSink(const AsnLeafSink&) = default;
    AsnLeafSink& operator=(const AsnLeafSink&) = default;
    ~AsnLeafSink() = default;
};

// A generated type's decode into a sink, identifier and length included.
using AsnSinkDecode = void (*)(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env, AsnLeafSink& sink);
