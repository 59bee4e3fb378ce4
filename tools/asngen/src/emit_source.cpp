#include "emitter.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace asngen {

using namespace emit;

namespace {

const char* const kMissing = "ERROR - SEQUENCE is missing non-optional elmt.";

bool IsConstructedBase(Base b) { return b == Base::Sequence || b == Base::Choice; }

// Type names begin with a capital letter, so this name is no type's.
std::string MemberNamesOf(const TypeDef& t) { return "kMemberNames_" + t.cppName; }

std::string TagTest(const std::vector<uint32_t>& tags, const std::string& var)
{
    std::string test;
    for (uint32_t t : tags) {
        if (!test.empty())
            test += " || ";
        test += var + " == " + Hex(t);
    }
    return test;
}

// Statements that write one element (member or alternative) held as obj and
// add its octets to totalLen. obj is "x" for a member in place, "(*x)" otherwise.
void EncodeElement(std::ostream& o, const Member& m, const std::string& obj, const std::string& ind)
{
    switch (m.base) {
    case Base::Integer:
    case Base::Enumerated:
    case Base::Boolean:
    case Base::Real:
        // These contents never exceed 127 octets: one length octet.
        o << ind << "l = " << obj << ".BEncContent(b);\n";
        o << ind << "b.PutByteRvs(static_cast<unsigned char>(l));\n";
        o << ind << "++l;\n";
        break;
    case Base::OctetString:
    case Base::BitString:
    case Base::Sequence:
    case Base::SetOf:
        o << ind << "l = " << obj << ".BEncContent(b);\n";
        o << ind << "l += BEncLen(b, l);\n";
        break;
    case Base::Choice: o << ind << "l = " << obj << ".BEncContent(b);\n"; break;
    }
    if (m.explicitTag) {
        if (m.innerWrittenTag)
            o << ind << "l += BEncTag(b, " << Hex(m.innerWrittenTag) << ");\n";
        o << ind << "l += BEncLen(b, l);\n";
    }
    if (m.writtenTag)
        o << ind << "l += BEncTag(b, " << Hex(m.writtenTag) << ");\n";
    o << ind << "totalLen += l;\n";
}

// Statements that decode the element's content once its identifier (in tag1)
// has been accepted; counter is the enclosing content's own count. The
// content is decoded by decode(b, tag, length, counter, env<extra>): a
// value's BDecContent, or a type's BDecContentSink with ", sink".
void DecodeElementContentWith(std::ostream& o, const Member& m, const std::string& decode, const std::string& extra,
                              const std::string& counter, int explicitCode, const std::string& ind)
{
    if (!m.explicitTag) {
        o << ind << decode << "(b, tag1, elmtLen1, " << counter << ", env" << extra << ");\n";
        return;
    }
    o << ind << "const AsnTag innerTag = BDecTag(b, " << counter << ", env);\n";
    if (explicitCode)
        o << ind << "if (!(" << TagTest(m.innerTags, "innerTag") << "))\n"
          << ind << "    AsnDecodeFail(\"Unexpected Tag\", " << explicitCode << ");\n";
    o << ind << "const AsnLen innerLen = BDecLen(b, " << counter << ", env);\n";
    o << ind << decode << "(b, innerTag, innerLen, " << counter << ", env" << extra << ");\n";
    o << ind << "if (elmtLen1 == INDEFINITE_LEN)\n" << ind << "    BDecEoc(b, " << counter << ", env);\n";
}

void DecodeElementContent(std::ostream& o, const Member& m, const std::string& obj, const std::string& counter,
                          int explicitCode, const std::string& ind)
{
    DecodeElementContentWith(o, m, obj + ".BDecContent", "", counter, explicitCode, ind);
}

// Statements that decode an element (number is its member's index, or its
// alternative's choiceId) into the sink once its identifier and length were
// read: a SEQUENCE the sink goes into is decoded by its type into the sink,
// any other element made and decoded as by the value's own decode, then
// handed over.
void SinkElement(std::ostream& o, const Member& m, long number, const std::string& counter, int explicitCode,
                 const std::string& ind)
{
    const std::string c = ClassOf(m.type);
    std::string in = ind;
    // The explicit tag's own identifier and length are local to the element.
    const char* open = m.explicitTag ? "{\n" : "";
    const char* close = m.explicitTag ? "}\n" : "";
    const std::string more = m.explicitTag ? "    " : "";
    if (m.base == Base::Sequence) {
        o << ind << "if (sink.Descend(" << number << ")) {\n";
        o << (*open ? ind + "    " : "") << open;
        DecodeElementContentWith(o, m, c + "::BDecContentSink", ", sink", counter, explicitCode, ind + "    " + more);
        o << (*close ? ind + "    " : "") << close;
        o << ind << "    sink.Ascend();\n";
        o << ind << "} else {\n";
        in += "    ";
    }
    // Until the sink has it the value is destroyed if its decode fails.
    o << in << "AsnSinkValue<" << c << "> _value(sink, " << number << ");\n";
    o << (*open ? in : "") << open;
    DecodeElementContent(o, m, "(*_value)", counter, explicitCode, in + more);
    o << (*close ? in : "") << close;
    o << in << "_value.Give();\n";
    if (m.base == Base::Sequence)
        o << ind << "}\n";
}

void PduOperations(std::ostream& o, const std::string& n)
{
    o << "int " << n << "::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded)\n{\n"
      << "    bytesEncoded = BEnc(b);\n    return b.WriteError() ? 0 : 1;\n}\n\n";
    o << "int " << n << "::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded)\n{\n"
      << "    bytesDecoded = 0;\n    AsnRecovery env;\n"
      << "    try {\n        BDec(b, bytesDecoded, &env);\n    } catch (const AsnDecodeError&) {\n"
      << "        return 0;\n    }\n    return b.ReadError() ? 0 : 1;\n}\n\n";
    o << "AsnType* " << n << "::Clone() const\n{\n    return new (std::nothrow) " << n << "(*this);\n}\n\n";
    o << "const AsnTypeDesc* " << n << "::_getdesc() const\n{\n    return &_desc;\n}\n\n";
}

// Assigning or merging one member held by pointer from o's.
void CopyPointer(std::ostream& o, const Member& m, bool merge, const std::string& ind)
{
    const std::string& x = m.cppName;
    o << ind << "if (o." << x << ") {\n";
    o << ind << "    if (!" << x << ")\n" << ind << "        " << x << " = new " << ClassOf(m.type) << ";\n";
    if (merge && IsConstructedBase(m.base))
        o << ind << "    *" << x << " |= *o." << x << ";\n";
    else
        o << ind << "    *" << x << " = *o." << x << ";\n";
    o << ind << "}";
    if (!merge)
        o << " else {\n" << ind << "    delete " << x << ";\n" << ind << "    " << x << " = nullptr;\n" << ind << "}";
    o << "\n";
}

// Taking one member held by pointer from o where this value has none, or
// going into it where both hold a constructed one (see Underlay).
void UnderlayPointer(std::ostream& o, const Member& m, const std::string& ind)
{
    const std::string& x = m.cppName;
    o << ind << "if (!" << x << ")\n" << ind << "    " << x << " = o." << x << ";\n";
    if (IsConstructedBase(m.base))
        o << ind << "else if (o." << x << ")\n" << ind << "    " << x << "->Underlay(*o." << x << ");\n";
}

// Letting go of one member held by pointer that o holds too (see Unshare).
void UnsharePointer(std::ostream& o, const Member& m, const std::string& ind)
{
    const std::string& x = m.cppName;
    o << ind << "if (" << x << " && " << x << " == o." << x << ")\n" << ind << "    " << x << " = nullptr;\n";
    if (IsConstructedBase(m.base))
        o << ind << "else if (" << x << " && o." << x << ")\n" << ind << "    " << x << "->Unshare(*o." << x << ");\n";
}

// Statements that set member to the index of the member membername names.
// A walk over the members by the type's descriptor passes the descriptor's
// own names, which lie in one array: their offset in it picks the member at
// once, without a scan or a comparison of texts. Any other pointer is
// compared by its text.
void MemberIndex(std::ostream& o, const TypeDef& t)
{
    const auto& ms = t.members;
    o << "    int member = -1;\n"
         "    switch (reinterpret_cast<std::uintptr_t>(membername) - reinterpret_cast<std::uintptr_t>("
      << MemberNamesOf(t) << ")) {\n";
    size_t offset = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
        o << "    case " << offset << ":\n        member = " << i << ";\n        break;\n";
        offset += ms[i].name.size() + 1;
    }
    o << "    default:\n"
         "        for (int i = 0; member < 0 && _mdescs[i].name; ++i)\n"
         "            if (std::strcmp(_mdescs[i].name, membername) == 0)\n"
         "                member = i;\n"
         "    }\n";
}

