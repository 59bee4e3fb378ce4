// The ATL-shaped helpers in one include.
#pragma once

#include <com/atl/base.h>
#include <com/atl/connection.h>
#include <com/atl/dispatch.h>
#include <com/atl/enumerator.h>
#include <com/atl/object.h>
