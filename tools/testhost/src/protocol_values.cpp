#include <testhost/protocol_values.h>

#include <vogmsg/COMMONTYPES.h>
#include <vogmsg/asnbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace testhost::proto {

namespace {

// Calls f with each name of a dotted path until it answers false.
template <class F> bool ForEachName(std::string_view path, F&& f)
{
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        const std::string name(path.substr(0, dot));
        if (name.empty() || !f(name))
            return false;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return true;
}

[[noreturn]] void Bad(std::string_view path, std::string_view why)
{
    throw std::invalid_argument(std::string(path) + ": " + std::string(why));
}

AsnType& Need(AsnType& value, std::string_view path)
{
    AsnType* m = Member(value, path, true);
    if (m == nullptr)
        Bad(path, "no such member");
    return *m;
}

template <class T> T& As(AsnType& m, std::string_view path, const char* kind)
{
    T* t = dynamic_cast<T*>(&m);
    if (t == nullptr)
        Bad(path, std::string("not ") + kind);
    return *t;
}

std::optional<long long> ParseInteger(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0')
        return std::nullopt;
    return v;
}

std::optional<double> ParseReal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (*end != '\0')
        return std::nullopt;
    return v;
}

std::optional<std::int32_t> NamedValue(const AsnTypeDesc* desc, std::string_view name)
{
    const AsnNameDesc* names = BaseDesc(desc) != nullptr ? desc->getnames() : nullptr;
    for (const AsnNameDesc* n = names; n != nullptr && n->name != nullptr; ++n)
        if (name == n->name)
            return n->value;
    return std::nullopt;
}

bool IsFixedPoint(const AsnTypeDesc* desc)
{
    const AsnSe_MemberDesc* m = Members(desc);
    return m != nullptr && m[0].name != nullptr && std::string_view(m[0].name) == "value";
}

int DecimalsShown(std::string_view text)
{
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

} // namespace

const AsnTypeDesc* BaseDesc(const AsnTypeDesc* desc)
{
    while (desc != nullptr && desc->type == AsnTypeDesc::ALIAS)
        desc = static_cast<const AsnAliasTypeDesc*>(desc)->alias;
    return desc;
}

const AsnSe_MemberDesc* Members(const AsnTypeDesc* desc)
{
    desc = BaseDesc(desc);
    if (desc == nullptr || (desc->type != AsnTypeDesc::SEQUENCE && desc->type != AsnTypeDesc::SET))
        return nullptr;
    return static_cast<const AsnSe_TypeDesc*>(desc)->members;
}

AsnType* Member(AsnType& value, std::string_view path, bool create)
{
    AsnType* at = &value;
    if (!ForEachName(path, [&](const std::string& name) {
            at = at->_getref(name.c_str(), create);
            return at != nullptr;
        }))
        return nullptr;
    return at;
}

const AsnType* Member(const AsnType& value, std::string_view path)
{
    // Without create, _getref changes nothing.
    return Member(const_cast<AsnType&>(value), path, false);
}

void SetValue(AsnType& value, std::string_view path, std::string_view text)
{
    AsnType& m = Need(value, path);
    const AsnTypeDesc* desc = m._getdesc();
    switch (BaseDesc(desc)->type) {
    case AsnTypeDesc::INTEGER:
    case AsnTypeDesc::ENUMERATED: {
        std::optional<long long> v = ParseInteger(text);
        if (!v) {
            const std::optional<std::int32_t> named = NamedValue(desc, text);
            if (named)
                v = *named;
        }
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            Bad(path, "not a number nor a named value: " + std::string(text));
        As<AsnInt>(m, path, "a number").Set(static_cast<std::int32_t>(*v));
        return;
    }
    case AsnTypeDesc::BOOLEAN:
        if (text == "True" || text == "TRUE" || text == "1")
            As<AsnBool>(m, path, "a flag") = true;
        else if (text == "False" || text == "FALSE" || text == "0")
            As<AsnBool>(m, path, "a flag") = false;
        else
            Bad(path, "not True or False: " + std::string(text));
        return;
    case AsnTypeDesc::OCTET_STRING:
        As<AsnOcts>(m, path, "a text").Set(text.data(), static_cast<AsnLen>(text.size()));
        return;
    case AsnTypeDesc::REAL: {
        const std::optional<double> v = ParseReal(text);
        if (!v)
            Bad(path, "not a number: " + std::string(text));
        As<AsnReal>(m, path, "a real") = *v;
        return;
    }
    case AsnTypeDesc::BIT_STRING: {
        std::vector<std::int32_t> bits;
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t bar = rest.find('|');
            const std::string_view name = rest.substr(0, bar);
            const std::optional<std::int32_t> bit = NamedValue(desc, name);
            if (!bit || *bit < 0)
                Bad(path, "no such bit: " + std::string(name));
            bits.push_back(*bit);
            rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        }
        AsnBits& b = As<AsnBits>(m, path, "bits");
        const std::int32_t top = bits.empty() ? -1 : *std::max_element(bits.begin(), bits.end());
        b.Set(static_cast<AsnLen>(top + 1));
        for (std::int32_t bit : bits)
            b.SetBit(static_cast<AsnLen>(bit));
        return;
    }
    default:
        if (IsFixedPoint(desc)) {
            const std::optional<double> v = ParseReal(text);
            if (!v)
                Bad(path, "not a number: " + std::string(text));
            SetNumber(value, path, *v, DecimalsShown(text));
            return;
        }
        Bad(path, "a member of this kind is not set from text");
    }
}

