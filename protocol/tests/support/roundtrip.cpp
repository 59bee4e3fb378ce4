/*
 * Drives messages of any described type through populate, encode, decode, clone and print, with no
 * code per type. ExpectRoundTripAll walks a module's type table, asks VariantCount how many passes
 * a type needs, and runs each pass on fresh objects. Populator and CountVariants recurse through
 * the same descriptors and resolve aliases at each step. The remaining helpers convert between
 * bytes and hex text, compare decode code tables, and turn a decode failure into a number. A
 * failed ASSERT macro returns from the helper it stands in, so the checks after it do not run.
 */
#include "roundtrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Follows a chain of aliases to its end. A null, whether passed in or found at the end of the
// chain, comes back as null, which CountVariants checks for.
const AsnTypeDesc* Resolve(const AsnTypeDesc* d)
{
    while (d && d->type == AsnTypeDesc::ALIAS)
        d = static_cast<const AsnAliasTypeDesc*>(d)->alias;
    return d;
}

// Meant for one value: the counter runs on through the whole tree, which is what keeps sibling
// primitives distinct.
class Populator {
public:
    explicit Populator(unsigned variant) : variant_(variant) {}

    // desc must describe the actual class of v, because the casts below are unchecked. Kinds that
    // the switch does not list are left as they were created.
    void Fill(AsnType& v, const AsnTypeDesc* desc)
    {
        const AsnTypeDesc* d = Resolve(desc);
        switch (d->type) {
        // The first number drawn gives 1007, the second 2007.
        case AsnTypeDesc::INTEGER: static_cast<AsnInt&>(v) = static_cast<int32_t>(Next() * 1000 + 7); break;
        case AsnTypeDesc::ENUMERATED: {
            const AsnNameDesc* names = static_cast<const AsnNamesTypeDesc*>(d)->names;
            static_cast<AsnEnum&>(v) = names && names[0].name ? LastName(names) : static_cast<int32_t>(Next());
            break;
        }
        case AsnTypeDesc::BOOLEAN: static_cast<AsnBool&>(v) = true; break;
        // A quarter is exact in binary, so the comparisons are free of rounding noise.
        case AsnTypeDesc::REAL: static_cast<AsnReal&>(v) = Next() + 0.25; break;
        case AsnTypeDesc::OCTET_STRING: {
            const std::string text = "text" + std::to_string(Next());
            static_cast<AsnOcts&>(v) = text.c_str();
            break;
        }
        case AsnTypeDesc::BIT_STRING:
            FillBits(static_cast<AsnBits&>(v), static_cast<const AsnNamesTypeDesc*>(d)->names);
            break;
        case AsnTypeDesc::SET:
        case AsnTypeDesc::SEQUENCE:
            for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(d)->members; m->name; ++m) {
                // A member that yields no reference is skipped.
                AsnType* member = v._getref(m->name, true);
                if (member)
                    Fill(*member, m->desc);
            }
            break;
        case AsnTypeDesc::SET_OF:
        case AsnTypeDesc::SEQUENCE_OF: {
            const AsnTypeDesc* element = static_cast<const AsnListTypeDesc*>(d)->base;
            for (const char* at : {"insert 0", "insert 1"})
                if (AsnType* e = v._getref(at, true))
                    Fill(*e, element);
            break;
        }
        case AsnTypeDesc::CHOICE: FillChoice(v, static_cast<const AsnChoiceTypeDesc*>(d)); break;
        default: break;
        }
    }

private:
    unsigned Next() { return ++counter_; }

    static int32_t LastName(const AsnNameDesc* names)
    {
        while (names[1].name)
            ++names;
        return names->value;
    }

    void FillBits(AsnBits& bits, const AsnNameDesc* names)
    {
        // At least 12 bits, more if a name needs them: a highest named bit of 14 gives 15. Without
        // names only the two ends, bits 0 and 11, are set, so a lost or shifted end shows.
        AsnLen count = 12;
        for (const AsnNameDesc* n = names; n && n->name; ++n)
            count = std::max<AsnLen>(count, static_cast<AsnLen>(n->value) + 1);
        bits.ReSet(count);
        if (names && names->name) {
            for (const AsnNameDesc* n = names; n->name; ++n)
                bits.SetBit(static_cast<AsnLen>(n->value));
        } else {
            bits.SetBit(0);
            bits.SetBit(count - 1);
        }
    }

    void FillChoice(AsnType& v, const AsnChoiceTypeDesc* d)
    {
        std::vector<const AsnChoiceMemberDesc*> alts;
        for (const AsnChoiceMemberDesc* a = d->members; a->name; ++a)
            alts.push_back(a);
        if (alts.empty())
            return;
        // With three alternatives, variant 4 picks index 1. The same variant_ serves each CHOICE
        // in the value.
        const AsnChoiceMemberDesc* chosen = alts[variant_ % alts.size()];
        AsnType* value = v._getref(chosen->name, true);
        if (!value && alts.size() > 1) {
            // Standing on the chosen id without a value: step away and back.
            v._getref(alts[(variant_ + 1) % alts.size()]->name, true);
            value = v._getref(chosen->name, true);
        }
        if (value)
            Fill(*value, chosen->desc);
    }

    unsigned variant_;
    unsigned counter_ = 0;
};

