// System error texts, sleeping, daemons and the library's version.
#pragma once

#include <halmek/halmek_export.h>

extern "C" {

// The calling thread's last system error code.
HALMEK_API unsigned long SysError();
// The system's text for code in the calling thread's 256-character buffer
// (replaced by the thread's next call), "Error %d" with the code when the
// system has none. The thread's last error is left as it was.
HALMEK_API const char* SysGetErrorString(unsigned long code);
HALMEK_API const char* SysErrorString();

// Sleeps at least 10 ms.
HALMEK_API void SysSleep(unsigned int milliseconds);
HALMEK_API int SysDaemonise();

HALMEK_API int SysVersionMajor();
HALMEK_API int SysVersionMinor();
HALMEK_API int SysVersionBuild();
HALMEK_API const char* SysVersionString();

} // extern "C"
