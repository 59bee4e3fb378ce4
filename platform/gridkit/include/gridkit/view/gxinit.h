// The kit's start-up, made once per process before the first grid: it
// registers the kit's window classes so that windows and dialog templates
// can name them. Calling it again does nothing.
#pragma once

#include <gridkit/gridkit_export.h>

GRIDKIT_API void GXInit();
