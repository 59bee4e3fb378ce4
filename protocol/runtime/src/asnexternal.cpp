// EXTERNAL and its encoding choice, held by owned pointers like the
// generated SEQUENCE and CHOICE classes.
#include <vogmsg/asnuseful.h>

#include "asnfail.h"
#include "asnprim.h"

#include <cstring>
#include <ostream>

namespace {

// Tags keep the identifier octet in the top eight bits, as BDecTagAnyForm builds them. 0xA0 is
// context class 0x80 plus constructed 0x20 plus number 0. The two string alternatives also have a
// primitive form without the 0x20 bit.
constexpr AsnTag EXTERNAL_SINGLE_TAG = 0xA0000000;
constexpr AsnTag EXTERNAL_OCTETS_TAG = 0x81000000;
constexpr AsnTag EXTERNAL_OCTETS_CONS_TAG = 0xA1000000;
constexpr AsnTag EXTERNAL_BITS_TAG = 0x82000000;
constexpr AsnTag EXTERNAL_BITS_CONS_TAG = 0xA2000000;

// Indexed by choiceId in Print and searched by position in _getref, so the order must follow the
// Cid values.
const char* const choiceNames[3] = {"single-ASN1-type", "octet-aligned", "arbitrary"};

// Replaces an owned member with a copy of another's, or with nothing.
template <class T> void CopyMember(T*& mine, const T* theirs)
{
    // Copied before the old member is deleted, so a failed allocation leaves mine as it was.
    T* copy = theirs ? new T(*theirs) : nullptr;
    delete mine;
    mine = copy;
}

template <class T> void PrintMember(std::ostream& os, const char* name, const T* member, bool last)
{
    PrintIndent(os, indentLevel);
    os << name << ' ';
    if (member)
        member->Print(os);
    else
        os << "-- void --";
    os << (last ? "\n" : ",\n");
}

} // namespace

// Puts the choice into an empty state that Release can handle. The class treats its three pointers
// as one storage: clearing single_ASN1_type clears whichever alternative was held.
void EXTERNALChoice::ConstructHelper()
{
    choiceId = single_ASN1_typeCid;
    single_ASN1_type = nullptr;
}

EXTERNALChoice::EXTERNALChoice(const EXTERNALChoice& o) : AsnType()
{
    // The assignment releases the current value first, so the pointer must be null by then or
    // garbage would be deleted.
    ConstructHelper();
    *this = o;
}

EXTERNALChoice::~EXTERNALChoice() { Release(); }

AsnType* EXTERNALChoice::held() const
{
    switch (choiceId) {
    case single_ASN1_typeCid: return single_ASN1_type;
    case octet_alignedCid: return octet_aligned;
    case arbitraryCid: return arbitrary;
    default: return nullptr;
    }
}

void EXTERNALChoice::Release()
{
    switch (choiceId) {
    case single_ASN1_typeCid: delete single_ASN1_type; break;
    case octet_alignedCid: delete octet_aligned; break;
    case arbitraryCid: delete arbitrary; break;
    default: break;
    }
    // Clearing the pointer makes a second Release, or the destructor after a failed decode, a
    // harmless delete of null. choiceId keeps its old value.
    single_ASN1_type = nullptr;
}

EXTERNALChoice& EXTERNALChoice::operator=(const EXTERNALChoice& o)
{
    if (&o == this)
        return *this;
    // The clone is made while this object still holds its old value. If it cannot be made,
    // bad_alloc leaves the target unchanged.
    AsnType* copy = o.held() ? o.held()->Clone() : nullptr;
    if (o.held() && !copy)
        throw std::bad_alloc();
    Release();
    choiceId = o.choiceId;
    // The first two alternatives are both AsnOcts, so one assignment serves them.
    if (choiceId == arbitraryCid)
        arbitrary = static_cast<AsnBits*>(copy);
    else
        single_ASN1_type = static_cast<AsnOcts*>(copy);
    return *this;
}

AsnType* EXTERNALChoice::Clone() const { return CloneOf(*this); }

AsnLen EXTERNALChoice::BEncContent(AsnBuf& b)
{
    AsnType* value = held();
    if (!value) {
        // A choice on an alternative without a value has no encoding.
        if (choiceId >= single_ASN1_typeCid && choiceId <= arbitraryCid)
            b.SetWriteError();
        return 0;
    }
    AsnLen l;
    switch (choiceId) {
    case single_ASN1_typeCid:
        // The wrapper tag goes around a complete OCTET STRING, so BEnc is used here and
        // BEncContent in the other cases, where the context tag replaces the string's own. Three
        // octets of data take 7 octets this way (A0 05 04 03 and the data) but 5 as octet-aligned
        // (81 03 and the data).
        l = single_ASN1_type->BEnc(b);
        l += BEncLen(b, l);
        l += BEncTag(b, EXTERNAL_SINGLE_TAG);
        return l;
    case octet_alignedCid:
        l = octet_aligned->BEncContent(b);
        l += BEncLen(b, l);
        l += BEncTag(b, EXTERNAL_OCTETS_TAG);
        return l;
    default:
        l = arbitrary->BEncContent(b);
        l += BEncLen(b, l);
        l += BEncTag(b, EXTERNAL_BITS_TAG);
        return l;
    }
}

