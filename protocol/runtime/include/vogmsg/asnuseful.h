// Runtime classes of the ASN.1 types the protocol itself does not use: OBJECT
// IDENTIFIER, NULL, ANY with its tables of installed types, EXTERNAL, and the
// useful string and time types. They follow the rules of the primitive classes.
#pragma once

#include <vogmsg/asnbuf.h>
#include <vogmsg/asndesc.h>
#include <vogmsg/asntype.h>
#include <vogmsg/vogmsg_export.h>

#include <cstdint>
#include <ostream>

class VOGMSG_API AsnOid : public AsnType {
public:
    AsnOid() : octetLen(0), oid(nullptr) {}
    AsnOid(const char* encOid, AsnLen len);
    // From arcs: arcs three to eleven are taken up to the first that is 0 or
    // negative.
    AsnOid(uint32_t a1, uint32_t a2, int32_t a3 = -1, int32_t a4 = -1, int32_t a5 = -1, int32_t a6 = -1,
           int32_t a7 = -1, int32_t a8 = -1, int32_t a9 = -1, int32_t a10 = -1, int32_t a11 = -1);
    AsnOid(const AsnOid& o);
    ~AsnOid() override;

    AsnOid& operator=(const AsnOid& o)
    {
        ReSet(o);
        return *this;
    }

    void Set(const char* encOid, AsnLen len);
    void Set(const AsnOid& o);
    void Set(uint32_t a1, uint32_t a2, int32_t a3 = -1, int32_t a4 = -1, int32_t a5 = -1, int32_t a6 = -1,
             int32_t a7 = -1, int32_t a8 = -1, int32_t a9 = -1, int32_t a10 = -1, int32_t a11 = -1);
    void ReSet(const char* encOid, AsnLen len);
    void ReSet(const AsnOid& o);
    void ReSet(uint32_t a1, uint32_t a2, int32_t a3 = -1, int32_t a4 = -1, int32_t a5 = -1, int32_t a6 = -1,
               int32_t a7 = -1, int32_t a8 = -1, int32_t a9 = -1, int32_t a10 = -1, int32_t a11 = -1);

    AsnLen Len() const { return octetLen; }
    const char* Str() const { return oid; }
    operator char*() { return oid; }
    // The number of subidentifiers plus one (the first carries two arcs).
    unsigned NumArcs() const;

    bool OidEquiv(const AsnOid& o) const;
    bool operator==(const AsnOid& o) const { return OidEquiv(o); }
    bool operator!=(const AsnOid& o) const { return !OidEquiv(o); }

    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnTypeDesc _desc;

protected:
    void Clear();
    void SetArcs(uint32_t a1, uint32_t a2, const int32_t* more, int nmore);

    AsnLen octetLen;
    char* oid;
};

class VOGMSG_API AsnNull : public AsnType {
public:
    constexpr AsnNull() = default;
    constexpr AsnNull(const AsnNull&) = default;
    AsnNull& operator=(const AsnNull&) { return *this; }

    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf&) { return 0; }
    void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnTypeDesc _desc;
};

// One type installed for ANY values: found by integer or object identifier.
struct VOGMSG_API AnyInfo {
    int32_t anyId = 0;
    AsnOid oid;
    AsnInt intId;
    AsnType* typeToClone = nullptr; // the prototype, not owned
};

// One entry of an ANY table: a leaf with the rest of its key, or an interior
// entry leading to the next level (256 slot pointers).
struct HashSlot {
    int32_t leafEntry;
    uint32_t hash;
    AnyInfo* value;
    HashSlot** table;
};

// An ANY value: the contained value decides identifier and content. A value
// that BDec made is owned and released with the ANY; one that the caller
// placed in `value` stays the caller's.
class VOGMSG_API AsnAny : public AsnType {
public:
    AnyInfo* ai = nullptr;
    AsnType* value = nullptr;

    // Top-level tables of 256 slot pointers, made at the first installation.
    static HashSlot** intHashTbl;
    static HashSlot** oidHashTbl;

    AsnAny() = default;
    AsnAny(const AsnAny& o);
    AsnAny& operator=(const AsnAny& o);
    ~AsnAny() override;

