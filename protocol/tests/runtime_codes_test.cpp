// Every decode code of the runtime's table is raised by some input, with the
// table's text on the error stream, and the table raises nothing else.
#include "runtime_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using runtime_test::Bytes;
using runtime_test::Input;

// As the prototype of an ANY type, this makes the step that clones a value for decoding come back
// empty-handed.
struct NoClone : AsnInt {
    AsnType* Clone() const override { return nullptr; }
};

// Builds an ANY whose type is chosen by id. With a null prototype nothing is installed, so the id
// stays unknown to the table. The two callers use different ids, so installing one does not make
// the other known. The caller owns the result.
AsnAny* AnyOfType(int32_t id, AsnType* prototype)
{
    if (prototype)
        AsnAny::InstallAnyByInt(AsnInt(id), id, prototype);
    auto* any = new AsnAny;
    any->SetTypeByInt(AsnInt(id));
    return any;
}

// A factory instead of a value gives each case a fresh object of its own type.
struct CodeCase {
    const char* octets;
    std::function<AsnType*()> make;
};

template <class T> std::function<AsnType*()> Make()
{
    return [] { return new T; };
}

TEST(RuntimeCodes, EveryCodeOfTheTableIsReached)
{
    // Static storage keeps the installed prototype's address valid after the test returns, and
    // lets the lambda below name it without a capture.
    static NoClone noClone;
    const CodeCase cases[] = {
        {"03 00", Make<AsnBits>()},
        {"23 80 03 02 04 F0 03 02 00 0F 00 00", Make<AsnBits>()},
        {"23 80 03 05 00 41 00 00", Make<AsnBits>()},
        {"23 80 04 01 00 00 00", Make<AsnBits>()},
        {"01 02 FF FF", Make<AsnBool>()},
        {"01 01", Make<AsnBool>()},
        {"02 05 00 00 00 00 01", Make<AsnInt>()},
        {"02 02 05", Make<AsnInt>()},
        {"02", Make<AsnInt>()},
        {"02 85 00 00 00 00 01", Make<AsnInt>()},
        {"02 82 01", Make<AsnInt>()},
        {"28 80 A0 03 04 01 41 00 01", Make<EXTERNAL>()},
        {"05 01 00", Make<AsnNull>()},
        {"04 05 41", Make<AsnOcts>()},
        {"24 80 04 05 41 00 00", Make<AsnOcts>()},
        {"24 80 02 01 00 00 00", Make<AsnOcts>()},
        {"06 05 2A", Make<AsnOid>()},
        {"09 01 42", Make<AsnReal>()},
        {"09 03 B0 00 01", Make<AsnReal>()},
        {"09 02 01 00", Make<AsnReal>()},
        {"1F 81 80 01 00", Make<AsnInt>()},
        {"", Make<AsnInt>()},
        {"04 00", Make<AsnBits>()},
        {"02 01 00", Make<AsnBool>()},
        {"02 01 00", Make<AsnEnum>()},
        {"04 01 41", Make<AsnInt>()},
        {"04 00", Make<AsnNull>()},
        {"02 01 00", Make<AsnOcts>()},
        {"02 01 00", Make<AsnOid>()},
        {"02 01 00", Make<AsnReal>()},
        {"02 01 00", Make<AsnType>()},
        {"02 01 00", [] { return AnyOfType(880001, nullptr); }},
        {"02 01 00", [] { return AnyOfType(880002, &noClone); }},
        {"30 00", Make<EXTERNAL>()},
        {"28 04 81 01 41 00", Make<EXTERNAL>()},
        {"28 03 04 01 41", Make<EXTERNAL>()},
        {"83 01 00", Make<EXTERNALChoice>()},
        {"28 05 A0 03 02 01 05", Make<EXTERNAL>()},
        {"04 00", Make<GeneralizedTime>()},
        {"04 00", Make<UTCTime>()},
        {"04 00", Make<GeneralString>()},
        {"04 00", Make<ISO646String>()},
        {"04 00", Make<VisibleString>()},
        {"04 00", Make<GraphicString>()},
        {"04 00", Make<IA5String>()},
        {"04 00", Make<VideotexString>()},
        {"04 00", Make<T61String>()},
        {"04 00", Make<TeletexString>()},
        {"04 00", Make<PrintableString>()},
        {"04 00", Make<NumericString>()},
        {"04 00", Make<ObjectDescriptor>()},
    };

    // Maps each code to the error text its case wrote, for comparison with the table further down.
    std::map<int, std::string> reached;
    for (const auto& c : cases) {
        std::unique_ptr<AsnType> value(c.make());
        Input in(c.octets);
        AsnLen counted = 0;
        int code = 0;
        testing::internal::CaptureStderr();
        try {
            // BDec is called directly and not through AsnBuffer::Decode, so the stream holds just
            // the decoder's own line, without the "Decode for" summary.
            value->BDec(in.buf, counted, nullptr);
        } catch (const AsnDecodeError& e) {
            code = e.code();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // Zero means that nothing was thrown, so an input that decodes is reported here.
        EXPECT_NE(code, 0) << c.octets << " decoded";
        // One case per code: the 51 cases above have to yield 51 different codes, so a new case
        // needs a new code in the table.
        EXPECT_EQ(reached.count(code), 0u) << "code " << code << " reached twice";
        reached[code] = err;
    }

    std::set<int> table;
    // A null text ends the table. An empty text is a real entry, so the loop tests the pointer and
    // not the string.
    for (const AsnDecodeCodeDesc* e = asnRuntimeCodes; e->text; ++e) {
        table.insert(e->code);
        // The check has to come before reached[e->code], which would insert an empty text for a
        // missing code.
        ASSERT_TRUE(reached.count(e->code)) << "code " << e->code << " never reached";
        // The failure's line is the table's text; the ANY codes write none.
        const std::string expected = *e->text ? std::string(e->text) + "\n" : "";
        EXPECT_EQ(reached[e->code], expected) << "code " << e->code;
        EXPECT_STREQ(AsnRuntimeCodeText(e->code), e->text);
    }
    // The reverse direction: together with the loop above, it makes the reached codes and the
    // table's codes the same set.
    for (const auto& [code, err] : reached)
        EXPECT_TRUE(table.count(code)) << "code " << code << " is not in the table";
    // The codes step from -53 to -55, so -54 lies in a gap and has no text.
    EXPECT_EQ(AsnRuntimeCodeText(-54), nullptr);
    EXPECT_EQ(AsnRuntimeCodeText(0), nullptr);
}

// Comparing vectors also catches duplicates and changed order, which the set in the test above
// cannot see. The expected list has 22 + 11 + 18 = 51 entries.
TEST(RuntimeCodes, TheTableListsTheCodesInTheirOrder)
{
    std::vector<int> codes;
    for (const AsnDecodeCodeDesc* e = asnRuntimeCodes; e->text; ++e)
        codes.push_back(e->code);
    std::vector<int> expected;
    for (int c = -1; c >= -22; --c)
        expected.push_back(c);
    for (int c : {-50, -51, -52, -53, -55, -56, -57, -58, -80, -81, -82})
        expected.push_back(c);
    for (int c = 33; c <= 50; ++c)
        expected.push_back(c);
    EXPECT_EQ(codes, expected);
}

} // namespace
