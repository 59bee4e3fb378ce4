// The tokens of the statement dialect the local database's consumers write:
// bracketed names (blanks, trailing blanks, "#" and "." inside), bare words,
// quoted strings with doubled quotes, numbers in fixed and exponent form,
// "#…#" dates, "?" parameter markers and the operators. Nothing else is a
// token, so a text outside the dialect fails here with the position of the
// first character that is not.
#pragma once

#include <string>
#include <vector>

namespace jet {

struct Token {
    enum class Kind { Name, Word, String, Number, Date, Parameter, Symbol, End };
    Kind kind = Kind::End;
    std::u16string text; // names, words and strings without their quotes; symbols as written
    size_t position = 0; // of the token's first character, from 1
};

// The tokens of a statement, ending with an End token; false with why and
// the offending position when a character is outside the dialect.
bool Tokenize(std::u16string_view text, std::vector<Token>& tokens, std::string& why);

// A token as an error message shows it.
std::string Describe(const Token& token);

} // namespace jet
