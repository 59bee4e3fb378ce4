// A temporary tree per test that holds everything the program would keep on
// the machine or for the user: the machine root (HKLM, kernel objects), the
// user root (HKCU, local files), the Windows directory, a home with its XDG
// folders, and the transport's event log. The environment points into the
// tree while it lives and is restored, and the tree removed, when it ends.
#pragma once

#include <vogtesting/environment.h>

#include <filesystem>
#include <string>

namespace vogtesting {

class TempRoots {
public:
    // The tree is made under the system's temporary directory, its name
    // starting with prefix.
    explicit TempRoots(const std::string& prefix = "vog-test");
    ~TempRoots();
    TempRoots(const TempRoots&) = delete;
    TempRoots& operator=(const TempRoots&) = delete;

    const std::filesystem::path& Path() const { return root_; }
    // A path inside the tree.
    std::string File(const std::string& name) const;
    // Writes bytes to a file inside the tree (making its folders) and
    // answers its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    static std::string Read(const std::string& path);

    // Points a further variable somewhere for the tree's lifetime.
    ScopedEnvironment& Environment() { return environment_; }

private:
    std::filesystem::path root_;
    ScopedEnvironment environment_;
};

// Sets the user's language, the locale of the user's regional settings,
// which picks the language of the resources; answers whether the user's
// default language is that language now. Under a TempRoots it lasts as
// long as the tree.
bool UseLanguage(unsigned short language);

} // namespace vogtesting