// The value parameter is named so that no member's name, which never
// begins with an underscore, hides it.
void SwapRef(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    const auto& ms = t.members;
    o << "AsnType* " << n << "::_swapref(const char* membername, AsnType* _value)\n{\n";
    if (ms.empty()) {
        o << "    (void)membername;\n    (void)_value;\n    return nullptr;\n}\n\n";
        return;
    }
    MemberIndex(o, t);
    o << "    switch (member) {\n";
    for (size_t i = 0; i < ms.size(); ++i) {
        const Member& m = ms[i];
        o << "    case " << i << ": {\n";
        if (m.byPointer)
            o << "        AsnType* _old = " << m.cppName << ";\n        " << m.cppName << " = static_cast<"
              << ClassOf(m.type) << "*>(_value);\n        return _old;\n";
        else
            o << "        if (_value)\n            " << m.cppName << " = static_cast<const " << ClassOf(m.type)
              << "&>(*_value);\n        return nullptr;\n";
        o << "    }\n";
    }
    o << "    default:\n        return nullptr;\n    }\n}\n\n";
}

void TakeRefs(std::ostream& o, const TypeDef& t)
{
    const auto& ms = t.members;
    o << "void " << t.cppName << "::_takerefs(const uint32_t* _members, std::size_t _count, AsnType** _out)\n{\n";
    if (ms.empty()) {
        o << "    (void)_members;\n    for (std::size_t _i = 0; _i < _count; ++_i)\n        _out[_i] = nullptr;\n}\n\n";
        return;
    }
    o << "    for (std::size_t _i = 0; _i < _count; ++_i) {\n        switch (_members[_i]) {\n";
    for (size_t i = 0; i < ms.size(); ++i) {
        const Member& m = ms[i];
        const std::string c = ClassOf(m.type);
        o << "        case " << i << ": {\n";
        if (m.byPointer) {
            o << "            _out[_i] = " << m.cppName << ";\n            " << m.cppName << " = nullptr;\n";
        } else if (m.base == Base::OctetString || m.base == Base::BitString) {
            o << "            auto* _taken = new (std::nothrow) " << c
              << ";\n            if (_taken)\n                _taken->Swap(" << m.cppName
              << ");\n            _out[_i] = _taken;\n";
        } else {
            o << "            _out[_i] = new (std::nothrow) " << c << "(" << m.cppName << ");\n";
        }
        o << "            break;\n        }\n";
    }
    o << "        default:\n            _out[_i] = nullptr;\n        }\n    }\n}\n\n";
}

void GetRefs(std::ostream& o, const TypeDef& t)
{
    const auto& ms = t.members;
    o << "void " << t.cppName << "::_getrefs(AsnType** _refs)\n{\n";
    if (ms.empty())
        o << "    (void)_refs;\n";
    for (size_t i = 0; i < ms.size(); ++i)
        o << "    _refs[" << i << "] = " << (ms[i].byPointer ? "" : "&") << ms[i].cppName << ";\n";
    o << "}\n\n";
    o << "void " << t.cppName << "::_underlay(AsnType& o)\n{\n    Underlay(static_cast<" << t.cppName
      << "&>(o));\n}\n\n";
    o << "void " << t.cppName << "::_unshare(const AsnType& o)\n{\n    Unshare(static_cast<const " << t.cppName
      << "&>(o));\n}\n\n";
}

