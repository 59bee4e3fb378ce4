// Octet tables in, values out: the helpers the trading tests share. Values are
// filled and read through _getref by dotted member paths, the way the data
// provider and the order windows reach them, so the tests also exercise the
// member tables.
#pragma once

#include "runtime_support.h"

#include <vogmsg/vogmsg.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace trading_test {

using runtime_test::Bytes;
using runtime_test::Hex;

// One element as hex: the identifier octets, the definite length of the
// content and the content ("30", "04 01 41") -> "30 03 04 01 41".
inline std::string T(std::string_view tag, std::string_view content)
{
    const size_t len = Bytes(content).size();
    char buf[32];
    std::string out(tag);
    if (len < 128) {
        std::snprintf(buf, sizeof buf, " %02zX", len);
    } else if (len < 256) {
        std::snprintf(buf, sizeof buf, " 81 %02zX", len);
    } else {
        std::snprintf(buf, sizeof buf, " 82 %02zX %02zX", len >> 8, len & 0xFF);
    }
    out += buf;
    if (!content.empty()) {
        out += ' ';
        out += content;
    }
    return out;
}

// Elements side by side.
template <class... S> std::string Cat(const S&... parts)
{
    std::string out;
    for (std::string_view p : {std::string_view(parts)...}) {
        if (p.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += p;
    }
    return out;
}

// The whole-value encoding (BEnc) as upper-case hex; "" when it did not fit or
// the encoder refused the value.
inline std::string EncodeHex(AsnType& value)
{
    std::vector<char> block(1 << 16);
    AsnBuf b;
    b.Init(block.data(), static_cast<unsigned>(block.size()));
    b.ResetInWriteRvsMode();
    const AsnLen len = value.BEnc(b);
    if (b.WriteError())
        return {};
    EXPECT_EQ(len, b.DataLen());
    return Hex(b.DataPtr(), b.DataLen());
}

// Takes what is written to std::cerr while it lives.
class CerrCapture {
public:
    CerrCapture() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(old_); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;
    std::string str() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

struct Decoded {
    bool ok = false; // ended without a failure and without reading past the data
    int code = 0; // the failure's code, 0 when none
    std::string log; // what the decoders wrote to std::cerr
    AsnLen consumed = 0; // octets counted by the decoders
};

// Decodes one whole value (BDec) from the hex octets into value, which should
// be freshly constructed. The octets sit in a block of their exact size, so the
// sanitizer build sees any read past them.
inline Decoded DecodeHex(AsnType& value, std::string_view hex)
{
    runtime_test::Input in(hex);
    Decoded d;
    CerrCapture cerr;
    try {
        AsnRecovery env;
        value.BDec(in.buf, d.consumed, &env);
        d.ok = !in.buf.ReadError();
    } catch (const AsnDecodeError& e) {
        d.code = e.code();
    }
    d.log = cerr.str();
    return d;
}

// The member at a dotted path ("statics.secBoardId.secCode"), created on the
// way when create is set; nullptr when a step does not exist or is absent.
inline AsnType* At(AsnType& rec, std::string_view path, bool create)
{
    AsnType* cur = &rec;
    while (cur) {
        const size_t dot = path.find('.');
        const std::string step(path.substr(0, dot));
        cur = cur->_getref(step.c_str(), create);
        if (dot == std::string_view::npos)
            break;
        path.remove_prefix(dot + 1);
    }
    return cur;
}

template <class T> T& MemberAs(AsnType& rec, std::string_view path)
{
    AsnType* m = At(rec, path, true);
    T* t = dynamic_cast<T*>(m);
    if (!t) {
        ADD_FAILURE() << "no member " << path;
        static T dummy;
        return dummy;
    }
    return *t;
}

inline void SetInt(AsnType& rec, std::string_view path, int v) { MemberAs<AsnInt>(rec, path) = v; }
inline void SetBool(AsnType& rec, std::string_view path, bool v) { MemberAs<AsnBool>(rec, path) = v; }
inline void SetReal(AsnType& rec, std::string_view path, double v) { MemberAs<AsnReal>(rec, path) = v; }
inline void SetText(AsnType& rec, std::string_view path, const char* v) { MemberAs<AsnOcts>(rec, path) = v; }

inline bool Has(AsnType& rec, std::string_view path) { return At(rec, path, false) != nullptr; }

inline int GetInt(AsnType& rec, std::string_view path)
{
    AsnInt* i = dynamic_cast<AsnInt*>(At(rec, path, false));
    EXPECT_NE(i, nullptr) << path;
    return i ? static_cast<int>(*i) : 0;
}

inline std::string GetText(AsnType& rec, std::string_view path)
{
    AsnOcts* o = dynamic_cast<AsnOcts*>(At(rec, path, false));
    EXPECT_NE(o, nullptr) << path;
    return o && o->Len() ? std::string(static_cast<const char*>(*o), o->Len()) : std::string();
}

inline std::string Printed(const AsnType& v)
{
    std::ostringstream os;
    v.Print(os);
    return os.str();
}

} // namespace trading_test
