// Octet strings moved between the form held inside the value and the form
// held in a block of its own, in whatever order the input chooses: set from
// outside octets or from a part of their own, assigned, copied, swapped,
// decoded into (primitive and constructed), cloned. After every step each
// value must hold what a plain string would (its octets, their length and
// the final 0), and a value never set or cleared must hold none at all.
// The input: one octet choosing the step and the values it works on, then
// the octets that step reads.
#include <vogmsg/vogmsg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr size_t kValues = 4;

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Empty() const { return at >= size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
    // Up to count octets of the input, fewer where it ends.
    std::string Take(size_t count)
    {
        const size_t n = std::min(count, size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

void Check(const AsnOcts& value, const std::optional<std::string>& model)
{
    const char* octets = value;
    if (!model) {
        if (octets || value.Len() != 0)
            std::abort();
        return;
    }
    if (!octets || value.Len() != model->size() || std::memcmp(octets, model->data(), model->size()) != 0 ||
        octets[model->size()] != '\0')
        std::abort();
}

// A string's encoding, in one primitive element or as two segments of a
// constructed one.
std::vector<char> Encoding(const std::string& first, const std::string& second, bool constructed)
{
    std::vector<char> out;
    const auto element = [&out](const std::string& s) {
        out.push_back(0x04);
        out.push_back(static_cast<char>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    };
    if (!constructed) {
        element(first + second);
        return out;
    }
    out.push_back(0x24);
    out.push_back(static_cast<char>(4 + first.size() + second.size()));
    element(first);
    element(second);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    AsnOcts values[kValues];
    std::optional<std::string> model[kValues];
    while (!in.Empty()) {
        const uint8_t step = in.Next();
        AsnOcts& a = values[(step >> 3) % kValues];
        std::optional<std::string>& ma = model[(step >> 3) % kValues];
        const size_t b = (step >> 5) % kValues;
        switch (step & 7) {
        case 0: { // outside octets, of a length the input gives
            const std::string s = in.Take(in.Next() % 48);
            a.Set(s.data(), static_cast<AsnLen>(s.size()));
            ma = s;
            break;
        }
        case 1: { // a terminated text
            const std::string s = in.Take(in.Next() % 48);
            a = s.c_str();
            ma = std::string(s.c_str());
            break;
        }
        case 2: // assigned from another value, or from itself
            a = values[b];
            ma = model[b];
            break;
        case 3:
            a.Swap(values[b]);
            std::swap(ma, model[b]);
            break;
        case 4: { // a copy made, then swapped in
            AsnOcts copy(values[b]);
            Check(copy, model[b]);
            a.Swap(copy);
            ma = model[b];
            break;
        }
        case 5: { // a part of its own octets
            if (!ma)
                break;
            const size_t from = in.Next() % (ma->size() + 1);
            const size_t count = in.Next() % (ma->size() - from + 1);
            a.Set(static_cast<const char*>(a) + from, static_cast<AsnLen>(count));
            ma = ma->substr(from, count);
            break;
        }
        case 6: { // decoded into, whatever it held
            const std::string first = in.Take(in.Next() % 24);
            const std::string second = in.Take(in.Next() % 24);
            const std::vector<char> encoding = Encoding(first, second, (step & 0x80) != 0);
            if (!Vog::AsnBuffer::Decode(encoding.data(), static_cast<unsigned>(encoding.size()), a))
                std::abort();
            ma = first + second;
            break;
        }
        case 7: { // its clone, and the same octets set again in place
            const std::unique_ptr<AsnType> clone(a.Clone());
            Check(static_cast<const AsnOcts&>(*clone), ma);
            if (ma)
                a.ReSet(static_cast<const char*>(a), a.Len());
            break;
        }
        }
        for (size_t i = 0; i < kValues; ++i)
            Check(values[i], model[i]);
        for (size_t i = 0; i < kValues; ++i)
            for (size_t j = 0; j < kValues; ++j)
                if (model[i] && model[j] && (values[i] == values[j]) != (*model[i] == *model[j]))
                    std::abort();
    }
    return 0;
}