// The identifier octet a member's usual encoding starts with, the first it
// accepts, or 0 where that takes more than one octet.
unsigned ExpectedOctet(const Member& m)
{
    if (m.acceptedTags.empty())
        return 0;
    const uint32_t tag = m.acceptedTags.front();
    const unsigned first = tag >> 24;
    return (tag & 0x00FFFFFFu) == 0 && (first & 0x1Fu) != 0x1Fu ? first : 0;
}

// Reads the identifier of the member that follows, or the end of contents.
// Members mostly arrive as declared, each identifier and length one octet:
// next's are read together where they are there (_expected), and in any
// other case the identifier alone, as before.
void ReadTag(std::ostream& o, const Member& next, const std::string& ind)
{
    if (const unsigned octet = ExpectedOctet(next)) {
        char id[8];
        std::snprintf(id, sizeof id, "0x%02Xu", octet);
        o << ind << "tag1 = BDecTagExpecting(b, " << id << ", elmtLen1, _expected, seqBytesDecoded, env);\n";
    } else {
        o << ind << "_expected = false;\n" << ind << "tag1 = BDecTag(b, seqBytesDecoded, env);\n";
    }
}

// A SEQUENCE's content decode: into the value (BDecContent), or, as a static
// function of the type, into a sink (BDecContentSink). Both walk the octets
// with the same statements but for what each member is decoded into.
void SequenceDecode(std::ostream& o, const TypeDef& t, bool sink)
{
    const std::string& n = t.cppName;
    const auto& ms = t.members;
    o << "void " << n << (sink ? "::BDecContentSink" : "::BDecContent")
      << "(AsnBuf& b, AsnTag, AsnLen elmtLen0, AsnLen& bytesDecoded, ENV_TYPE env"
      << (sink ? (ms.empty() ? ", AsnLeafSink&" : ", AsnLeafSink& sink") : "") << ")\n{\n";
    if (ms.empty()) {
        o << "    if (elmtLen0 == INDEFINITE_LEN)\n        BDecEoc(b, bytesDecoded, env);\n"
          << "    else if (elmtLen0 != 0)\n        AsnDecodeFail(\"Expected an empty sequence\", " << t.emptyCode
          << ");\n}\n\n";
        return;
    }
    const bool allOptional = std::all_of(ms.begin(), ms.end(), [](const Member& m) { return m.optional; });
    o << "    AsnTag tag1;\n    AsnLen seqBytesDecoded = 0;\n    AsnLen elmtLen1 = 0;\n    bool _expected;\n";
    if (!sink && std::any_of(ms.begin(), ms.end(), [](const Member& m) { return m.byPointer; })) {
        // Decoding over a value that holds members gives exactly what the
        // octets carry; what it held is released, not leaked. Values are
        // nearly always fresh: one test over all the pointers says so.
        std::string held;
        for (const auto& m : ms)
            if (m.byPointer)
                held += (held.empty() ? "" : ", ") + m.cppName;
        o << "    if (AnyHeld(" << held << ")) {\n";
        for (const auto& m : ms)
            if (m.byPointer)
                o << "        delete " << m.cppName << ";\n        " << m.cppName << " = nullptr;\n";
        o << "    }\n";
    }
    if (allOptional) {
        o << "    if (elmtLen0 == 0)\n        return;\n";
        ReadTag(o, ms.front(), "    ");
        o << "    if (elmtLen0 == INDEFINITE_LEN && tag1 == 0) {\n"
             "        SecondEocOctet(b, seqBytesDecoded, bytesDecoded);\n        return;\n    }\n";
    } else {
        ReadTag(o, ms.front(), "    ");
    }
    for (size_t i = 0; i < ms.size(); ++i) {
        const Member& m = ms[i];
        o << "    if (" << TagTest(m.acceptedTags, "tag1") << ") {\n";
        o << "        if (!_expected)\n            elmtLen1 = BDecLen(b, seqBytesDecoded, env);\n";
        const int explicitCode = m.explicitTag ? m.explicitCode : 0;
        if (sink) {
            SinkElement(o, m, static_cast<long>(i), "seqBytesDecoded", explicitCode, "        ");
        } else {
            std::string obj = m.cppName;
            if (m.byPointer) {
                o << "        " << m.cppName << " = new " << ClassOf(m.type) << ";\n";
                obj = "(*" + m.cppName + ")";
            }
            if (m.explicitTag) {
                o << "        {\n";
                DecodeElementContent(o, m, obj, "seqBytesDecoded", explicitCode, "            ");
                o << "        }\n";
            } else {
                DecodeElementContent(o, m, obj, "seqBytesDecoded", 0, "        ");
            }
        }
        if (i + 1 < ms.size()) {
            const bool restOptional = std::all_of(ms.begin() + static_cast<long>(i) + 1, ms.end(),
                                                  [](const Member& r) { return r.optional; });
            if (restOptional) {
                o << "        if (seqBytesDecoded == elmtLen0) {\n"
                     "            bytesDecoded += seqBytesDecoded;\n            return;\n        }\n";
                ReadTag(o, ms[i + 1], "        ");
                o << "        if (elmtLen0 == INDEFINITE_LEN && tag1 == 0) {\n"
                     "            SecondEocOctet(b, seqBytesDecoded, bytesDecoded);\n            return;\n        "
                     "}\n";
            } else {
                ReadTag(o, ms[i + 1], "        ");
            }
        }
        o << "    }";
        if (!m.optional)
            o << " else {\n        AsnDecodeFail(" << Quote(kMissing) << ", " << m.missingCode << ");\n    }";
        o << "\n";
    }
    o << "    bytesDecoded += seqBytesDecoded;\n";
    o << "    if (elmtLen0 == INDEFINITE_LEN)\n        BDecEoc(b, bytesDecoded, env);\n";
    o << "    else if (seqBytesDecoded != elmtLen0)\n        AsnDecodeFail(\"ERROR - Length discrepancy on "
         "sequence.\", "
      << t.lengthCode << ");\n}\n\n";
}

