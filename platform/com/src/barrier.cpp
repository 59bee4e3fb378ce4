// The barrier a connection point's list is replaced behind, so that the
// rounds on the point's own thread need none of their own.
#include <com/atl/connection.h>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace com::detail {

namespace {

long Membarrier(int command) { return syscall(__NR_membarrier, command, 0, 0); }

bool Register() { return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0; }

} // namespace

bool CanBarrierEverywhere()
{
    static const bool can = [] {
        const long commands = Membarrier(MEMBARRIER_CMD_QUERY);
        return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 && Register();
    }();
    return can;
}

bool BarrierEverywhere()
{
    if (!CanBarrierEverywhere())
        return false;
    if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
        return true;
    // A process forked from one that registered is not registered itself.
    return errno == EPERM && Register() && Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
}

} // namespace com::detail
