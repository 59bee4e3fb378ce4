// The protocol library's runtime in one include.
#pragma once

#include <vogmsg/asnbuf.h>
#include <vogmsg/asnbuffer.h>
#include <vogmsg/asndesc.h>
#include <vogmsg/asntype.h>
#include <vogmsg/asnsink.h>
#include <vogmsg/asnuseful.h>
