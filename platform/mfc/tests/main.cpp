// Windows open on Qt's offscreen platform, and every test process keeps its
// registry and files in a temporary tree of its own.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/mfc_tests.XXXXXX";
    const char* root = mkdtemp(pattern);
    if (root == nullptr)
        return 2;
    std::string base(root);
    setenv("VOG_MACHINE_ROOT", (base + "/machine").c_str(), 1);
    setenv("VOG_USER_ROOT", (base + "/user").c_str(), 1);
    setenv("VOG_WINDOWS_DIR", (base + "/windows").c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
