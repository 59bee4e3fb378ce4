// COM on the calling thread for a scope, with server modules registered in
// the current machine root (a TempRoots made first gives each test an empty
// class registry). At its end the thread's error info is cleared, unused
// servers are unloaded and COM is uninitialised.
#pragma once

#include <com/com.h>

#include <string>
#include <vector>

namespace vogtesting {

class ComScope {
public:
    // Failures are reported to the running test; Ok() tells whether all
    // of it worked.
    explicit ComScope(const std::vector<std::string>& modules = {});
    ~ComScope();
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

    bool Ok() const { return ok_; }

protected:
    void Fail() { ok_ = false; }

private:
    bool initialised_ = false;
    bool ok_ = true;
};

} // namespace vogtesting
