// Run-time type descriptors: the kind words, alias resolution and the lookup
// of CHOICE alternatives by name and by id.
#include <vogmsg/asndesc.h>

#include <cstring>
#include <iostream>

const char* const AsnTypeDesc::typenames[16] = {
    "(void)",       "(alias)",           "INTEGER", "REAL",     "NULL",   "BOOLEAN",     "ENUMERATED", "BIT STRING",
    "OCTET STRING", "OBJECT IDENTIFIER", "SET",     "SEQUENCE", "SET OF", "SEQUENCE OF", "CHOICE",     "ANY",
};

const AsnModuleDesc* AsnTypeDesc::getmodule() const { return module; }

const char* AsnTypeDesc::getname() const { return name; }

bool AsnTypeDesc::ispdu() const { return pdu; }

AsnTypeDesc::Type AsnTypeDesc::gettype() const { return type; }

// The provider walks descriptors generically, so asking a kind without names
// is reported and answered with null instead of ending the process.
const AsnNameDesc* AsnTypeDesc::getnames() const
{
    const int kind = static_cast<int>(type);
    const char* word = kind >= 0 && kind < 16 ? typenames[kind] : "(unknown)";
    std::cerr << word << "::getnames() called" << std::endl;
    return nullptr;
}

const AsnNameDesc* AsnNamesTypeDesc::getnames() const { return names; }

AsnTypeDesc::Type AsnAliasTypeDesc::gettype() const { return alias->gettype(); }

const AsnNameDesc* AsnAliasTypeDesc::getnames() const { return alias->getnames(); }

int AsnChoiceTypeDesc::choicebyname(const char* wanted) const
{
    for (const AsnChoiceMemberDesc* m = members; m && m->name; ++m)
        if (std::strcmp(m->name, wanted) == 0)
            return m->choiceId;
    return -1;
}

const char* AsnChoiceTypeDesc::choicebyvalue(int choiceId) const
{
    for (const AsnChoiceMemberDesc* m = members; m && m->name; ++m)
        if (m->choiceId == choiceId)
            return m->name;
    return nullptr;
}
