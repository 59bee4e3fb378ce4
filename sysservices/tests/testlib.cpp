// A library for the loader tests: one plain export, one only under a
// leading underscore.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int Plain() { return 1; }
EXPORT int _OnlyUnderscored() { return 2; }
extern "C" {
__attribute__((visibility("default"))) int exportedData = 3;
}
static int Hidden() { return 4; }
EXPORT int CallsHidden() { return Hidden(); }
