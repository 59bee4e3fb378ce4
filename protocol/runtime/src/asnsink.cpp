// The parts of a sink's walk that a decode seldom takes.
#include <vogmsg/asnsink.h>
#include <vogmsg/asntype.h>

bool AsnLeafSink::EnterRecord(int member)
{
    if (member != choice_ || entered_ || maxDepth_ == 0)
        return false;
    entered_ = true;
    path_[depth_++] = in_;
    in_ = record_;
    return true;
}

void AsnLeafSink::Foreign(AsnType* value) noexcept
{
    foreign_ = true;
    delete value;
}