void SetText(AsnType& value, std::string_view path, std::string_view text)
{
    As<AsnOcts>(Need(value, path), path, "a text").Set(text.data(), static_cast<AsnLen>(text.size()));
}

void SetInt(AsnType& value, std::string_view path, std::int32_t number)
{
    As<AsnInt>(Need(value, path), path, "a number").Set(number);
}

void SetBool(AsnType& value, std::string_view path, bool flag)
{
    As<AsnBool>(Need(value, path), path, "a flag") = flag;
}

void SetNumber(AsnType& value, std::string_view path, double number, int decimals)
{
    AsnType& m = Need(value, path);
    if (AsnReal* r = dynamic_cast<AsnReal*>(&m)) {
        *r = number;
        return;
    }
    if (!IsFixedPoint(m._getdesc()))
        Bad(path, "not a number");
    AsnType& v = Need(m, "value");
    if (AsnReal* r = dynamic_cast<AsnReal*>(&v))
        *r = number;
    else
        As<AsnInt>(v, path, "a number").Set(static_cast<std::int32_t>(std::lround(number * std::pow(10.0, decimals))));
    if (AsnType* d = m._getref("decimals", true))
        As<AsnInt>(*d, path, "a number").Set(decimals);
}

std::optional<std::string> Text(const AsnType& value, std::string_view path)
{
    const AsnOcts* o = dynamic_cast<const AsnOcts*>(Member(value, path));
    if (o == nullptr)
        return std::nullopt;
    const char* p = *o;
    return p == nullptr ? std::string() : std::string(p, o->Len());
}

std::optional<std::int32_t> Int(const AsnType& value, std::string_view path)
{
    const AsnInt* i = dynamic_cast<const AsnInt*>(Member(value, path));
    if (i == nullptr)
        return std::nullopt;
    return static_cast<int>(*i);
}

std::optional<bool> Bool(const AsnType& value, std::string_view path)
{
    const AsnBool* b = dynamic_cast<const AsnBool*>(Member(value, path));
    if (b == nullptr)
        return std::nullopt;
    return static_cast<bool>(*b);
}

std::optional<double> Number(const AsnType& value, std::string_view path)
{
    const AsnType* m = Member(value, path);
    if (m == nullptr)
        return std::nullopt;
    if (const AsnReal* r = dynamic_cast<const AsnReal*>(m))
        return static_cast<double>(*r);
    if (!IsFixedPoint(m->_getdesc()))
        return std::nullopt;
    const AsnType* v = Member(*m, "value");
    if (const AsnReal* r = dynamic_cast<const AsnReal*>(v))
        return static_cast<double>(*r);
    const AsnInt* i = dynamic_cast<const AsnInt*>(v);
    if (i == nullptr)
        return std::nullopt;
    const std::optional<std::int32_t> decimals = Int(*m, "decimals");
    return static_cast<int>(*i) / std::pow(10.0, decimals.value_or(0));
}

void FillMandatory(AsnType& value)
{
    const AsnSe_MemberDesc* members = Members(value._getdesc());
    for (const AsnSe_MemberDesc* m = members; m != nullptr && m->name != nullptr; ++m)
        if (AsnType* member = value._getref(m->name, !m->optional))
            FillMandatory(*member);
}

std::vector<std::uint8_t> Encode(AsnType& value)
{
    unsigned length = 0;
    const char* octets = Vog::AsnBuffer::Encode(value, length);
    if (octets == nullptr)
        throw std::invalid_argument(std::string(value._getdesc()->getname()) +
                                    " does not encode: a mandatory member is missing");
    return std::vector<std::uint8_t>(octets, octets + length);
}

std::unique_ptr<AsnType> Decode(const AsnTypeDesc* desc, const std::uint8_t* octets, std::size_t length)
{
    std::unique_ptr<AsnType> v(desc->create());
    if (!v)
        throw std::invalid_argument("no value of this type can be made");
    if (Vog::AsnBuffer::Decode(reinterpret_cast<const char*>(octets), static_cast<unsigned>(length), *v) != 1)
        throw std::invalid_argument(std::string(desc->getname()) + " does not decode");
    return v;
}

std::unique_ptr<AsnType> Convert(AsnType& value, const AsnTypeDesc* desc)
{
    const std::vector<std::uint8_t> octets = Encode(value);
    return Decode(desc, octets.data(), octets.size());
}

} // namespace testhost::proto