// Takes the maximum and not the product, since one variant number steers all CHOICEs together: a
// SEQUENCE holding CHOICEs of 3 and 5 alternatives gives 5, and the smaller one wraps round as 0,
// 1, 2, 0, 1.
unsigned CountVariants(const AsnTypeDesc* desc, std::set<const AsnTypeDesc*>& seen)
{
    const AsnTypeDesc* d = Resolve(desc);
    // A type already on the current path counts as 1, which ends the recursion on types that
    // contain themselves.
    if (!d || !seen.insert(d).second)
        return 1;
    unsigned most = 1;
    switch (d->type) {
    case AsnTypeDesc::SET:
    case AsnTypeDesc::SEQUENCE:
        for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(d)->members; m->name; ++m)
            most = std::max(most, CountVariants(m->desc, seen));
        break;
    case AsnTypeDesc::SET_OF:
    case AsnTypeDesc::SEQUENCE_OF: most = CountVariants(static_cast<const AsnListTypeDesc*>(d)->base, seen); break;
    case AsnTypeDesc::CHOICE: {
        unsigned alts = 0;
        for (const AsnChoiceMemberDesc* a = static_cast<const AsnChoiceTypeDesc*>(d)->members; a->name; ++a) {
            ++alts;
            most = std::max(most, CountVariants(a->desc, seen));
        }
        most = std::max(most, alts);
        break;
    }
    default: break;
    }
    // Leaving the path makes the type countable again when a sibling member uses it.
    seen.erase(d);
    return most;
}

} // namespace

std::string PrintToString(const AsnType& v)
{
    std::ostringstream os;
    v.Print(os);
    return os.str();
}

void ExpectDecodeCodes(const AsnDecodeCodeDesc* table, const std::vector<ExpectedCode>& expected)
{
    size_t i = 0;
    for (const AsnDecodeCodeDesc* c = table; c->type; ++c, ++i) {
        // Must come before the indexing below; a table that is too short is caught by the count
        // after the loop.
        ASSERT_LT(i, expected.size()) << "more codes than expected, from " << c->code;
        EXPECT_EQ(c->code, expected[i].code);
        EXPECT_EQ(c->type, expected[i].type) << c->code;
        EXPECT_EQ(c->text, expected[i].text) << c->code;
    }
    EXPECT_EQ(i, expected.size());
}

void PopulateFully(AsnType& value, unsigned variant)
{
    Populator p(variant);
    p.Fill(value, value._getdesc());
}

unsigned VariantCount(const AsnTypeDesc& desc)
{
    std::set<const AsnTypeDesc*> seen;
    return CountVariants(&desc, seen);
}

std::string EncodeToString(AsnType& value)
{
    // One mebibyte of scratch space. The result is copied from the returned pointer, not from the
    // start of the block, before the block is freed.
    std::vector<char> block(1 << 20);
    unsigned length = 0;
    const char* p = Vog::AsnBuffer::Encode(block.data(), static_cast<unsigned>(block.size()), value, length);
    return p ? std::string(p, length) : std::string();
}

std::string Hex(const char* text)
{
    std::string bytes;
    std::istringstream in(text);
    std::string octet;
    while (in >> octet)
        bytes.push_back(static_cast<char>(std::stoul(octet, nullptr, 16)));
    return bytes;
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The unsigned type keeps both digit indexes within 0 to 15; A1 gives 10 and 1, hence "A1".
    for (unsigned char c : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

int DecodeCode(const std::string& bytes, AsnType& value, AsnLen* consumed)
{
    // A writable copy that outlives the decode, since the buffer is given a non-const pointer.
    std::string copy = bytes;
    AsnBuf b;
    b.InstallData(copy.data(), static_cast<unsigned>(copy.size()));
    AsnLen count = 0;
    AsnRecovery env;
    int code = 0;
    try {
        value.BDec(b, count, &env);
    } catch (const AsnDecodeError& e) {
        code = e.code();
    }
    // Also reached after a caught error, when count holds whatever BDec had stored by then.
    if (consumed)
        *consumed = count;
    return code;
}

void ExpectRoundTripAll(const AsnModuleDesc& module)
{
    ASSERT_NE(module.types, nullptr);
    for (const AsnTypeDesc* const* t = module.types; *t; ++t) {
        const AsnTypeDesc& desc = **t;
        ASSERT_NE(desc.create, nullptr) << desc.name;
        const unsigned variants = VariantCount(desc);
        for (unsigned variant = 0; variant < variants; ++variant) {
            SCOPED_TRACE(std::string(module.name) + "." + desc.name + " variant " + std::to_string(variant));
            std::unique_ptr<AsnType> value(desc.create());
            ASSERT_NE(value, nullptr);
            // PopulateFully takes its descriptor from the value itself, so this ties the object to
            // the table entry under test.
            EXPECT_EQ(value->_getdesc(), &desc);
            PopulateFully(*value, variant);

            const std::string bytes = EncodeToString(*value);
            ASSERT_FALSE(bytes.empty()) << "a fully populated value encodes";

            std::unique_ptr<AsnType> back(desc.create());
            ASSERT_EQ(Vog::AsnBuffer::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), *back), 1);
            EXPECT_EQ(EncodeToString(*back), bytes);
            EXPECT_EQ(PrintToString(*back), PrintToString(*value));

            std::unique_ptr<AsnType> clone(value->Clone());
            ASSERT_NE(clone, nullptr);
            EXPECT_EQ(EncodeToString(*clone), bytes);
            EXPECT_EQ(PrintToString(*clone), PrintToString(*value));

            // Decoding over a value that already holds everything succeeds
            // and leaks nothing of what it replaced (lists keep theirs).
            EXPECT_EQ(Vog::AsnBuffer::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), *back), 1);
        }
    }
}
