// Language string tables: numbered texts in several languages, compiled
// from a source file into a binary table and a header of "#define" lines.
//
// Table file, all integers 32-bit little-endian: nLang, nLang name offsets,
// the name block's size, the name block (NUL-ended names), nStrings,
// nStrings x nLang text offsets (text i, language j at i x nLang + j;
// 0xFFFFFFFF for none), the text block's size, the text block.
#pragma once

#include <halmek/halmek_export.h>

// LangCompileStrings results.
enum LangCompileResult {
    LANG_COMPILED = 0,
    LANG_OPEN_FAILED = 1,
    LANG_NAME_EXPECTED = 2,
    LANG_BRACE_EXPECTED = 3,
    LANG_LANGUAGE_EXPECTED = 4,
    LANG_BAR_EXPECTED = 5,
    LANG_TEXT_EXPECTED = 6,
    LANG_WRITE_FAILED = 7,
};

extern "C" {

// Null when the file cannot be read or is not a table: counts and sizes
// that do not fit the file are refused.
HALMEK_API void* LangCreate(const char* path);
HALMEK_API int LangClose(void* table);
// The column of the language of that exact name, or -1.
HALMEK_API int LangGetId(void* table, const char* language);
// The text, valid until LangClose; null when column or row is out of
// range, the text has no version in that language, or its offset lies
// outside the text block.
HALMEK_API const char* LangLoadString(void* table, int column, int row);
HALMEK_API const char* LangLoadStringFromName(void* table, const char* language, int row);
HALMEK_API const char* LangLoadDefaultString(void* table, int row);
// Compiles source into table and header (both deleted unless the result is
// LANG_COMPILED). lineOut, when not null, gets the line where compiling
// stopped: the number of line ends after success, the line of the error.
HALMEK_API int LangCompileStrings(const char* source, const char* table, const char* header, int* lineOut);

} // extern "C"
