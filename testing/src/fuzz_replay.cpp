// Replays fuzz inputs through a fuzz target built with the normal compiler:
// every file under the folders (or the files) given, and the empty input,
// each in a child process of its own (forked after the target initialised
// once, as libFuzzer initialises it once), so that a crash is reported with
// the input that caused it and the run goes on. The exit status is 1 when any
// input crashed or failed, so a fixed crash stays fixed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::vector<std::filesystem::path> Inputs(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given(argv[i]);
        if (std::filesystem::is_directory(given)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(given))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            // A named file that is missing is reported when it is read.
            inputs.push_back(given);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// Runs one input in a child; answers what went wrong, or nothing.
std::string Run(const std::vector<char>& bytes)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return std::string("cannot start a child: ") + std::strerror(errno);
    if (child == 0) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return std::string("cannot wait for the child: ") + std::strerror(errno);
    if (WIFSIGNALED(status))
        return "crashed with signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) != 0)
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::filesystem::path> inputs = Inputs(argc, argv);
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    int failures = 0;
    int replayed = 0;
    const auto report = [&](const std::string& input, const std::string& fault) {
        if (fault.empty())
            return;
        std::fprintf(stderr, "%s: %s\n", input.c_str(), fault.c_str());
        ++failures;
    };
    report("<empty input>", Run({}));
    ++replayed;
    for (const std::filesystem::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            report(input.string(), "cannot be read");
            continue;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        report(input.string(), Run(bytes));
        ++replayed;
    }
    std::printf("%d inputs replayed, %d failed\n", replayed, failures);
    return failures == 0 ? 0 : 1;
}
