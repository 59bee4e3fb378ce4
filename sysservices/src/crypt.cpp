/*
 * Hashes a key's first eight characters with crypt_r, through one work area and one result buffer
 * shared by the whole process, so calls must not overlap.
 */
#include <halmek/option.h>

#include <crypt.h>
#include <cstring>

namespace {

crypt_data scratch;
char result[14];

} // namespace

const char* SysCrypt(const char* key, const char* salt)
{
    char salt2[3] = {0, 0, 0};
    if (salt && salt[0]) {
        salt2[0] = salt[0];
        // A one-character salt "a" is used as "aa".
        salt2[1] = salt[1] ? salt[1] : salt[0];
    }
    char clipped[9] = {};
    if (key)
        std::strncpy(clipped, key, 8);
    std::memset(&scratch, 0, sizeof scratch);
    const char* hash = crypt_r(clipped, salt2, &scratch);
    // The system answers "*0" or "*1" for a salt it refuses.
    if (!hash || std::strlen(hash) != 13) {
        result[0] = '\0';
        return result;
    }
    std::memcpy(result, hash, sizeof result);
    return result;
}
