// The password digest both sides of the log-on compute: SHA-256 against the
// standard's vectors, and the user and password fields padded and cut.
#include <vogmsg/vogdigest.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the high four bits of each octet first, in lower case to match the vectors below.
std::string Hex(const std::array<std::uint8_t, 32>& d)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto b : d) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

// The 56-octet message leaves no room in its 64-octet block for the padding bit and the 8-octet
// length, so it needs a second block. The million octets run through many blocks.
TEST(PasswordDigest, Sha256OfTheStandardsVectors)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Hex(Vog::Sha256(input)), expected) << input.size();
}

TEST(PasswordDigest, PaddingAndCutting)
{
    using Vog::MakePasswordDigest;
    const std::string d = MakePasswordDigest("secret", "trader");
    // User names are padded with spaces to 12 characters.
    EXPECT_EQ(d, MakePasswordDigest("secret", "trader      "));
    // 32 digest octets as two upper-case hex digits each.
    EXPECT_EQ(d.size(), 64u);
    EXPECT_EQ(d.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Characters of the user name past the twelfth do not count.
    EXPECT_EQ(MakePasswordDigest("pw", "abcdefghijklXYZ"), MakePasswordDigest("pw", "abcdefghijkl"));
    // The password is padded to 64: 6 + 58 spaces.
    EXPECT_EQ(MakePasswordDigest("secret", "trader"), MakePasswordDigest("secret" + std::string(58, ' '), "trader"));
    // Unlike the user name, the password is not cut at its padded width.
    EXPECT_NE(MakePasswordDigest(std::string(70, 'p'), "u"), MakePasswordDigest(std::string(64, 'p'), "u"));
    EXPECT_EQ(MakePasswordDigest("", ""), MakePasswordDigest(std::string(64, ' '), std::string(12, ' ')));
}

} // namespace