void EmitSequence(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    const auto& ms = t.members;

    o << n << "::" << n << "(const " << n << "& o) : AsnType()\n{\n    ConstructHelper();\n    *this = o;\n}\n\n";
    o << n << "::~" << n << "()\n{\n";
    std::string pointers;
    size_t pointerCount = 0;
    for (const auto& m : ms)
        if (m.byPointer) {
            pointers += (pointers.empty() ? "" : ", ") + m.cppName;
            ++pointerCount;
        }
    // A group whose members were taken from it (as a stored row takes its
    // leaves) is freed empty: one test over all its pointers says so.
    if (pointerCount > 1)
        o << "    if (!AnyHeld(" << pointers << "))\n        return;\n";
    for (const auto& m : ms)
        if (m.byPointer)
            o << "    delete " << m.cppName << ";\n";
    o << "}\n\n";

    for (int merge = 0; merge < 2; ++merge) {
        o << n << "& " << n << "::operator" << (merge ? "|=" : "=") << "(const " << n << "& o)\n{\n";
        if (!ms.empty()) {
            o << "    if (this == &o)\n        return *this;\n";
            for (const auto& m : ms) {
                if (m.byPointer)
                    CopyPointer(o, m, merge != 0, "    ");
                else
                    o << "    " << m.cppName << " = o." << m.cppName << ";\n";
            }
        }
        o << "    return *this;\n}\n\n";
    }

    // Members in place are this value's in a merge: only those held by
    // pointer are taken or let go.
    o << "void " << n << "::Underlay(" << n << "& o)\n{\n";
    if (ms.empty())
        o << "    (void)o;\n";
    else
        o << "    if (this == &o)\n        return;\n";
    for (const auto& m : ms)
        if (m.byPointer)
            UnderlayPointer(o, m, "    ");
    o << "}\n\n";
    o << "void " << n << "::Unshare(const " << n << "& o)\n{\n";
    if (ms.empty())
        o << "    (void)o;\n";
    else
        o << "    if (this == &o)\n        return;\n";
    for (const auto& m : ms)
        if (m.byPointer)
            UnsharePointer(o, m, "    ");
    o << "}\n\n";

    o << "AsnType* " << n << "::_getref(const char* membername, bool create)\n{\n";
    if (ms.empty()) {
        o << "    (void)membername;\n    (void)create;\n    return nullptr;\n}\n\n";
    } else {
        MemberIndex(o, t);
        if (std::none_of(ms.begin(), ms.end(), [](const Member& m) { return m.byPointer; }))
            o << "    (void)create;\n";
        o << "    switch (member) {\n";
        for (size_t i = 0; i < ms.size(); ++i) {
            const Member& m = ms[i];
            o << "    case " << i << ":\n";
            if (m.byPointer)
                o << "        if (!" << m.cppName << " && create)\n            " << m.cppName
                  << " = new (std::nothrow) " << ClassOf(m.type) << ";\n        return " << m.cppName << ";\n";
            else
                o << "        return &" << m.cppName << ";\n";
        }
        o << "    default:\n        return nullptr;\n    }\n}\n\n";
    }
    SwapRef(o, t);
    TakeRefs(o, t);
    GetRefs(o, t);

    // Encoding: members from the last to the first, back to front.
    o << "AsnLen " << n << "::BEncContent(AsnBuf& b)\n{\n    AsnLen totalLen = 0;\n";
    if (!ms.empty())
        o << "    AsnLen l;\n";
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) {
        const Member& m = *it;
        if (!m.byPointer) {
            o << "    {\n";
            EncodeElement(o, m, m.cppName, "        ");
            o << "    }\n";
            continue;
        }
        o << "    if (" << m.cppName << ") {\n";
        EncodeElement(o, m, "(*" + m.cppName + ")", "        ");
        o << "    }";
        if (!m.optional)
            o << " else {\n        // A mandatory member cannot be left out: the whole encoding fails.\n"
                 "        b.SetWriteError();\n    }";
        o << "\n";
    }
    o << "    return totalLen;\n}\n\n";

    o << "AsnLen " << n << "::BEnc(AsnBuf& b)\n{\n    AsnLen l = BEncContent(b);\n"
      << "    l += BEncLen(b, l);\n    l += BEncTag(b, SEQ_TAG_CODE);\n    return l;\n}\n\n";

    // Decoding, into the value and into a sink.
    SequenceDecode(o, t, false);
    SequenceDecode(o, t, true);

    for (int sink = 0; sink < 2; ++sink)
        o << "void " << n << (sink ? "::BDecSink" : "::BDec") << "(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env"
          << (sink ? ", AsnLeafSink& sink" : "") << ")\n{\n"
          << "    const AsnTag tag = BDecTag(b, bytesDecoded, env);\n"
          << "    if (tag != SEQ_TAG_CODE)\n        AsnDecodeFail(" << Quote(t.name + "::BDec: ERROR - wrong tag")
          << ", " << t.bdecCode << ");\n"
          << "    const AsnLen elmtLen = BDecLen(b, bytesDecoded, env);\n"
          << (sink ? "    BDecContentSink(b, tag, elmtLen, bytesDecoded, env, sink);\n}\n\n"
                   : "    BDecContent(b, tag, elmtLen, bytesDecoded, env);\n}\n\n");

    PduOperations(o, n);

    o << "void " << n << "::Print(std::ostream& os) const\n{\n";
    if (ms.empty()) {
        o << "    os << \"{ -- SEQUENCE --\\n\";\n    PrintIndent(os, indentLevel);\n    os << \"}\";\n}\n\n";
    } else {
        o << "    os << \"{ -- SEQUENCE --\\n\";\n    indentLevel = static_cast<uint16_t>(indentLevel + indentStep);\n";
        for (size_t i = 0; i < ms.size(); ++i) {
            const Member& m = ms[i];
            o << "    PrintIndent(os, indentLevel);\n    os << " << Quote(m.name + " ") << ";\n";
            if (m.byPointer)
                o << "    if (" << m.cppName << ")\n        " << m.cppName << "->Print(os);\n    else\n"
                  << "        os << \"-- void --\";\n";
            else
                o << "    " << m.cppName << ".Print(os);\n";
            o << "    os << " << (i + 1 < ms.size() ? "\",\\n\"" : "\"\\n\"") << ";\n";
        }
        o << "    indentLevel = static_cast<uint16_t>(indentLevel - indentStep);\n"
             "    PrintIndent(os, indentLevel);\n    os << \"}\";\n}\n\n";
    }
}

