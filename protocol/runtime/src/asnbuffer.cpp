// The codec entry points: encoding into a block that the encoding ends in,
// and decoding with the recovery point of every decoding failure.
#include <vogmsg/asnbuffer.h>

#include <cstdio>
#include <iostream>
#include <new>

namespace Vog {

thread_local char AsnBuffer::data[AsnBuffer::BUFSIZE];
thread_local AsnBuf AsnBuffer::asnBuf;

char* AsnBuffer::Encode(char* block, unsigned size, AsnType& value, unsigned& length)
{
    AsnBuf b;
    b.Init(block, size);
    b.ResetInWriteRvsMode();
    length = value.BEnc(b);
    if (b.WriteError())
        return nullptr;
    if (length > b.DataLen())
        length = b.DataLen();
    return b.DataPtr();
}

char* AsnBuffer::Encode(AsnType& value, unsigned& length) { return Encode(data, BUFSIZE, value, length); }

int AsnBuffer::Decode(const char* octets, unsigned length, AsnType& value)
{
    // Decoding only reads; the buffer type is shared with encoding and so
    // holds plain pointers.
    asnBuf.InstallData(const_cast<char*>(octets), octets ? length : 0);
    AsnLen bytesDecoded = 0;
    AsnRecovery recovery;
    // The failure line has its own text: formatting it into data would
    // overwrite a request that the short Encode left there.
    char line[300];
    try {
        value.BDec(asnBuf, bytesDecoded, &recovery);
    } catch (const AsnDecodeError& e) {
        const char* name = value._getdesc()->name;
        std::snprintf(line, sizeof line, "Decode for %s failed with code:(%d)\n", name ? name : "(null)", e.code());
        Error(line);
        return 0;
    } catch (const std::bad_alloc&) {
        const char* name = value._getdesc()->name;
        std::snprintf(line, sizeof line, "Decode for %s failed: out of memory\n", name ? name : "(null)");
        Error(line);
        return 0;
    }
    return asnBuf.ReadError() ? 0 : 1;
}

int AsnBuffer::Decode(const char* octets, unsigned length, AsnSinkDecode decode, AsnLeafSink& sink)
{
    asnBuf.InstallData(const_cast<char*>(octets), octets ? length : 0);
    AsnLen bytesDecoded = 0;
    AsnRecovery recovery;
    try {
        decode(asnBuf, bytesDecoded, &recovery, sink);
    } catch (const AsnDecodeError&) {
        return 0;
    }
    return asnBuf.ReadError() ? 0 : 1;
}

void AsnBuffer::Error(const char* text) { std::cerr << text << std::endl; }

} // namespace Vog
