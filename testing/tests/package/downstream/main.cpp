// Encodes and decodes a protocol value and asks the transport for the text
// of a status: the headers, the libraries and the message file are found.
#include <vogmsg/vogmsg.h>
#include <wrel/wrel.h>

#include <cstdio>
#include <cstring>

int main()
{
    AsnInt value;
    value = 1234567;
    char block[64];
    unsigned length = 0;
    const char* encoded = Vog::AsnBuffer::Encode(block, sizeof block, value, length);
    AsnInt decoded;
    if (encoded == nullptr || !Vog::AsnBuffer::Decode(encoded, length, decoded) || decoded != 1234567) {
        std::fprintf(stderr, "the value did not survive encoding\n");
        return 1;
    }
    if (WRELSetMessageFile(WREL_MESSAGE_FILE) != 1) {
        std::fprintf(stderr, "the transport's message file %s was not found\n", WREL_MESSAGE_FILE);
        return 1;
    }
    const char* text = WRELGetError(0);
    if (text == nullptr || std::strstr(text, "can't translate") != nullptr) {
        std::fprintf(stderr, "the transport's message file was not found: %s\n", text ? text : "(none)");
        return 1;
    }
    std::printf("downstream: %d, %s\n", static_cast<int>(decoded), text);
    return 0;
}
