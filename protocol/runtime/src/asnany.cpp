// ANY: a value whose type is found at run time in one of two tables of
// installed types, keyed by an integer or by an object identifier.
#include <vogmsg/asnuseful.h>

#include "asnfail.h"

#include <new>
#include <ostream>

// Finds the type for an ANY through two hash tries, one for integer ids and one for object
// identifiers. Installing an id files an AnyInfo under a 32-bit key; SetTypeByInt or SetTypeByOid
// looks the key up and leaves the result in ai. One of these must have found an entry before BDec
// runs, because BDec clones the entry's typeToClone and decodes into the clone. Encoding and
// printing go straight to value and do not need ai.
HashSlot** AsnAny::intHashTbl = nullptr;
HashSlot** AsnAny::oidHashTbl = nullptr;

namespace {

constexpr int TABLE_SLOTS = 256;

uint32_t AnyHashKey(const char* octets, unsigned len)
{
    // Unsigned arithmetic wraps at 32 bits by design. Each octet is taken as signed, so 0xFF adds
    // -1, and the key is the same whether or not plain char is signed.
    uint32_t h = 0;
    for (unsigned i = 0; i < len; ++i)
        h = h * 65587u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(octets[i])));
    return h;
}

uint32_t IntKey(const AsnInt& id)
{
    const uint32_t v = static_cast<uint32_t>(static_cast<int>(id));
    // Low octet first by shifting, so the key does not depend on host byte order. Id 1 gives
    // 0x1E7D062B and lands in root slot 0x2B.
    const char octets[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                            static_cast<char>(v >> 24)};
    return AnyHashKey(octets, 4);
}

uint32_t OidKey(const AsnOid& id) { return AnyHashKey(id.Str(), id.Len()); }

HashSlot** NewAnyHashTable()
{
    HashSlot** table = new (std::nothrow) HashSlot*[TABLE_SLOTS];
    if (table)
        for (int i = 0; i < TABLE_SLOTS; ++i)
            table[i] = nullptr;
    return table;
}

// Places info under key; an entry already there under the same key wins.
// false only when memory ran out.
bool AnyHashInsert(HashSlot** table, uint32_t key, AnyInfo* info, bool& inserted)
{
    HashSlot*& slot = table[key & 0xFF];
    if (!slot) {
        slot = new (std::nothrow) HashSlot{1, key, info, nullptr};
        inserted = slot != nullptr;
        return inserted;
    }
    if (slot->leafEntry) {
        if (slot->hash == key) {
            inserted = false;
            return true;
        }
        // Two different keys share this slot, so the leaf becomes a subtable indexed by the next
        // eight bits. Keys 0x0102 and 0x0202 meet in slot 2 and move down as 1 and 2. The old
        // entry is moved first and the slot changed only afterwards, so running out of memory here
        // leaves the old leaf intact.
        HashSlot** level = NewAnyHashTable();
        if (!level)
            return false;
        bool movedIn = false;
        if (!AnyHashInsert(level, slot->hash >> 8, slot->value, movedIn)) {
            delete[] level;
            return false;
        }
        slot->leafEntry = 0;
        slot->value = nullptr;
        slot->table = level;
        return AnyHashInsert(level, key >> 8, info, inserted);
    }
    return AnyHashInsert(slot->table, key >> 8, info, inserted);
}

AnyInfo* AnyHashLookup(HashSlot** table, uint32_t key)
{
    while (table) {
        const HashSlot* slot = table[key & 0xFF];
        if (!slot)
            return nullptr;
        // A leaf below the root holds only the key bits not yet used on the path, so it is
        // compared with the shifted key.
        if (slot->leafEntry)
            return slot->hash == key ? slot->value : nullptr;
        table = slot->table;
        key >>= 8;
    }
    return nullptr;
}

