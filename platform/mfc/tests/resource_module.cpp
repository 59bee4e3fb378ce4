// A library with resources of its own, loaded beside the test program: it
// registers a string id the program registers too, and ones only it has.
#include <mfc/resource.h>

#include "resource_module.h"

namespace {

const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDS_IN_BOTH, "the library's"},
                        {IDS_LIBRARY_ONLY, "only the library's"},
                        {IDS_LIBRARY_TRANSLATED, "the library's, translated"}});
    return true;
}();

} // namespace

HINSTANCE ResourceTestModule() { return AfxModuleOf(reinterpret_cast<const void*>(&ResourceTestModule)); }