void EmitChoice(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    const auto& alts = t.members;

    o << n << "::" << n << "()\n{\n    ConstructHelper();\n}\n\n";
    o << n << "::" << n << "(const " << n << "& o) : AsnType()\n{\n    ConstructHelper();\n    *this = o;\n}\n\n";
    o << n << "::~" << n << "()\n{\n    Release();\n}\n\n";
    // A new value stands on its first alternative (number 0 in all but a few
    // choices) without a value.
    o << "void " << n << "::ConstructHelper()\n{\n    choiceId = " << alts.front().cppName
      << "Cid;\n    value = nullptr;\n}\n\n";
    o << "void " << n << "::Release()\n{\n    switch (choiceId) {\n";
    for (const auto& a : alts)
        o << "    case " << a.cppName << "Cid:\n";
    o << "        delete value;\n        break;\n    default:\n        break;\n    }\n    value = nullptr;\n}\n\n";

    o << n << "& " << n << "::operator=(const " << n << "& o)\n{\n    if (this == &o)\n        return *this;\n"
      << "    Release();\n    choiceId = o.choiceId;\n    switch (choiceId) {\n";
    for (const auto& a : alts) {
        o << "    case " << a.cppName << "Cid:\n";
        if (t.lazy) {
            // Without a source value this choice holds none either.
            o << "        if (o." << a.cppName << ")\n            " << a.cppName << " = new " << ClassOf(a.type)
              << "(*o." << a.cppName << ");\n";
        } else {
            o << "        " << a.cppName << " = new " << ClassOf(a.type) << ";\n";
            o << "        if (o." << a.cppName << ")\n            *" << a.cppName << " = *o." << a.cppName << ";\n";
        }
        o << "        break;\n";
    }
    o << "    default:\n        break;\n    }\n    return *this;\n}\n\n";

    o << n << "& " << n << "::operator|=(const " << n << "& o)\n{\n    if (this == &o)\n        return *this;\n"
      << "    if (choiceId != o.choiceId)\n        return *this = o;\n    switch (choiceId) {\n";
    for (const auto& a : alts) {
        o << "    case " << a.cppName << "Cid:\n";
        o << "        if (o." << a.cppName << ") {\n";
        o << "            if (!" << a.cppName << ")\n                " << a.cppName << " = new " << ClassOf(a.type)
          << ";\n";
        o << "            *" << a.cppName << (IsConstructedBase(a.base) ? " |= *o." : " = *o.") << a.cppName << ";\n";
        o << "        }\n        break;\n";
    }
    o << "    default:\n        break;\n    }\n    return *this;\n}\n\n";

    // On another alternative o |= *this would be this value as it is.
    for (int unshare = 0; unshare < 2; ++unshare) {
        o << "void " << n << "::" << (unshare ? "Unshare(const " : "Underlay(") << n << "& o)\n{\n"
          << "    if (this == &o || choiceId != o.choiceId)\n        return;\n    switch (choiceId) {\n";
        for (const auto& a : alts) {
            o << "    case " << a.cppName << "Cid:\n";
            if (unshare)
                UnsharePointer(o, a, "        ");
            else
                UnderlayPointer(o, a, "        ");
            o << "        break;\n";
        }
        o << "    default:\n        break;\n    }\n}\n\n";
    }

    o << "AsnType* " << n << "::_getref(const char* membername, bool create)\n{\n"
      << "    const int id = _desc.choicebyname(membername);\n"
      << "    if (id == -1)\n        return nullptr;\n"
      << (t.lazy ? "    if (id == choiceId && (value || !create))\n        return value;\n"
                 : "    if (id == choiceId)\n        return value;\n")
      << "    if (!create)\n        return nullptr;\n"
      << "    Release();\n    choiceId = id;\n    switch (id) {\n";
    for (const auto& a : alts)
        o << "    case " << a.cppName << "Cid:\n        " << a.cppName << " = new (std::nothrow) " << ClassOf(a.type)
          << ";\n        return " << a.cppName << ";\n";
    o << "    default:\n        return nullptr;\n    }\n}\n\n";

    o << "AsnLen " << n << "::BEncContent(AsnBuf& b)\n{\n    AsnLen totalLen = 0;\n    AsnLen l;\n"
      << "    switch (choiceId) {\n";
    for (const auto& a : alts) {
        o << "    case " << a.cppName << "Cid:\n";
        o << "        if (!" << a.cppName << ") {\n";
        if (IsEmptySequence(a.type)) {
            o << "            // Without a value the alternative still has its (empty) content.\n";
            o << "            l = BEncLen(b, 0);\n            l += BEncTag(b, " << Hex(a.writtenTag)
              << ");\n            return l;\n";
        } else {
            o << "            // An alternative without its value cannot be written.\n";
            o << "            b.SetWriteError();\n            return 0;\n";
        }
        o << "        }\n";
        EncodeElement(o, a, "(*" + a.cppName + ")", "        ");
        o << "        return totalLen;\n";
    }
    o << "    default:\n        return 0;\n    }\n}\n\n";
    o << "AsnLen " << n << "::BEnc(AsnBuf& b)\n{\n    return BEncContent(b);\n}\n\n";

    // Decoding, into the value and (the alternative's choiceId as its
    // number) into a sink.
    for (int sink = 0; sink < 2; ++sink) {
        o << "void " << n << (sink ? "::BDecContentSink" : "::BDecContent")
          << "(AsnBuf& b, AsnTag tag1, AsnLen elmtLen1, AsnLen& bytesDecoded, ENV_TYPE env"
          << (sink ? ", AsnLeafSink& sink" : "") << ")\n{\n"
          << "    switch (tag1) {\n";
        for (const auto& a : alts) {
            for (uint32_t tag : a.acceptedTags)
                o << "    case " << Hex(tag) << ":\n";
            if (sink) {
                o << "    {\n";
                SinkElement(o, a, a.tag->number, "bytesDecoded", 0, "        ");
                o << "        break;\n    }\n";
                continue;
            }
            o << "        Release();\n        choiceId = " << a.cppName << "Cid;\n";
            o << "        " << a.cppName << " = new " << ClassOf(a.type) << ";\n";
            if (a.explicitTag) {
                o << "        {\n";
                DecodeElementContent(o, a, "(*" + a.cppName + ")", "bytesDecoded", 0, "            ");
                o << "        }\n";
            } else {
                DecodeElementContent(o, a, "(*" + a.cppName + ")", "bytesDecoded", 0, "        ");
            }
            o << "        break;\n";
        }
        o << "    default:\n        AsnDecodeFail(\"ERROR - unexpected tag in CHOICE\", " << t.choiceCode
          << ");\n    }\n}\n\n";
        o << "void " << n << (sink ? "::BDecSink" : "::BDec") << "(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env"
          << (sink ? ", AsnLeafSink& sink" : "") << ")\n{\n"
          << "    const AsnTag tag = BDecTag(b, bytesDecoded, env);\n"
          << "    const AsnLen elmtLen = BDecLen(b, bytesDecoded, env);\n"
          << (sink ? "    BDecContentSink(b, tag, elmtLen, bytesDecoded, env, sink);\n}\n\n"
                   : "    BDecContent(b, tag, elmtLen, bytesDecoded, env);\n}\n\n");
    }

    PduOperations(o, n);

    o << "void " << n << "::Print(std::ostream& os) const\n{\n    switch (choiceId) {\n";
    for (const auto& a : alts) {
        o << "    case " << a.cppName << "Cid:\n        os << " << Quote(a.name + " ") << ";\n";
        o << "        if (" << a.cppName << ")\n            " << a.cppName << "->Print(os);\n"
          << "        else\n            os << \"-- void3 --\\n\";\n        break;\n";
    }
    o << "    default:\n        break;\n    }\n}\n\n";
}

