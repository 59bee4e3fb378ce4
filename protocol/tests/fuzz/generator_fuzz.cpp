// Arbitrary octets through Decode into every generated type: the first two
// octets choose the type among all modules' types, the rest is decoded. What
// decodes must print, clone and encode, and its encoding must decode to the
// same encoding again.
#include "roundtrip.h"

#include <vogmsg/vogmodules.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

namespace {

const std::vector<const AsnTypeDesc*>& AllTypes()
{
    static const std::vector<const AsnTypeDesc*> types = [] {
        std::vector<const AsnTypeDesc*> all;
        for (const AsnModuleDesc* const* m = Vog::allModuleDescs; *m; ++m)
            for (const AsnTypeDesc* const* t = (*m)->types; *t; ++t)
                all.push_back(*t);
        return all;
    }();
    return types;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto& types = AllTypes();
    const AsnTypeDesc* desc = types[(static_cast<size_t>(data[0]) << 8 | data[1]) % types.size()];
    // An exact-size copy, so that the sanitizer sees a read past the end.
    std::vector<char> input(data + 2, data + size);
    std::unique_ptr<AsnType> value(desc->create());
    if (!Vog::AsnBuffer::Decode(input.data(), static_cast<unsigned>(input.size()), *value))
        return 0;
    std::ostringstream printed;
    value->Print(printed);
    std::unique_ptr<AsnType> clone(value->Clone());
    const std::vector<char> once = EncodingOf(*value);
    if (EncodingOf(*clone) != once)
        std::abort();
    std::unique_ptr<AsnType> again(desc->create());
    if (!Vog::AsnBuffer::Decode(once.data(), static_cast<unsigned>(once.size()), *again))
        std::abort();
    if (EncodingOf(*again) != once)
        std::abort();
    return 0;
}
