// What the benchmarks of windows stand on: private machine and user
// registry roots in a temporary folder, and the offscreen Qt application.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

namespace benchdesk {

// A new temporary folder (its name begins with prefix) holding the
// machine's and the user's registry roots, which the process uses from
// here on; the caller removes it.
std::string MakeRegistryRoots(const char* prefix);
// The process's one offscreen application, made at the first call.
QApplication& OffscreenApplication(const char* program);

} // namespace benchdesk
