// Run-time type descriptors: one constant object per protocol type telling its
// name, module, kind, how to make a fresh value and, by kind, its named values,
// members, element type or the type it is defined as. Other libraries read the
// fields directly, so their order is part of the interface, and a descriptor's
// address identifies its type across the process.
#pragma once

#include <vogmsg/vogmsg_export.h>

#include <cstdint>

class AsnType;
struct AsnModuleDesc;
struct AsnNameDesc;
struct AsnSe_MemberDesc;
struct AsnChoiceMemberDesc;

// Descriptors carry no virtual destructor: they are constant data that is
// never deleted through a base pointer.
class VOGMSG_API AsnTypeDesc {
public:
    // The kind; an index into typenames.
    enum Type : int32_t {
        VOID_TYPE = 0,
        ALIAS = 1,
        INTEGER = 2,
        REAL = 3,
        NULL_TYPE = 4,
        BOOLEAN = 5,
        ENUMERATED = 6,
        BIT_STRING = 7,
        OCTET_STRING = 8,
        OBJECT_IDENTIFIER = 9,
        SET = 10,
        SEQUENCE = 11,
        SET_OF = 12,
        SEQUENCE_OF = 13,
        CHOICE = 14,
        ANY = 15,
    };

    const AsnModuleDesc* module;
    const char* name;
    bool pdu;
    Type type;
    AsnType* (*create)();

    static const char* const typenames[16];

    constexpr AsnTypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type, AsnType* (*create)())
        : module(module), name(name), pdu(pdu), type(type), create(create)
    {
    }
    constexpr AsnTypeDesc(const AsnTypeDesc&) = default;

    virtual const AsnModuleDesc* getmodule() const;
    virtual const char* getname() const;
    virtual bool ispdu() const;
    // The kind reached through every alias.
    virtual Type gettype() const;
    // The named numbers or bits. A kind without names writes
    // "<kind>::getnames() called" to std::cerr and gives nullptr.
    virtual const AsnNameDesc* getnames() const;
};

class VOGMSG_API AsnNamesTypeDesc : public AsnTypeDesc {
public:
    const AsnNameDesc* names;

    constexpr AsnNamesTypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type, AsnType* (*create)(),
                               const AsnNameDesc* names)
        : AsnTypeDesc(module, name, pdu, type, create), names(names)
    {
    }
    constexpr AsnNamesTypeDesc(const AsnNamesTypeDesc&) = default;

    const AsnNameDesc* getnames() const override;
};

class VOGMSG_API AsnEnumTypeDesc : public AsnNamesTypeDesc {
public:
    constexpr AsnEnumTypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type, AsnType* (*create)(),
                              const AsnNameDesc* names)
        : AsnNamesTypeDesc(module, name, pdu, type, create, names)
    {
    }
    constexpr AsnEnumTypeDesc(const AsnEnumTypeDesc&) = default;
};

class VOGMSG_API AsnMembersTypeDesc : public AsnTypeDesc {
public:
    constexpr AsnMembersTypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type,
                                 AsnType* (*create)())
        : AsnTypeDesc(module, name, pdu, type, create)
    {
    }
    constexpr AsnMembersTypeDesc(const AsnMembersTypeDesc&) = default;
};

class VOGMSG_API AsnSe_TypeDesc : public AsnMembersTypeDesc {
public:
    const AsnSe_MemberDesc* members;

    constexpr AsnSe_TypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type, AsnType* (*create)(),
                             const AsnSe_MemberDesc* members)
        : AsnMembersTypeDesc(module, name, pdu, type, create), members(members)
    {
    }
    constexpr AsnSe_TypeDesc(const AsnSe_TypeDesc&) = default;
};

class VOGMSG_API AsnChoiceTypeDesc : public AsnMembersTypeDesc {
public:
    const AsnChoiceMemberDesc* members;

    constexpr AsnChoiceTypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type,
                                AsnType* (*create)(), const AsnChoiceMemberDesc* members)
        : AsnMembersTypeDesc(module, name, pdu, type, create), members(members)
    {
    }
    constexpr AsnChoiceTypeDesc(const AsnChoiceTypeDesc&) = default;

    // The choiceId of the first alternative named exactly so, or -1.
    int choicebyname(const char* name) const;
    // The name of the first alternative with that choiceId, or nullptr.
    const char* choicebyvalue(int choiceId) const;
};

class VOGMSG_API AsnListTypeDesc : public AsnTypeDesc {
public:
    const AsnTypeDesc* base;

    constexpr AsnListTypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type, AsnType* (*create)(),
                              const AsnTypeDesc* base)
        : AsnTypeDesc(module, name, pdu, type, create), base(base)
    {
    }
    constexpr AsnListTypeDesc(const AsnListTypeDesc&) = default;
};

class VOGMSG_API AsnAliasTypeDesc : public AsnTypeDesc {
public:
    const AsnTypeDesc* alias;

    constexpr AsnAliasTypeDesc(const AsnModuleDesc* module, const char* name, bool pdu, Type type, AsnType* (*create)(),
                               const AsnTypeDesc* alias)
        : AsnTypeDesc(module, name, pdu, type, create), alias(alias)
    {
    }
    constexpr AsnAliasTypeDesc(const AsnAliasTypeDesc&) = default;

    Type gettype() const override;
    const AsnNameDesc* getnames() const override;
};

// A named number or named bit; arrays end with {nullptr, -1}.
struct AsnNameDesc {
    const char* name;
    int32_t value;
};

// Member arrays end with a default-constructed entry (null name and desc).
struct AsnMemberDesc {
    const char* name;
    const AsnTypeDesc* desc;

    constexpr AsnMemberDesc() : name(nullptr), desc(nullptr) {}
    constexpr AsnMemberDesc(const char* name, const AsnTypeDesc* desc) : name(name), desc(desc) {}
};

struct AsnSe_MemberDesc : AsnMemberDesc {
    bool optional = false;

    constexpr AsnSe_MemberDesc() = default;
    constexpr AsnSe_MemberDesc(const char* name, const AsnTypeDesc* desc, bool optional)
        : AsnMemberDesc(name, desc), optional(optional)
    {
    }
};

struct AsnChoiceMemberDesc : AsnMemberDesc {
    int32_t choiceId = 0;

    constexpr AsnChoiceMemberDesc() = default;
    constexpr AsnChoiceMemberDesc(const char* name, const AsnTypeDesc* desc, int32_t choiceId)
        : AsnMemberDesc(name, desc), choiceId(choiceId)
    {
    }
};

// A module: its name and its type descriptors in schema order, ending with nullptr.
struct AsnModuleDesc {
    const char* name;
    const AsnTypeDesc* const* types;
};

// One entry of a module's table of decode codes; tables end with
// {0, nullptr, nullptr}. type names the type whose site raises the code.
struct AsnDecodeCodeDesc {
    int code;
    const char* type;
    const char* text;
};
