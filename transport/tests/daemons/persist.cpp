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
    if (pid > 0) {
        // The end is asked for as a terminal signal would ask it, so that the
        // server closes its kernel objects and their names go; leaving by
        // _exit would keep them in /dev/shm. Blocked in every thread, the
        // signal waits for the server to read it, however early it comes.
        sigset_t end;
        sigemptyset(&end);
        sigaddset(&end, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &end, nullptr);
        std::thread([pid] {
            while (kill(pid, 0) == 0)
                usleep(200000);
            kill(getpid(), SIGTERM);
        }).detach();
    }
    return SysRunPersistServer();
}