void EmitSetOf(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    const std::string e = ClassOf(t.ref);

    o << n << "::" << n << "(const " << n
      << "& o) : AsnType(), count(0), first(nullptr), curr(nullptr), last(nullptr)\n"
      << "{\n    *this = o;\n}\n\n";
    o << n << "::~" << n << "()\n{\n    RemoveAll();\n}\n\n";
    o << "void " << n << "::RemoveAll()\n{\n    while (first) {\n        curr = first;\n"
      << "        RemoveCurrFromList();\n    }\n}\n\n";
    o << n << "& " << n << "::operator=(const " << n << "& o)\n{\n    if (this == &o)\n        return *this;\n"
      << "    RemoveAll();\n    for (const AsnListElmt* rec = o.first; rec; rec = rec->next)\n"
      << "        AppendCopy(*rec->elmt);\n    curr = nullptr;\n    return *this;\n}\n\n";
    o << "void " << n << "::SetCurrElmt(unsigned long index)\n{\n    curr = first;\n    if (!curr)\n        return;\n"
      << "    const unsigned long steps = index < count - 1ul ? index : count - 1ul;\n"
      << "    for (unsigned long i = 0; i < steps; ++i)\n        curr = curr->next;\n}\n\n";
    o << "unsigned long " << n << "::GetCurrElmtIndex() const\n{\n    unsigned long i = 0;\n"
      << "    for (const AsnListElmt* rec = first; rec; rec = rec->next, ++i)\n"
      << "        if (rec == curr)\n            return i;\n    return count;\n}\n\n";
    o << n << "::AsnListElmt* " << n << "::LinkBefore(AsnListElmt* pos, " << e << "* elmt)\n{\n"
      << "    AsnListElmt* rec = new AsnListElmt;\n    rec->elmt = elmt;\n    rec->next = pos;\n"
      << "    rec->prev = pos ? pos->prev : last;\n"
      << "    if (rec->prev)\n        rec->prev->next = rec;\n    else\n        first = rec;\n"
      << "    if (pos)\n        pos->prev = rec;\n    else\n        last = rec;\n"
      << "    ++count;\n    return rec;\n}\n\n";
    struct Insert {
        const char* name;
        const char* copyName;
        const char* pos;
    };
    const Insert inserts[] = {
        {"Append", "AppendCopy", "nullptr"},
        {"Prepend", "PrependCopy", "first"},
        {"InsertBefore", "InsertBeforeAndCopy", "curr ? curr : first"},
        {"InsertAfter", "InsertAfterAndCopy", "curr ? curr->next : nullptr"},
    };
    for (const Insert& ins : inserts) {
        o << e << "* " << n << "::" << ins.name << "()\n{\n    auto elmt = std::make_unique<" << e << ">();\n"
          << "    curr = LinkBefore(" << ins.pos << ", elmt.get());\n    return elmt.release();\n}\n\n";
        o << n << "& " << n << "::" << ins.copyName << "(const " << e << "& elmt)\n{\n"
          << "    auto copy = std::make_unique<" << e << ">();\n    *copy = elmt;\n"
          << "    LinkBefore(" << ins.pos << ", copy.get());\n    copy.release();\n    return *this;\n}\n\n";
    }
    o << "void " << n << "::RemoveCurrFromList()\n{\n    AsnListElmt* rec = curr;\n    if (!rec)\n        return;\n"
      << "    const bool wasFirst = rec == first;\n    const bool wasLast = rec == last;\n"
      << "    if (rec->prev)\n        rec->prev->next = rec->next;\n    else\n        first = rec->next;\n"
      << "    if (rec->next)\n        rec->next->prev = rec->prev;\n    else\n        last = rec->prev;\n"
      << "    --count;\n"
      << "    curr = wasFirst ? first : wasLast ? last : rec->next;\n"
      << "    delete rec->elmt;\n    delete rec;\n}\n\n";

    o << "AsnType* " << n << "::_getref(const char* membername, bool)\n{\n"
      << "    unsigned long index = 0;\n    char extra = 0;\n"
      << "    if (std::sscanf(membername, \"insert %lu%c\", &index, &extra) == 1) {\n"
      << "        if (index == count)\n            return Append();\n"
      << "        if (index < count) {\n            SetCurrElmt(index);\n            return InsertBefore();\n        "
         "}\n"
      << "        return nullptr;\n    }\n"
      << "    if (std::sscanf(membername, \"%lu%c\", &index, &extra) == 1 && index < count) {\n"
      << "        SetCurrElmt(index);\n        return Curr();\n    }\n    return nullptr;\n}\n\n";

    o << "AsnLen " << n << "::BEncContent(AsnBuf& b)\n{\n    AsnLen totalLen = 0;\n"
      << "    for (AsnListElmt* rec = last; rec; rec = rec->prev) {\n"
      << "        if (!rec->elmt) {\n            b.SetWriteError();\n            continue;\n        }\n"
      << "        AsnLen l = rec->elmt->BEncContent(b);\n        l += BEncLen(b, l);\n"
      << "        l += BEncTag(b, SEQ_TAG_CODE);\n        totalLen += l;\n    }\n    return totalLen;\n}\n\n";
    o << "AsnLen " << n << "::BEnc(AsnBuf& b)\n{\n    AsnLen l = BEncContent(b);\n"
      << "    l += BEncLen(b, l);\n    l += BEncTag(b, SET_TAG_CODE);\n    return l;\n}\n\n";

    o << "void " << n << "::BDecContent(AsnBuf& b, AsnTag, AsnLen elmtLen0, AsnLen& bytesDecoded, ENV_TYPE env)\n{\n"
      << "    // Decoded elements follow those the list already holds; the last is current.\n"
      << "    AsnLen listBytesDecoded = 0;\n    for (;;) {\n"
      << "        if (elmtLen0 != INDEFINITE_LEN && listBytesDecoded >= elmtLen0) {\n"
      << "            bytesDecoded += listBytesDecoded;\n            return;\n        }\n"
      << "        const AsnTag tag1 = BDecTag(b, listBytesDecoded, env);\n"
      << "        if (tag1 == 0) {\n            if (elmtLen0 != INDEFINITE_LEN)\n"
      << "                AsnDecodeFail(\"Unexpected Tag\", " << t.elementCode << ");\n"
      << "            SecondEocOctet(b, listBytesDecoded, bytesDecoded);\n            return;\n        }\n"
      << "        if (tag1 != SEQ_TAG_CODE)\n            AsnDecodeFail(\"Unexpected Tag\", " << t.elementCode << ");\n"
      << "        const AsnLen elmtLen1 = BDecLen(b, listBytesDecoded, env);\n"
      << "        Append()->BDecContent(b, tag1, elmtLen1, listBytesDecoded, env);\n    }\n}\n\n";
    o << "void " << n << "::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)\n{\n"
      << "    const AsnTag tag = BDecTag(b, bytesDecoded, env);\n"
      << "    if (tag != SET_TAG_CODE)\n        AsnDecodeFail(" << Quote(t.name + "::BDec: ERROR - wrong tag") << ", "
      << t.bdecCode << ");\n"
      << "    const AsnLen elmtLen = BDecLen(b, bytesDecoded, env);\n"
      << "    BDecContent(b, tag, elmtLen, bytesDecoded, env);\n}\n\n";

    PduOperations(o, n);

    o << "void " << n << "::Print(std::ostream& os) const\n{\n"
      << "    os << \"{ -- SEQUENCE/SET OF -- \\n\";\n"
      << "    indentLevel = static_cast<uint16_t>(indentLevel + indentStep);\n"
      << "    for (const AsnListElmt* rec = first; rec; rec = rec->next) {\n"
      << "        PrintIndent(os, indentLevel);\n        if (rec->elmt)\n            rec->elmt->Print(os);\n"
      << "        os << (rec->next ? \",\\n\" : \"\\n\");\n    }\n"
      << "    indentLevel = static_cast<uint16_t>(indentLevel - indentStep);\n"
      << "    PrintIndent(os, indentLevel);\n    os << \"}\\n\";\n}\n\n";
}

