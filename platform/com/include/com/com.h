// The COM layer in one include.
#pragma once

#include <com/bstr.h>
#include <com/classes.h>
#include <com/connection.h>
#include <com/dispatch.h>
#include <com/enums.h>
#include <com/errorinfo.h>
#include <com/guid.h>
#include <com/hresult.h>
#include <com/memory.h>
#include <com/safearray.h>
#include <com/stream.h>
#include <com/unknown.h>
#include <com/variant.h>
