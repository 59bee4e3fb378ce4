#include "reply_buffers.h"

namespace testhost {

ReplyBuffers& ReplyBuffers::OfThisThread()
{
    thread_local ReplyBuffers buffers;
    return buffers;
}

} // namespace testhost
