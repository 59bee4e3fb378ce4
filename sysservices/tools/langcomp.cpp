// Compiles a language string source into its table file and header.
#include <halmek/lang.h>

#include <cstdio>

namespace {

// A code without a case of its own gets the last text, so a new LANG_ code needs a case here or it
// is reported as a memory or write failure.
const char* Reason(int code)
{
    switch (code) {
    case LANG_OPEN_FAILED: return "a file could not be opened";
    case LANG_NAME_EXPECTED: return "a name was expected at the start of an entry";
    case LANG_BRACE_EXPECTED: return "\"{\" was expected after the entry's name";
    case LANG_LANGUAGE_EXPECTED: return "a language name or \"}\" was expected";
    case LANG_BAR_EXPECTED: return "\"|\" was expected after the language name";
    case LANG_TEXT_EXPECTED: return "a quoted text was expected after \"|\"";
    default: return "out of memory, or a write failed";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // argc counts the program's name too, so three arguments make 4.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s source table header\n", argv[0]);
        return 64;
    }
    int line = 0;
    int rc = LangCompileStrings(argv[1], argv[2], argv[3], &line);
    if (rc != LANG_COMPILED)
        std::fprintf(stderr, "%s:%d: %s (code %d)\n", argv[1], line, Reason(rc), rc);
    // The compile's result doubles as the exit status, so a caller can tell the failures apart.
    return rc;
}
