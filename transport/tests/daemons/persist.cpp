// The persistence server for the tests: the real one, but it ends with the
// test program that started it (WREL_TEST_OWNER names its process) instead
// of outliving it.
#include <cstdlib>
#include <halmek/keyed.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

int main()
{
    const char* owner = std::getenv("WREL_TEST_OWNER");
    const pid_t pid = owner != nullptr ? static_cast<pid_t>(std::atoi(owner)) : 0;
    if (pid > 0)
        std::thread([pid] {
            while (kill(pid, 0) == 0)
                usleep(200000);
            _exit(0);
        }).detach();
    return SysRunPersistServer();
}
