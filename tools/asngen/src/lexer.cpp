/*
 * Scans the text once from left to right, choosing each token by its first characters and a short
 * look ahead. The order of the tests matters: forms that begin with two hyphens are handled before
 * numbers, which may begin with a single one. Directives are trimmed and kept as tokens, while
 * other comments vanish. The list ends with one End token carrying the last line number, so a
 * parser can stop there without checking bounds.
 */
#include "lexer.h"

#include "diagnostics.h"

#include <cctype>

namespace asngen {

namespace {

// The casts matter here and below: the <cctype> functions are undefined for negative values, which
// a plain char may hold.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

std::vector<Token> Tokenize(const std::string& file, const std::string& text)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // Past the end this yields '\0', which starts no token, so lookahead needs no bounds tests.
    auto at = [&](size_t k) { return k < n ? text[k] : '\0'; };

    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Must come before the plain comment test, which would swallow the directive.
        if (c == '-' && at(i + 1) == '-' && at(i + 2) == '@') {
            size_t j = i + 3;
            while (j < n && text[j] != '\n' && !(text[j] == '-' && at(j + 1) == '-'))
                ++j;
            Token dir;
            dir.kind = TokenKind::Directive;
            dir.loc = {file, line};
            dir.text = text.substr(i + 3, j - i - 3);
            const size_t b = dir.text.find_first_not_of(" \t");
            // Trimming '\r' makes a file with CRLF line ends give "lazy", not "lazy\r".
            const size_t e = dir.text.find_last_not_of(" \t\r");
            dir.text = b == std::string::npos ? "" : dir.text.substr(b, e - b + 1);
            tokens.push_back(std::move(dir));
            // A newline is left in place for the main loop to count; a closing "--" is skipped.
            i = j < n && text[j] == '-' ? j + 2 : j;
            continue;
        }
        if (c == '-' && at(i + 1) == '-') {
            i += 2;
            while (i < n && text[i] != '\n' && !(text[i] == '-' && at(i + 1) == '-'))
                ++i;
            if (i < n && text[i] == '-')
                i += 2;
            continue;
        }
        Token tok;
        tok.loc = {file, line};
        if (IsIdentStart(c)) {
            size_t j = i + 1;
            // A hyphen belongs to an identifier when a letter or digit follows it,
            // never two in a row (that would start a comment).
            while (j < n && (IsIdentChar(text[j]) || (text[j] == '-' && IsIdentChar(at(j + 1)) && at(j - 1) != '-')))
                ++j;
            tok.kind = TokenKind::Identifier;
            tok.text = text.substr(i, j - i);
            i = j;
        } else if (IsDigit(c) || (c == '-' && IsDigit(at(i + 1)))) {
            // Digits stop at a dot, so "1..8" gives the number 1, "..", and the number 8.
            size_t j = i + 1;
            while (j < n && IsDigit(text[j]))
                ++j;
            tok.kind = TokenKind::Number;
            tok.text = text.substr(i, j - i);
            try {
                tok.number = std::stoll(tok.text);
            } catch (const std::exception&) {
                throw SchemaError(tok.loc, "number out of range: " + tok.text);
            }
            i = j;
        } else if (c == ':' && at(i + 1) == ':' && at(i + 2) == '=') {
            tok.kind = TokenKind::Punct;
            tok.text = "::=";
            i += 3;
        } else if (c == '.' && at(i + 1) == '.') {
            tok.kind = TokenKind::Punct;
            tok.text = "..";
            i += 2;
        } else if (std::string("{}[](),;.|<>").find(c) != std::string::npos) {
            tok.kind = TokenKind::Punct;
            tok.text = std::string(1, c);
            ++i;
        } else {
            throw SchemaError(tok.loc, std::string("unexpected character '") + c + "'");
        }
        tokens.push_back(std::move(tok));
    }
    Token end;
    end.kind = TokenKind::End;
    end.loc = {file, line};
    tokens.push_back(end);
    return tokens;
}

} // namespace asngen
