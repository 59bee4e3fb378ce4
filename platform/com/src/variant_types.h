// Inside the library: which types a variant may hold, and reading through VT_BYREF.
#pragma once

#include <com/variant.h>

namespace com {

// The scalar types a variant or an array element can hold by value.
bool IsScalarType(VARTYPE vt);
bool IsValidVariantType(VARTYPE vt);
// out is src, or the value a VT_BYREF src points to (not a copy: not owned).
HRESULT DereferenceVariant(const VARIANT& src, VARIANT& out);

} // namespace com
