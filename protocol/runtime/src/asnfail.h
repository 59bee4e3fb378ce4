// Raising one of the runtime's own decode codes with its text from the table.
#pragma once

#include <vogmsg/asnbuf.h>

// Writes the code's line (none for a code without text) and unwinds.
[[noreturn]] void AsnRuntimeFail(int code);

// Constructed strings nest; hostile input must not be able to nest them deep
// enough to exhaust the stack. Each level holds one guard; past the limit the
// guard fails with the code of the string being decoded.
class AsnNestingGuard {
public:
    AsnNestingGuard(int failCode);
    ~AsnNestingGuard();
    AsnNestingGuard(const AsnNestingGuard&) = delete;
    AsnNestingGuard& operator=(const AsnNestingGuard&) = delete;
};
