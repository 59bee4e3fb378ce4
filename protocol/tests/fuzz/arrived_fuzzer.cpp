// A message as it arrives on a target: two octets of message type (big
// endian), then its data. Read as its type says, then asked whether it is a
// refusal or a success, as the automation object's callers ask.
#include <vogmsg/envelope.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t type = (data[0] << 8) | data[1];
    const Vog::ArrivedMessage message(type, reinterpret_cast<const char*>(data + 2), static_cast<unsigned>(size - 2));
    std::string text;
    int32_t hint = 0;
    message.IsRefusal(text, hint);
    message.IsSuccess(text);
    return 0;
}