int Install(HashSlot**& table, uint32_t key, AnyInfo* info)
{
    // Takes ownership of info on every path. A key that is already present still returns 1, but
    // the new info is deleted and the first one stays.
    if (!info)
        return 0;
    if (!table)
        table = NewAnyHashTable();
    bool inserted = false;
    if (!table || !AnyHashInsert(table, key, info, inserted)) {
        delete info;
        return 0;
    }
    if (!inserted)
        delete info;
    return 1;
}

void FreeTable(HashSlot** table)
{
    if (!table)
        return;
    for (int i = 0; i < TABLE_SLOTS; ++i) {
        HashSlot* slot = table[i];
        if (!slot)
            continue;
        if (slot->leafEntry)
            delete slot->value;
        else
            FreeTable(slot->table);
        delete slot;
    }
    delete[] table;
}

// The tables live until the library unloads.
struct TablesAtUnload {
    ~TablesAtUnload()
    {
        FreeTable(AsnAny::intHashTbl);
        FreeTable(AsnAny::oidHashTbl);
        AsnAny::intHashTbl = AsnAny::oidHashTbl = nullptr;
    }
} tablesAtUnload;

} // namespace

AsnAny::AsnAny(const AsnAny& o) : AsnType(), ai(o.ai), value(o.value)
{
    // A value this ANY made for itself is its own; a copy gets its own too.
    if (o.owned_ && o.value == o.owned_)
        value = owned_ = o.owned_->Clone();
}

AsnAny& AsnAny::operator=(const AsnAny& o)
{
    if (&o == this)
        return *this;
    AsnType* copy = (o.owned_ && o.value == o.owned_) ? o.owned_->Clone() : nullptr;
    delete owned_;
    owned_ = copy;
    ai = o.ai;
    value = copy ? copy : o.value;
    return *this;
}

AsnAny::~AsnAny() { delete owned_; }

// An id that is not installed sets ai to null, which a later BDec reports as -81.
void AsnAny::SetTypeByInt(const AsnInt& id) { ai = AnyHashLookup(intHashTbl, IntKey(id)); }

void AsnAny::SetTypeByOid(const AsnOid& id) { ai = AnyHashLookup(oidHashTbl, OidKey(id)); }

int AsnAny::InstallAnyByInt(const AsnInt& intId, int anyId, AsnType* type)
{
    AnyInfo* info = new (std::nothrow) AnyInfo;
    if (info) {
        info->anyId = anyId;
        info->intId = intId;
        info->typeToClone = type;
    }
    return Install(intHashTbl, IntKey(intId), info);
}

int AsnAny::InstallAnyByOid(const AsnOid& oid, int anyId, AsnType* type)
{
    AnyInfo* info = new (std::nothrow) AnyInfo;
    if (info) {
        info->anyId = anyId;
        info->oid = oid;
        info->typeToClone = type;
    }
    return Install(oidHashTbl, OidKey(oid), info);
}

AsnType* AsnAny::Clone() const { return new (std::nothrow) AsnAny(*this); }

AsnLen AsnAny::BEnc(AsnBuf& b)
{
    if (!value) {
        b.SetWriteError();
        return 0;
    }
    return value->BEnc(b);
}

void AsnAny::BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    if (!ai)
        AsnRuntimeFail(-81);
    AsnType* fresh = ai->typeToClone ? ai->typeToClone->Clone() : nullptr;
    if (!fresh)
        AsnRuntimeFail(-82);
    // The previous value is dropped only once the clone exists. The clone goes into owned_ before
    // decoding, so the destructor frees it if BDec throws.
    delete owned_;
    value = owned_ = fresh;
    value->BDec(b, bytesDecoded, env);
}

int AsnAny::BEncPdu(AsnBuf& b, AsnLen& bytesEncoded) { return AsnEncodePdu(*this, b, bytesEncoded); }

int AsnAny::BDecPdu(AsnBuf& b, AsnLen& bytesDecoded) { return AsnDecodePdu(*this, b, bytesDecoded); }

void AsnAny::Print(std::ostream& os) const
{
    if (value)
        value->Print(os);
    else
        os << "-- void --";
}

const AsnTypeDesc* AsnAny::_getdesc() const { return &AsnType::_desc; }