void EXTERNALChoice::BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
{
    // The caller has already read tag and elmtLen. The old value goes first, so an unknown tag
    // leaves the choice without a value.
    Release();
    if (tag == EXTERNAL_SINGLE_TAG) {
        choiceId = single_ASN1_typeCid;
        // Stored in the member before decoding, so the destructor frees it if a later step throws.
        single_ASN1_type = new AsnOcts;
        const AsnTag inner = BDecTag(b, bytesDecoded, env);
        if (inner != OCTETSTRING_TAG_CODE && inner != OCTETSTRING_CONS_TAG_CODE)
            AsnRuntimeFail(37);
        const AsnLen innerLen = BDecLen(b, bytesDecoded, env);
        single_ASN1_type->BDecContent(b, inner, innerLen, bytesDecoded, env);
        // An indefinite-length wrapper has its own end marker after the inner string, and it is
        // consumed here.
        if (elmtLen == INDEFINITE_LEN)
            BDecEoc(b, bytesDecoded, env);
    } else if (tag == EXTERNAL_OCTETS_TAG || tag == EXTERNAL_OCTETS_CONS_TAG) {
        // Both forms of the implicitly tagged string are taken, so that what
        // the encoder writes (the primitive form) decodes again.
        choiceId = octet_alignedCid;
        octet_aligned = new AsnOcts;
        octet_aligned->BDecContent(b, tag, elmtLen, bytesDecoded, env);
    } else if (tag == EXTERNAL_BITS_TAG || tag == EXTERNAL_BITS_CONS_TAG) {
        choiceId = arbitraryCid;
        arbitrary = new AsnBits;
        arbitrary->BDecContent(b, tag, elmtLen, bytesDecoded, env);
    } else {
        AsnRuntimeFail(36);
    }
}

// A CHOICE has no tag of its own; the alternative's tag, written by BEncContent, is the outermost
// one.
AsnLen EXTERNALChoice::BEnc(AsnBuf& b) { return BEncContent(b); }

void EXTERNALChoice::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    const AsnTag tag = BDecTag(b, bytesDecoded, env);
    const AsnLen len = BDecLen(b, bytesDecoded, env);
    BDecContent(b, tag, len, bytesDecoded, env);
}

int EXTERNALChoice::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int EXTERNALChoice::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void EXTERNALChoice::Print(std::ostream& os) const
{
    const AsnType* value = held();
    if (!value) {
        os << "-- void3 --\n";
        return;
    }
    os << choiceNames[choiceId] << ' ';
    value->Print(os);
}

const AsnTypeDesc* EXTERNALChoice::_getdesc() const { return &AsnType::_desc; }

AsnType* EXTERNALChoice::_getref(const char* membername, bool create)
{
    int id = -1;
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(membername, choiceNames[i]) == 0)
            id = i;
    if (id < 0)
        return nullptr;
    if (id == choiceId)
        return held();
    if (!create)
        return nullptr;
    // Switching to another alternative deletes the held value, so a pointer obtained earlier from
    // _getref is no longer valid. Without create the choice is left alone and null comes back.
    Release();
    choiceId = id;
    if (id == arbitraryCid)
        arbitrary = new (std::nothrow) AsnBits;
    else
        single_ASN1_type = new (std::nothrow) AsnOcts;
    return held();
}

void EXTERNAL::ConstructHelper()
{
    // CopyMember and the destructor delete these pointers, so they must start as null.
    direct_reference = nullptr;
    indirect_reference = nullptr;
    data_value_descriptor = nullptr;
    encoding = nullptr;
}

EXTERNAL::EXTERNAL(const EXTERNAL& o) : AsnType()
{
    ConstructHelper();
    *this = o;
}

EXTERNAL::~EXTERNAL()
{
    delete direct_reference;
    delete indirect_reference;
    delete data_value_descriptor;
    delete encoding;
}

EXTERNAL& EXTERNAL::operator=(const EXTERNAL& o)
{
    if (&o == this)
        return *this;
    CopyMember(direct_reference, o.direct_reference);
    CopyMember(indirect_reference, o.indirect_reference);
    CopyMember(data_value_descriptor, o.data_value_descriptor);
    CopyMember(encoding, o.encoding);
    return *this;
}

EXTERNAL& EXTERNAL::operator|=(const EXTERNAL& o)
{
    if (&o == this)
        return *this;
    // Merges instead of replacing: a member that o lacks keeps its present value here, whereas
    // operator= would remove it.
    if (o.direct_reference)
        CopyMember(direct_reference, o.direct_reference);
    if (o.indirect_reference)
        CopyMember(indirect_reference, o.indirect_reference);
    if (o.data_value_descriptor)
        CopyMember(data_value_descriptor, o.data_value_descriptor);
    if (o.encoding)
        CopyMember(encoding, o.encoding);
    return *this;
}

AsnType* EXTERNAL::Clone() const { return CloneOf(*this); }

