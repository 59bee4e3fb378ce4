// Loads the library named by its path and says whether the load went
// through; a library that refuses to load ends this process first.
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: matrel_load_probe <library>\n");
        return 2;
    }
    if (dlopen(argv[1], RTLD_NOW) == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    std::printf("loaded\n");
    return 0;
}
