// The kit's own cell controls, registered on a grid by their identifiers.
#pragma once

#include <gridkit/model/gridcore.h>

// Registers every kit control the grid has none of yet, so that a library
// control registered before keeps its identifier.
GRIDKIT_API void GXRegisterKitControls(CGXGridCore& grid);
