// The entry points through which the system turns a protocol value into BER
// octets and back. Decode is the recovery point of every decoding failure.
#pragma once

#include <vogmsg/asnbuf.h>
#include <vogmsg/asnsink.h>
#include <vogmsg/asntype.h>
#include <vogmsg/vogmsg_export.h>

namespace Vog {

class VOGMSG_API AsnBuffer {
public:
    static constexpr int BUFSIZE = 30000;

    // The output block of the short Encode. Per thread, as is asnBuf, so that
    // two threads never share an encoding or a decoding buffer.
    static thread_local char data[BUFSIZE];
    // The buffer over the caller's octets during Decode.
    static thread_local AsnBuf asnBuf;

    // Encodes value so that the encoding ends at block + size, and returns its
    // first octet (not block). Null when it does not fit; length then holds
    // the count the encoders needed (at least).
    static char* Encode(char* block, unsigned size, AsnType& value, unsigned& length);
    // The same into data: the result plus length is always data + BUFSIZE,
    // valid until this thread's next short Encode.
    static char* Encode(AsnType& value, unsigned& length);
    // Decodes one value from the octets into value (a fresh value of the
    // expected type). 1 when it decoded and no read ran past the octets;
    // otherwise 0, after the failure's line and a "Decode for ..." line on
    // std::cerr. Octets after the value are not looked at.
    static int Decode(const char* octets, unsigned length, AsnType& value);
    // The same walk into a sink (decode is a generated type's BDecSink): 1
    // when it decoded and no read ran past the octets, otherwise 0 without a
    // word, as its caller decodes the octets again to tell why. Running out
    // of memory is thrown on.
    static int Decode(const char* octets, unsigned length, AsnSinkDecode decode, AsnLeafSink& sink);
    // Writes text and a line end to std::cerr.
    static void Error(const char* text);

    AsnBuffer& operator=(const AsnBuffer&) { return *this; }
};

} // namespace Vog
