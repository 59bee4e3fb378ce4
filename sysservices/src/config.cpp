/*
 * Wraps a file name and a section name in a heap-allocated handle and hands both to the profile
 * functions at each read, so no value is cached here; the integer read goes through the string
 * read.
 */
#include <halmek/config.h>

#include <win32/profile.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

struct Config {
    std::string file;
    std::string section;
};

} // namespace

void* ConfigOpen(const char* section, const char* file)
{
    if (!section || !file)
        return nullptr;
    // Config declares file before section, so the two arguments change places here.
    return new (std::nothrow) Config{file, section};
}

int ConfigClose(void* config)
{
    delete static_cast<Config*>(config);
    return 1;
}

int ConfigReadString(void* config, const char* key, char* buffer, int size, const char* def)
{
    auto* c = static_cast<Config*>(config);
    if (!c || !buffer || size < 1)
        return 0;
    return static_cast<int>(GetPrivateProfileStringA(c->section.c_str(), key, def ? def : "", buffer,
                                                     static_cast<DWORD>(size), c->file.c_str()));
}

int ConfigReadInt(void* config, const char* key, int def)
{
    char text[16];
    if (ConfigReadString(config, key, text, sizeof text, "") == 0)
        return def;
    return static_cast<int>(std::strtol(text, nullptr, 10));
}