void EmitAliasOps(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    o << "AsnType* " << n << "::Clone() const\n{\n    return new (std::nothrow) " << n << "(*this);\n}\n\n";
    o << "const AsnTypeDesc* " << n << "::_getdesc() const\n{\n    return &_desc;\n}\n\n";
}

void EmitGetDesc(std::ostream& o, const TypeDef& t)
{
    o << "const AsnTypeDesc* " << t.cppName << "::_getdesc() const\n{\n    return &_desc;\n}\n\n";
}

// Descriptors are constant data, so they exist before any code of the library
// runs and their addresses identify the types.
void EmitDescriptors(std::ostream& o, const Module& mod)
{
    const std::string modDesc = "&" + mod.name + "_moduleDesc";
    for (const auto& tp : mod.types) {
        const TypeDef& t = *tp;
        const std::string& n = t.cppName;
        const std::string head = "(" + modDesc + ", " + Quote(t.name) + ", false, AsnTypeDesc::";
        const std::string create = ", &Create_" + n;
        switch (t.kind) {
        case Kind::Alias:
            o << "constinit const AsnAliasTypeDesc " << n << "::_desc" << head << "ALIAS" << create << ", &"
              << DescOf(t.ref) << ");\n\n";
            break;
        case Kind::Enumerated:
        case Kind::BitString: {
            o << "constinit const AsnNameDesc " << n << "::_nmdescs[] = {\n";
            for (const auto& nn : t.names)
                o << "    {" << Quote(nn.name) << ", " << nn.value << "},\n";
            o << "    {nullptr, -1},\n};\n";
            const bool isEnum = t.kind == Kind::Enumerated;
            o << "constinit const " << (isEnum ? "AsnEnumTypeDesc " : "AsnNamesTypeDesc ") << n << "::_desc" << head
              << (isEnum ? "ENUMERATED" : "BIT_STRING") << create << ", " << n << "::_nmdescs);\n\n";
            break;
        }
        case Kind::Sequence: {
            o << "constinit const AsnSe_MemberDesc " << n << "::_mdescs[] = {\n";
            size_t offset = 0;
            for (const auto& m : t.members) {
                o << "    AsnSe_MemberDesc(" << MemberNamesOf(t) << " + " << offset << ", &" << DescOf(m.type) << ", "
                  << (m.optional ? "true" : "false") << "),\n";
                offset += m.name.size() + 1;
            }
            o << "    AsnSe_MemberDesc(),\n};\n";
            o << "constinit const AsnSe_TypeDesc " << n << "::_desc" << head << "SEQUENCE" << create << ", " << n
              << "::_mdescs);\n\n";
            break;
        }
        case Kind::Choice:
            o << "constinit const AsnChoiceMemberDesc " << n << "::_mdescs[] = {\n";
            for (const auto& m : t.members)
                o << "    AsnChoiceMemberDesc(" << Quote(m.name) << ", &" << DescOf(m.type) << ", " << m.tag->number
                  << "),\n";
            o << "    AsnChoiceMemberDesc(),\n};\n";
            o << "constinit const AsnChoiceTypeDesc " << n << "::_desc" << head << "CHOICE" << create << ", " << n
              << "::_mdescs);\n\n";
            break;
        case Kind::SetOf:
            o << "constinit const AsnListTypeDesc " << n << "::_desc" << head << "SET_OF" << create << ", &"
              << DescOf(t.ref) << ");\n\n";
            break;
        }
    }
    o << "namespace {\n\nconst AsnTypeDesc* const moduleTypes[] = {\n";
    for (const auto& t : mod.types)
        o << "    &" << t->cppName << "::_desc,\n";
    o << "    nullptr,\n};\n\n}  // namespace\n\n";
    o << "constinit const AsnModuleDesc " << mod.name << "_moduleDesc = {" << Quote(mod.name) << ", moduleTypes};\n\n";
}

