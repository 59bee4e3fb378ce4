// Splits a schema file into the tokens of the ASN.1 subset: identifiers (with
// inner hyphens), numbers, "::=", "..", and single punctuation characters.
// Comments run from "--" to the next "--" or the end of the line; a comment
// that begins "--@" is a directive to the generator and becomes a token.
#pragma once

#include "schema.h"

#include <string>
#include <vector>

namespace asngen {

enum class TokenKind { Identifier, Number, Punct, Directive, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    int64_t number = 0;
    Location loc;
};

// Throws SchemaError on a character that belongs to no token.
std::vector<Token> Tokenize(const std::string& file, const std::string& text);

} // namespace asngen