AsnLen EXTERNAL::BEncContent(AsnBuf& b)
{
    // Members are written last to first because the buffer fills backwards, so direct_reference
    // ends up in front. The encoding is mandatory, and its absence marks the buffer as failed.
    AsnLen l = 0;
    if (encoding)
        l += encoding->BEncContent(b);
    else
        b.SetWriteError();
    if (data_value_descriptor)
        l += data_value_descriptor->BEnc(b);
    if (indirect_reference)
        l += indirect_reference->BEnc(b);
    if (direct_reference)
        l += direct_reference->BEnc(b);
    return l;
}

void EXTERNAL::BDecContent(AsnBuf& b, AsnTag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
{
    // Counts the octets of this content alone, so that the total can be compared with elmtLen at
    // the end.
    AsnLen own = 0;
    AsnTag tag = BDecTag(b, own, env);
    // Each optional member is recognised by the tag already read. If it is present, it is decoded
    // and the next tag fetched; if not, the same tag falls through to the next test. This fixes
    // the member order.
    if (tag == OID_TAG_CODE) {
        delete direct_reference;
        direct_reference = new AsnOid;
        const AsnLen len = BDecLen(b, own, env);
        direct_reference->BDecContent(b, tag, len, own, env);
        tag = BDecTag(b, own, env);
    }
    if (tag == INTEGER_TAG_CODE) {
        delete indirect_reference;
        indirect_reference = new AsnInt;
        const AsnLen len = BDecLen(b, own, env);
        indirect_reference->BDecContent(b, tag, len, own, env);
        tag = BDecTag(b, own, env);
    }
    if (tag == OD_TAG_CODE || tag == OD_CONS_TAG_CODE) {
        delete data_value_descriptor;
        data_value_descriptor = new ObjectDescriptor;
        const AsnLen len = BDecLen(b, own, env);
        data_value_descriptor->BDecContent(b, tag, len, own, env);
        tag = BDecTag(b, own, env);
    }
    // By now the tag must belong to the mandatory encoding. Checking it here reports a missing
    // element (35) before the choice is created.
    if (tag != EXTERNAL_SINGLE_TAG && tag != EXTERNAL_OCTETS_TAG && tag != EXTERNAL_OCTETS_CONS_TAG &&
        tag != EXTERNAL_BITS_TAG && tag != EXTERNAL_BITS_CONS_TAG)
        AsnRuntimeFail(35);
    delete encoding;
    encoding = new EXTERNALChoice;
    const AsnLen len = BDecLen(b, own, env);
    encoding->BDecContent(b, tag, len, own, env);
    // Indefinite content must end with its marker; definite content must match exactly. For 02 01
    // 05 81 01 FF, own reaches 3 after the integer, 4 with the next tag and 6 at the end, so
    // elmtLen must be 6.
    if (elmtLen == INDEFINITE_LEN)
        BDecEoc(b, own, env);
    else if (own != elmtLen)
        AsnRuntimeFail(34);
    bytesDecoded += own;
}

AsnLen EXTERNAL::BEnc(AsnBuf& b)
{
    AsnLen l = BEncContent(b);
    l += BEncLen(b, l);
    l += BEncTag(b, EXTERNAL_TAG_CODE);
    return l;
}

void EXTERNAL::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    if (BDecTag(b, bytesDecoded, env) != EXTERNAL_TAG_CODE)
        AsnRuntimeFail(33);
    const AsnLen len = BDecLen(b, bytesDecoded, env);
    BDecContent(b, EXTERNAL_TAG_CODE, len, bytesDecoded, env);
}

int EXTERNAL::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int EXTERNAL::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void EXTERNAL::Print(std::ostream& os) const
{
    os << "{ -- SEQUENCE --\n";
    // indentLevel is shared by nested Print calls, so the step added here is taken off again
    // before the closing brace. The cast is needed because the sum is computed as int.
    indentLevel = static_cast<uint16_t>(indentLevel + indentStep);
    PrintMember(os, "direct-reference", direct_reference, false);
    PrintMember(os, "indirect-reference", indirect_reference, false);
    PrintMember(os, "data-value-descriptor", data_value_descriptor, false);
    PrintMember(os, "encoding", encoding, true);
    indentLevel = static_cast<uint16_t>(indentLevel - indentStep);
    PrintIndent(os, indentLevel);
    os << '}';
}

const AsnTypeDesc* EXTERNAL::_getdesc() const { return &AsnType::_desc; }

AsnType* EXTERNAL::_getref(const char* membername, bool create)
{
    // Takes the member pointer by reference, so an object created here is stored in the EXTERNAL,
    // which then owns it. An absent member gives null unless create is set.
    auto reach = [create](auto*& member) -> AsnType* {
        using T = std::remove_reference_t<decltype(*member)>;
        if (!member && create)
            member = new (std::nothrow) T;
        return member;
    };
    if (std::strcmp(membername, "direct-reference") == 0)
        return reach(direct_reference);
    if (std::strcmp(membername, "indirect-reference") == 0)
        return reach(indirect_reference);
    if (std::strcmp(membername, "data-value-descriptor") == 0)
        return reach(data_value_descriptor);
    if (std::strcmp(membername, "encoding") == 0)
        return reach(encoding);
    return nullptr;
}
