/*
 * Splits the bytes of a delimited text file into records in one forward pass and converts each
 * finished field to UTF-16. ReadDelimited collects raw bytes per field, and Convert runs once the
 * field's end is known, so a multi-byte character is never converted in pieces. The first problem
 * stops the read with a message naming a line; records completed before it stay in the output.
 */
#include "delimited.h"

#include <win32/codepage.h>

namespace jet {

namespace {

bool Convert(std::string_view field, UINT codePage, std::u16string& out)
{
    out.clear();
    // MultiByteToWideChar fails on a length of zero, so without this an empty field would be
    // reported as bad bytes.
    if (field.empty())
        return true;
    int size = static_cast<int>(field.size());
    // The first call measures and the second fills; MB_ERR_INVALID_CHARS makes bad bytes fail
    // instead of turning into replacement characters.
    int chars = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, field.data(), size, nullptr, 0);
    if (chars <= 0)
        return false;
    out.resize(static_cast<size_t>(chars));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, field.data(), size, out.data(), chars) == chars;
}

} // namespace

bool ReadDelimited(std::string_view bytes, const TextFormat& format, std::vector<TextRecord>& records, std::string& why)
{
    records.clear();
    size_t i = 0, line = 1;
    // A byte-order mark of a UTF-8 file is not part of its first field.
    if (format.codePage == CP_UTF8 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < bytes.size()) {
        TextRecord record;
        record.line = line;
        size_t start = i;
        std::string field;
        bool quoted = false, atFieldStart = true, endOfRecord = false;
        // Ends the current field and resets the per-field state for the next one. An error names
        // the line where the record starts, not the line of the field.
        auto finish = [&]() {
            std::u16string text;
            if (!Convert(field, format.codePage, text)) {
                why = "Line " + std::to_string(record.line) + " holds bytes that are not text in the file's code page.";
                return false;
            }
            record.fields.push_back(std::move(text));
            record.quoted.push_back(quoted);
            field.clear();
            quoted = false;
            atFieldStart = true;
            return true;
        };
        while (!endOfRecord) {
            if (i - start > kMaxRecordBytes) {
                why = "The record at line " + std::to_string(record.line) + " is longer than " +
                    std::to_string(kMaxRecordBytes) + " bytes.";
                return false;
            }
            // The last record needs no line end: "a," at the end of the data still gives two
            // fields, the second empty.
            if (i == bytes.size()) {
                if (!finish())
                    return false;
                break;
            }
            char c = bytes[i];
            // A quote opens a quoted part only as the first byte of a field; in ab"c it is an
            // ordinary character.
            if (atFieldStart && c == '"') {
                quoted = true;
                atFieldStart = false;
                ++i;
                // The quoted part runs to the next quote that is not doubled.
                for (;;) {
                    if (i == bytes.size()) {
                        why = "A quote opened at line " + std::to_string(line) + " is not closed.";
                        return false;
                    }
                    // The outer length check is not reached while inside quotes, so it is repeated
                    // here.
                    if (i - start > kMaxRecordBytes) {
                        why = "The record at line " + std::to_string(record.line) + " is longer than " +
                            std::to_string(kMaxRecordBytes) + " bytes.";
                        return false;
                    }
                    if (bytes[i] == '"') {
                        // A doubled quote stands for one: "a""b" gives a"b.
                        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (bytes[i] == '\n')
                        ++line;
                    field += bytes[i++];
                }
                // After the closing quote: the delimiter or the line end.
                if (i < bytes.size() && bytes[i] != format.delimiter && bytes[i] != '\r' && bytes[i] != '\n') {
                    why = "Text follows a closing quote at line " + std::to_string(line) + ".";
                    return false;
                }
                // atFieldStart is now false, so the outer loop sees the delimiter, line end or end
                // of data and finishes the field there.
                continue;
            }
            atFieldStart = false;
            if (c == format.delimiter) {
                if (!finish())
                    return false;
                ++i;
            } else if (c == '\r' || c == '\n') {
                if (!finish())
                    return false;
                i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
                ++line;
                endOfRecord = true;
            } else {
                field += c;
                ++i;
            }
        }
        // A blank line is no record.
        if (!(record.fields.size() == 1 && record.fields[0].empty() && !record.quoted[0]))
            records.push_back(std::move(record));
    }
    return true;
}

} // namespace jet
