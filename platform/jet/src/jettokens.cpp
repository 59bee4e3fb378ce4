/*
 * Cuts a statement into tokens in one pass from left to right. Tokenize skips blanks, picks the
 * token's kind from its first character and lets that kind's branch move the index past the token,
 * until an End token closes the list. The first text that fits no branch stops the pass with a
 * reason and its position, counted from 1. Describe turns a token back into readable text for
 * messages.
 */
#include "jettokens.h"

#include "values.h"

namespace jet {

namespace {

bool IsSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
// Everything from 0x80 up counts as a letter, so accented names need no brackets.
bool IsWordStart(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IsWordPart(char16_t c) { return IsWordStart(c) || IsDigit(c); }

std::string At(size_t position) { return " at position " + std::to_string(position); }

} // namespace

std::string Describe(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::End: return "the end of the statement";
    case Token::Kind::Name: return "[" + Utf8(token.text) + "]";
    case Token::Kind::String: return "'" + Utf8(token.text) + "'";
    case Token::Kind::Date: return "#" + Utf8(token.text) + "#";
    default: return "\"" + Utf8(token.text) + "\"";
    }
}

bool Tokenize(std::u16string_view text, std::vector<Token>& tokens, std::string& why)
{
    tokens.clear();
    size_t i = 0;
    while (true) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        Token token;
        // Taken before a branch moves the index, so errors name the opening bracket or quote; an
        // empty statement gives one End token at position 1.
        token.position = i + 1;
        if (i == text.size()) {
            tokens.push_back(token);
            return true;
        }
        char16_t c = text[i];
        if (c == '[') {
            // The first closing bracket ends the name, for there is no way to double one: [a b]
            // gives a b with its blank kept.
            size_t end = text.find(u']', i + 1);
            if (end == std::u16string_view::npos) {
                why = "a name in brackets is not closed" + At(token.position);
                return false;
            }
            token.kind = Token::Kind::Name;
            token.text = text.substr(i + 1, end - i - 1);
            for (char16_t n : token.text)
                if (n < 0x20 || n == '[') {
                    why = "a name in brackets holds a character names cannot hold" + At(token.position);
                    return false;
                }
            if (token.text.empty()) {
                why = "an empty name in brackets" + At(token.position);
                return false;
            }
            i = end + 1;
        } else if (c == '\'') {
            token.kind = Token::Kind::String;
            ++i;
            for (;;) {
                if (i == text.size()) {
                    why = "a quoted string is not closed" + At(token.position);
                    return false;
                }
                if (text[i] == '\'') {
                    // Two quotes in a row stand for one inside the string, so 'it''s' becomes
                    // it's; a single one ends it.
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        token.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.text += text[i++];
            }
        } else if (c == '#') {
            size_t end = text.find(u'#', i + 1);
            if (end == std::u16string_view::npos) {
                why = "a date between \"#\" is not closed" + At(token.position);
                return false;
            }
            // The text between the marks is taken as it stands, even when it is empty or no date.
            token.kind = Token::Kind::Date;
            token.text = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            token.kind = Token::Kind::Number;
            size_t start = i;
            while (i < text.size() && IsDigit(text[i]))
                ++i;
            // Digits on either side of the point may be missing, so both 5. and .5 pass.
            if (i < text.size() && text[i] == '.') {
                ++i;
                while (i < text.size() && IsDigit(text[i]))
                    ++i;
            }
            if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
                size_t mark = i++;
                if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                    ++i;
                if (i == text.size() || !IsDigit(text[i])) {
                    // The position is that of the e itself: 1e+ at the start of a text fails at
                    // position 2.
                    why = "a number's exponent has no digits" + At(mark + 1);
                    return false;
                }
                while (i < text.size() && IsDigit(text[i]))
                    ++i;
            }
            // Without this, 12abc would split into the number 12 and the word abc.
            if (i < text.size() && IsWordPart(text[i])) {
                why = "a number runs into a word" + At(token.position);
                return false;
            }
            token.text = text.substr(start, i - start);
        } else if (IsWordStart(c)) {
            token.kind = Token::Kind::Word;
            size_t start = i;
            while (i < text.size() && IsWordPart(text[i]))
                ++i;
            token.text = text.substr(start, i - start);
        } else if (c == '?') {
            token.kind = Token::Kind::Parameter;
            token.text = u"?";
            ++i;
        } else {
            static const std::u16string_view kTwo[] = {u"<=", u">=", u"<>", u"!="};
            static const std::u16string_view kOne = u"(),*=<>-+;";
            token.kind = Token::Kind::Symbol;
            // Pairs are tried before single characters, so <= stays one symbol instead of < and =.
            for (std::u16string_view two : kTwo)
                if (text.substr(i, 2) == two)
                    token.text = two;
            if (token.text.empty() && kOne.find(c) != std::u16string_view::npos)
                token.text = std::u16string(1, c);
            if (token.text.empty()) {
                // Only ASCII gets here, as IsWordStart takes the rest, so one UTF-16 unit is a
                // whole character.
                why = "the character \"" + Utf8(text.substr(i, 1)) + "\" is not part of the statement language" +
                    At(token.position);
                return false;
            }
            i += token.text.size();
        }
        tokens.push_back(std::move(token));
    }
}

} // namespace jet