void EmitDecodeCodes(std::ostream& o, const Schema& schema, const Module& mod)
{
    o << "constinit const AsnDecodeCodeDesc " << mod.name << "_decodeCodes[] = {\n";
    for (const auto& site : schema.sites.at(&mod))
        o << "    {" << site.code << ", " << Quote(site.type->name) << ", " << Quote(site.text) << "},\n";
    o << "    {0, nullptr, nullptr},\n};\n\n";
}

} // namespace

std::string EmitSource(const Schema& schema, const Module& mod)
{
    std::ostringstream o;
    o << "// Generated by asngen from " << mod.file << "; do not edit.\n";
    o << "#include <vogmsg/" << mod.name << ".h>\n";
    for (const Module* dep : schema.sourceDeps.at(&mod))
        o << "#include <vogmsg/" << dep->name << ".h>\n";
    o << "\n#include <cstdint>\n#include <cstdio>\n#include <cstring>\n"
         "#include <memory>\n#include <new>\n#include <ostream>\n\n";
    o << "namespace Vog {\n\nnamespace {\n\n";
    o << "// The second octet of an end-of-contents marker whose first octet was read\n"
         "// where an element could begin. Anything but 0 is only worth a warning.\n"
         "[[maybe_unused]] void SecondEocOctet(AsnBuf& b, AsnLen contentBytes, AsnLen& bytesDecoded)\n{\n"
         "    if (b.GetByte() != 0 || b.ReadError())\n"
         "        AsnDecodeWarning(\"Warning - second octet of EOC not zero\");\n"
         "    bytesDecoded += contentBytes + 1;\n}\n\n";
    o << "// Whether any of the pointers is set: their bits ORed together, without a\n"
         "// branch for each.\n"
         "template <class... T> bool AnyHeld(const T*... p)\n{\n"
         "    return (reinterpret_cast<std::uintptr_t>(p) | ...) != 0;\n}\n\n";
    for (const auto& t : mod.types)
        o << "AsnType* Create_" << t->cppName << "()\n{\n    return new (std::nothrow) " << t->cppName << ";\n}\n\n";
    // Each SEQUENCE's member names, one after the other in one array, so
    // that _getref knows a name of its own descriptor by its address.
    for (const auto& t : mod.types) {
        if (t->kind != Kind::Sequence || t->members.empty())
            continue;
        o << "constexpr char " << MemberNamesOf(*t) << "[] =";
        for (const auto& m : t->members)
            o << " " << Quote(m.name) << " \"\\0\"";
        o << ";\n\n";
    }
    o << "}  // namespace\n\n";
    EmitDescriptors(o, mod);
    EmitDecodeCodes(o, schema, mod);
    for (const auto& tp : mod.types) {
        const TypeDef& t = *tp;
        o << "// " << t.name << "\n\n";
        switch (t.kind) {
        case Kind::Alias: EmitAliasOps(o, t); break;
        case Kind::Enumerated:
        case Kind::BitString: EmitGetDesc(o, t); break;
        case Kind::Sequence: EmitSequence(o, t); break;
        case Kind::Choice: EmitChoice(o, t); break;
        case Kind::SetOf: EmitSetOf(o, t); break;
        }
    }
    o << "}  // namespace Vog\n";
    return o.str();
}

std::string EmitAllModulesSource(const Schema& schema)
{
    std::ostringstream o;
    o << "// Generated by asngen; do not edit.\n#include <vogmsg/vogmodules.h>\n\nnamespace Vog {\n\n";
    o << "constinit const AsnModuleDesc* const allModuleDescs[] = {\n";
    for (const auto& m : schema.modules)
        o << "    &" << m->name << "_moduleDesc,\n";
    o << "    nullptr,\n};\n\n}  // namespace Vog\n";
    return o.str();
}

} // namespace asngen
