/*
 * Prepares the process-wide surroundings of window benchmarks: environment variables naming fresh
 * registry roots, and one QApplication without a display.
 */
#include "offscreen_desk.h"

#include <cstdlib>
#include <vector>

namespace benchdesk {

std::string MakeRegistryRoots(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    const std::string root = made ? made : "";
    setenv("VOG_MACHINE_ROOT", (root + "/machine").c_str(), 1);
    setenv("VOG_USER_ROOT", (root + "/user").c_str(), 1);
    return root;
}

QApplication& OffscreenApplication(const char* program)
{
    static int argc = 1;
    static std::string name = program;
    static char* argv[] = {name.data(), nullptr};
    // Qt reads the platform variable during construction, and keeps references to argc and argv,
    // hence the statics. The application is never deleted.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace benchdesk
