/*
 * Draws one 16 × 16 picture in memory as a complete bitmap file and registers the same bytes
 * twice, as the toolbox bitmap and as the icon. Nothing is drawn until RegisterResources is first
 * called.
 */
#include "resources.h"

#include <tessaron/typelib.h>

#include <mfc/resource.h>

#include <cstdint>
#include <vector>

namespace tessaron {
namespace {

// Low byte first, as bitmap files store numbers: 0x1234 goes out as 34 12.
void Put16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// A small data-source picture: a stack of three discs, drawn as a 16 × 16
// bottom-up 24-bit bitmap file.
std::vector<unsigned char> Picture()
{
    constexpr int size = 16;
    // Rows must fill a multiple of four bytes. 16 × 3 = 48 does, so no padding is written; another
    // size might need it.
    constexpr uint32_t pixels = size * size * 3;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, making 822 bytes in all.
    Put32(out, 54 + pixels);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, size);
    Put32(out, size);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixels);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            bool body = x >= 3 && x <= 12 && y >= 2 && y <= 13;
            bool edge = body && (x == 3 || x == 12 || y == 2 || y == 13 || y == 6 || y == 10);
            unsigned char r = 255, g = 255, b = 255;
            if (edge) {
                r = 0;
                g = 0;
                b = 128;
            } else if (body) {
                r = 192;
                g = 208;
                b = 240;
            }
            // Pixels are stored blue, green, red.
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
        }
    return out;
}

} // namespace

void RegisterResources()
{
    static const bool registered = [] {
        AfxRegisterBitmap(kToolboxBitmap, Picture());
        AfxRegisterIcon(kIcon, Picture());
        return true;
    }();
    (void)registered;
}

} // namespace tessaron
