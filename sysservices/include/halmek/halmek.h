// Every function family of the system-services library.
#pragma once

#include <halmek/config.h>
#include <halmek/evlog.h>
#include <halmek/keyed.h>
#include <halmek/lang.h>
#include <halmek/option.h>
#include <halmek/process.h>
#include <halmek/shlib.h>
#include <halmek/sockwait.h>
#include <halmek/sys.h>
#include <halmek/systime.h>
#include <halmek/trace.h>
