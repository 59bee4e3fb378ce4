// Every refused input writes its line; the lines are not what the decoder
// fuzz targets test.
#include <iostream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cerr.rdbuf(nullptr);
    return 0;
}
