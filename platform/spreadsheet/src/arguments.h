// Reading the arguments of an automation call and answering it.
#pragma once

#include <com/com.h>
#include <string>

namespace spreadsheet {

// The i-th argument as the caller wrote it (0 the first); null when the
// call has fewer. A variant passed by reference is followed.
const VARIANT* Argument(const DISPPARAMS& params, UINT i);
// The value of a property put.
const VARIANT* PutValue(const DISPPARAMS& params);
// Absent, or passed as the argument-omitted value.
bool Omitted(const VARIANT* value);

// The argument as text (UTF-8) or as a number; FALSE when it is neither.
bool TextOf(const VARIANT* value, std::string& text);
bool LongOf(const VARIANT* value, long& number);
bool BoolOf(const VARIANT* value, bool& flag);

bool IsGet(WORD flags);
bool IsPut(WORD flags);
bool IsMethod(WORD flags);

// A failure the caller can show: the description (UTF-8) goes with it as
// the thread's error info.
HRESULT Fail(HRESULT hr, const std::string& description);
// The object (which the call made with no reference of its own yet) goes
// to the caller as a dispatch interface.
HRESULT ReturnDispatch(IDispatch* object, VARIANT* result);

} // namespace spreadsheet
