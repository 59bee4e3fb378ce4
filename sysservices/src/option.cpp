/*
 * Walks the command line one option letter per call, in the manner of getopt. The position lives
 * in file-wide variables that nothing here resets, so a process gets one walk, and the accessors
 * describe the latest OptionGet call.
 */
#include <halmek/option.h>

#include <cstring>

namespace {

int nextIndex = 1;
const char* scan = nullptr; // inside the current argument, or null
int lastChar = 0;
const char* lastArg = nullptr;

// Done with the current argument: the next call starts on the next one.
void NextArgument()
{
    ++nextIndex;
    scan = nullptr;
}

} // namespace

int OptionGet(int argc, char* const* argv, const char* options)
{
    if (nextIndex >= argc || !argv || !options)
        return -1;
    if (!scan) {
        const char* arg = argv[nextIndex];
        if (!arg || arg[0] != '-')
            return -1;
        if (arg[1] == '-') {
            // The "--" itself is passed over, so OptionIndex gives the first operand.
            ++nextIndex;
            return -1;
        }
        scan = arg + 1;
    }
    char c = *scan++;
    lastChar = c;
    if (c == '\0') {
        NextArgument();
        return -1;
    }
    const char* entry = c != ':' ? std::strchr(options, c) : nullptr;
    if (!entry) {
        lastArg = nullptr;
        return '?';
    }
    // Tested before the single colon, which would match too. An optional argument must be
    // attached, as in -ofile.
    if (entry[1] == ':' && entry[2] == ':') {
        lastArg = *scan ? scan : nullptr;
        NextArgument();
        return c;
    }
    if (entry[1] == ':') {
        const char* rest = scan;
        NextArgument();
        if (*rest) {
            lastArg = rest;
        } else if (nextIndex < argc) {
            // For "-o file" at index 1, NextArgument has moved to 2; taking the file leaves 3.
            lastArg = argv[nextIndex++];
        } else {
            lastArg = nullptr;
            return options[0] == ':' ? ':' : '?';
        }
        return c;
    }
    lastArg = nullptr;
    // In a cluster such as -ab, scan stays set after a so that the next call returns b.
    if (!*scan)
        NextArgument();
    return c;
}

const char* OptionArg() { return lastArg; }

int OptionChar() { return lastChar; }

int OptionIndex() { return nextIndex; }
