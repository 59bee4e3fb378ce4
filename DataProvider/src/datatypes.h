// The column types: how a protocol value of one base type appears to data
// consumers (type, size, flags), when it counts as null, how it compares and
// how it converts to and from the consumer's form. One shared instance per
// type; they hold no state.
#pragma once

#include <oledb/types.h>
#include <vogmsg/asntype.h>

#include <memory>

namespace vogprovider {

class CDataType {
public:
    virtual ~CDataType() = default;

    virtual DBTYPE GetDBType() const = 0;
    virtual DBLENGTH GetColumnSize() const = 0;
    virtual BYTE GetPrecision() const { return 255; }
    virtual BYTE GetScale() const { return 255; }
    virtual DBCOLUMNFLAGS GetColumnFlags() const { return DBCOLUMNFLAGS_ISFIXEDLENGTH; }
    virtual bool IsEnumerated() const { return false; }
    virtual bool IsNull(const AsnType* value) const { return value == nullptr; }
    virtual bool Match(const AsnType* value, const AsnType* operand, DBCOMPAREOP op) const;
    // Nulls first.
    virtual int CompareForSort(const AsnType* a, const AsnType* b) const;
    // Writes the exchange form (GetDataType, GetDataSize) into buffer.
    virtual void ToData(const AsnType& value, void* buffer) const = 0;
    // A new value from the parameter form (GetParamType, GetParamSize).
    virtual std::unique_ptr<AsnType> FromData(const void* buffer) const = 0;
    virtual DBTYPE GetDataType() const { return GetDBType(); }
    virtual DBLENGTH GetDataSize() const { return GetColumnSize(); }
    virtual DBTYPE GetParamType() const { return GetDataType(); }
    virtual DBLENGTH GetParamSize() const { return GetDataSize(); }
    // -1, 0 or 1 on two present values.
    virtual int Compare(const AsnType& a, const AsnType& b) const = 0;
    // Whether Compare orders two present values as CompareSortNumbers orders
    // their SortNumber, so that a sort may hold the number instead of the
    // value.
    virtual bool OrdersByNumber() const { return false; }
    virtual double SortNumber(const AsnType&) const { return 0; }
    // Whether CompareForSort orders present values as their texts compare
    // byte by byte (nulls first), so that a search may compare a text's
    // leading bytes first; and the text a value sorts by, null for a null.
    virtual bool SortsByText() const { return false; }
    virtual const char* SortText(const AsnType*) const { return nullptr; }
    // A hash that values equal for sorting share (nulls among them); false
    // for a type that has none.
    virtual bool SortHash(const AsnType* value, size_t& hash) const;
    virtual void Assign(AsnType& target, const AsnType& value) const = 0;
};

// The order of two sort numbers: the sign of their difference.
inline int CompareSortNumbers(double a, double b)
{
    const double d = a - b;
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// What a protocol base type yields: no column (sequence context, row
// command) or one column of a shared type.
class CTypeMapping {
public:
    explicit constexpr CTypeMapping(const CDataType* type) : type_(type) {}
    int GetColumnCount() const { return type_ ? 1 : 0; }
    const CDataType* GetColumnType(int index) const { return index == 0 ? type_ : nullptr; }

private:
    const CDataType* type_;
};

// The mapping of a descriptor, compared by identity with the base types;
// null for any other descriptor (aliases are followed by the caller).
const CTypeMapping* GetTypeMapping(const AsnTypeDesc* desc);

// The shared instances, for the tables that name a type of their own.
const CDataType& IntType();
const CDataType& OctsType();
const CDataType& BoolType();

// The two shared values of the Boolean columns of bit strings.
const AsnBool& SharedTrue();
const AsnBool& SharedFalse();

} // namespace vogprovider
