// The data access layer in one include: types and constants, result codes,
// properties, interfaces, the service components and the helpers.
#pragma once

#include <oledb/databinding.h>
#include <oledb/errors.h>
#include <oledb/guids.h>
#include <oledb/interfaces.h>
#include <oledb/properties.h>
#include <oledb/services.h>
#include <oledb/types.h>