    // The installed anyId, or -1 when no type is set.
    int GetId() const { return ai ? ai->anyId : -1; }
    void SetTypeByInt(const AsnInt& id);
    void SetTypeByOid(const AsnOid& id);

    // 1 when installed (or already present), 0 when memory ran out.
    static int InstallAnyByInt(const AsnInt& intId, int anyId, AsnType* type);
    static int InstallAnyByOid(const AsnOid& oid, int anyId, AsnType* type);

    AsnType* Clone() const override;
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

private:
    AsnType* owned_ = nullptr;
};

// The useful string and time types: octet strings with a universal tag of
// their own. Each accepts the primitive and the constructed form of its tag.
#define VOGMSG_USEFUL_STRING(Name)                                                                                     \
    class VOGMSG_API Name : public AsnOcts {                                                                           \
    public:                                                                                                            \
        Name() = default;                                                                                              \
        Name(const char* str) : AsnOcts(str) {}                                                                        \
        Name(const char* str, AsnLen len) : AsnOcts(str, len) {}                                                       \
        Name(const AsnOcts& o) : AsnOcts(o) {}                                                                         \
        Name(const Name& o) : AsnOcts(o) {}                                                                            \
        Name& operator=(const Name& o)                                                                                 \
        {                                                                                                              \
            ReSet(o);                                                                                                  \
            return *this;                                                                                              \
        }                                                                                                              \
        Name& operator=(const char* str)                                                                               \
        {                                                                                                              \
            ReSet(str);                                                                                                \
            return *this;                                                                                              \
        }                                                                                                              \
        AsnType* Clone() const override;                                                                               \
        AsnLen BEnc(AsnBuf& b) override;                                                                               \
        void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;                                             \
    };

VOGMSG_USEFUL_STRING(ObjectDescriptor)
VOGMSG_USEFUL_STRING(NumericString)
VOGMSG_USEFUL_STRING(PrintableString)
VOGMSG_USEFUL_STRING(TeletexString)
VOGMSG_USEFUL_STRING(T61String)
VOGMSG_USEFUL_STRING(VideotexString)
VOGMSG_USEFUL_STRING(IA5String)
VOGMSG_USEFUL_STRING(GraphicString)
VOGMSG_USEFUL_STRING(VisibleString)
VOGMSG_USEFUL_STRING(ISO646String)
VOGMSG_USEFUL_STRING(GeneralString)
VOGMSG_USEFUL_STRING(UTCTime)
VOGMSG_USEFUL_STRING(GeneralizedTime)

#undef VOGMSG_USEFUL_STRING

// The encoding of an EXTERNAL: [0] EXPLICIT around an OCTET STRING, [1] octet
// aligned octets, or [2] a bit string. It owns the value of its alternative.
class VOGMSG_API EXTERNALChoice : public AsnType {
public:
    enum ChoiceIdEnum : int32_t {
        single_ASN1_typeCid = 0,
        octet_alignedCid = 1,
        arbitraryCid = 2,
    };

    int32_t choiceId;
    union {
        AsnOcts* single_ASN1_type;
        AsnOcts* octet_aligned;
        AsnBits* arbitrary;
    };

    EXTERNALChoice() { ConstructHelper(); }
    EXTERNALChoice(const EXTERNALChoice& o);
    ~EXTERNALChoice() override;
    EXTERNALChoice& operator=(const EXTERNALChoice& o);

    void ConstructHelper();
    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;
    AsnType* _getref(const char* membername, bool create = false) override;

private:
    void Release();
    AsnType* held() const;
};

// EXTERNAL (identifier 28): three optional references, then the encoding.
// Members are held by owned pointer, null when absent.
class VOGMSG_API EXTERNAL : public AsnType {
public:
    AsnOid* direct_reference;
    AsnInt* indirect_reference;
    ObjectDescriptor* data_value_descriptor;
    EXTERNALChoice* encoding;

    EXTERNAL() { ConstructHelper(); }
    EXTERNAL(const EXTERNAL& o);
    ~EXTERNAL() override;
    EXTERNAL& operator=(const EXTERNAL& o);
    // Merges: members absent in o leave this value's unchanged.
    EXTERNAL& operator|=(const EXTERNAL& o);

    void ConstructHelper();
    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;
    AsnType* _getref(const char* membername, bool create = false) override;
};
