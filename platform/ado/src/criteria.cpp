/*
 * Turns the texts of filters, searches and sorts into trees, terms and key lists, and a filter
 * tree back into text. Each entry point clears the caller's error and runs a one-shot
 * recursive-descent parser over the text: Or calls And, And calls Primary, and Primary takes a
 * parenthesised Or or a single term made of column, operator and value. All these steps share one
 * read position, which advances as tokens are taken. A failure travels up as null, nullopt or
 * false, while the message goes into the caller's error object. Values stay text here, tagged with
 * their kind, so nothing checks that a date is a real one.
 */
#include "criteria.h"

#include <win32/codepage.h>

namespace ado {
namespace {

// Other blanks, such as a no-break space (0xA0), are not skipped; IsNameChar takes them as part of
// a name.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Letters of any script count as name characters: column names are the
// provider's and may be in the user's language.
bool IsNameChar(char16_t c)
{
    // This set also decides where a keyword or a number ends, so a character added here changes
    // Keyword and Number too. The point lets a name such as statics.time stand without brackets.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDigit(c) || c == u'_' || c == u'.' || c == u'#' ||
        c == u'$' || c >= 0x80;
}

// Folds ASCII letters only, which is enough for the keywords and the exponent's E and does not
// depend on the user's locale.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// For messages and Describe; the parsed names and values stay UTF-16.
std::string Ansi(std::u16string_view text) { return win32::WideToMultiByte(text); }

class Parser {
public:
    // Keeps a view and a reference, so the text and the error must outlive the parser.
    Parser(std::u16string_view text, ParseError& error) : text_(text), error_(error) {}

    std::unique_ptr<Criteria> Filter()
    {
        auto criteria = Or();
        // The loops in And and Or have already skipped blanks before looking for a keyword, so
        // anything left is a real leftover, such as the second condition in "a=1 b=2" or a stray
        // ")".
        if (criteria && !AtEnd())
            return Fail("\"" + Ansi(Word()) + "\" cannot follow a complete condition; AND or OR is expected");
        return criteria;
    }

    std::optional<Term> FindTerm()
    {
        auto term = OneTerm();
        if (!term)
            return std::nullopt;
        // OneTerm stops right behind the value, so trailing blanks must go before the test for the
        // end.
        SkipSpace();
        if (!AtEnd()) {
            Fail("a search takes one condition; \"" + Ansi(Word()) + "\" follows it");
            return std::nullopt;
        }
        return term;
    }

    std::optional<std::vector<SortKey>> Sort()
    {
        std::vector<SortKey> keys;
        SkipSpace();
        // An empty or blank text is a valid sort without keys, whereas an empty filter or search
        // fails for want of a column name.
        if (AtEnd())
            return keys;
        for (;;) {
            SortKey key;
            SkipSpace();
            if (!Column(key.column))
                return std::nullopt;
            SkipSpace();
            // ASC is taken and its result ignored, because it only spells out the default. Neither
            // word is reserved by IsKeyword, so a column may be called DESC: "DESC DESC" sorts
            // that column descending.
            if (Keyword(u"DESC"))
                key.descending = true;
            else
                Keyword(u"ASC");
            keys.push_back(std::move(key));
            SkipSpace();
            if (AtEnd())
                return keys;
            if (text_[at_] != u',') {
                Fail("a comma or the end is expected after a sort key, not \"" + Ansi(Word()) + "\"");
                return std::nullopt;
            }
            // After a comma another key is required: "a," comes round to Column at the end of the
            // text and fails.
            ++at_;
        }
    }

private:
    // AND binds tighter than OR because each operand here is a whole And chain: "a=1 OR b=2 AND
    // c=3" joins b and c first. Equal operators group from the left.
    std::unique_ptr<Criteria> Or()
    {
        auto left = And();
        while (left) {
            SkipSpace();
            if (!Keyword(u"OR"))
                break;
            auto right = And();
            // An operator without a valid right side fails the whole filter; the left part is
            // dropped rather than returned alone.
            if (!right)
                return nullptr;
            left = Join(Criteria::Kind::Or, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Criteria> And()
    {
        auto left = Primary();
        while (left) {
            SkipSpace();
            if (!Keyword(u"AND"))
                break;
            auto right = Primary();
            if (!right)
                return nullptr;
            left = Join(Criteria::Kind::And, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Criteria> Primary()
    {
        SkipSpace();
        if (!AtEnd() && text_[at_] == u'(') {
            const size_t open = at_++;
            // Counts the parentheses open at the same time, not their total: the 65th nested one
            // fails, while groups side by side do not add up. The count is not restored on
            // failure, as the parse ends there.
            if (++depth_ > kMaxDepth)
                return Fail("the parentheses are nested too deeply");
            auto inner = Or();
            --depth_;
            if (!inner)
                return nullptr;
            SkipSpace();
            if (AtEnd() || text_[at_] != u')') {
                // Moves back so that the message gives the place of the opening parenthesis.
                at_ = open;
                return Fail("the parenthesis opened here is never closed");
            }
            ++at_;
            return inner;
        }
        auto term = OneTerm();
        if (!term)
            return nullptr;
        auto node = std::make_unique<Criteria>();
        node->term = std::move(*term);
        return node;
    }

    std::optional<Term> OneTerm()
    {
        Term term;
        SkipSpace();
        if (!Column(term.column))
            return std::nullopt;
        SkipSpace();
        if (!Operator(term.op))
            return std::nullopt;
        SkipSpace();
        if (!Value(term))
            return std::nullopt;
        // Checked once the value is read, since its kind is unknown before: "a LIKE 5" fails, "a
        // LIKE '5'" passes.
        if (term.op == CompareOp::Like && term.kind != ValueKind::Text) {
            Fail("LIKE compares with a quoted text only");
            return std::nullopt;
        }
        return term;
    }

    bool Column(std::u16string& name)
    {
        if (AtEnd()) {
            Fail("a column name is expected");
            return false;
        }
        // A bracketed name may hold blanks and operators, and skips the keyword test below, so
        // [OR] is a usable column. It cannot contain "]", as the first one ends it.
        if (text_[at_] == u'[') {
            const size_t open = at_;
            const size_t close = text_.find(u']', at_ + 1);
            if (close == std::u16string_view::npos) {
                Fail("the bracket opened here is never closed");
                return false;
            }
            name = text_.substr(open + 1, close - open - 1);
            if (name.empty()) {
                Fail("the brackets hold no column name");
                return false;
            }
            at_ = close + 1;
            return true;
        }
        const size_t start = at_;
        while (!AtEnd() && IsNameChar(text_[at_]))
            ++at_;
        name = text_.substr(start, at_ - start);
        if (name.empty()) {
            Fail("a column name is expected, not \"" + Ansi(Word()) + "\"");
            return false;
        }
        if (IsKeyword(name)) {
            at_ = start;
            Fail("a column name is expected, not the keyword \"" + Ansi(name) + "\"");
            return false;
        }
        return true;
    }

    bool Operator(CompareOp& op)
    {
        if (AtEnd()) {
            Fail("an operator is expected after the column name");
            return false;
        }
        const char16_t c = text_[at_];
        // The zero stands for "no next character" and matches no operator, so a "<" at the very
        // end is read as Less.
        const char16_t next = at_ + 1 < text_.size() ? text_[at_ + 1] : u'\0';
        if (c == u'=') {
            op = CompareOp::Equal;
            // The two-character operators are tested before their one-character beginnings;
            // otherwise "<=" would be read as "<" and leave "=" to fail as a value.
            ++at_;
        } else if (c == u'<' && next == u'>') {
            op = CompareOp::NotEqual;
            at_ += 2;
        } else if (c == u'<' && next == u'=') {
            op = CompareOp::LessOrEqual;
            at_ += 2;
        } else if (c == u'<') {
            op = CompareOp::Less;
            ++at_;
        } else if (c == u'>' && next == u'=') {
            op = CompareOp::GreaterOrEqual;
            at_ += 2;
        } else if (c == u'>') {
            op = CompareOp::Greater;
            ++at_;
        } else if (Keyword(u"LIKE")) {
            op = CompareOp::Like;
        } else {
            Fail("an operator (=, <>, <, <=, >, >= or LIKE) is expected, not \"" + Ansi(Word()) + "\"");
            return false;
        }
        return true;
    }

    bool Value(Term& term)
    {
        if (AtEnd()) {
            Fail("a value is expected after the operator");
            return false;
        }
        const char16_t c = text_[at_];
        if (c == u'\'')
            return Quoted(term);
        // "#" is also a name character, but at the start of a value it opens a date.
        if (c == u'#')
            return DateValue(term);
        if (IsDigit(c) || c == u'-' || c == u'+' || c == u'.')
            return Number(term);
        Fail("a value (a quoted text, a number or a #date#) is expected, not \"" + Ansi(Word()) + "\"");
        return false;
    }

    bool Quoted(Term& term)
    {
        const size_t open = at_++;
        std::u16string value;
        for (;;) {
            if (AtEnd()) {
                at_ = open;
                Fail("the quote opened here is never closed");
                return false;
            }
            const char16_t c = text_[at_++];
            if (c != u'\'') {
                // A doubled quote stands for one quote: 'it''s' gives it's. An empty text '' is a
                // valid value.
                value += c;
            } else if (!AtEnd() && text_[at_] == u'\'') {
                value += u'\'';
                ++at_;
            } else {
                break;
            }
        }
        term.kind = ValueKind::Text;
        term.value = std::move(value);
        return true;
    }

    bool DateValue(Term& term)
    {
        const size_t open = at_;
        const size_t close = text_.find(u'#', at_ + 1);
        if (close == std::u16string_view::npos) {
            Fail("the date opened here is never closed with \"#\"");
            return false;
        }
        if (close == open + 1) {
            Fail("the date between the \"#\" signs is empty");
            return false;
        }
        // The text between the signs is handed on as written, without any check of its form.
        term.kind = ValueKind::Date;
        term.value = text_.substr(open + 1, close - open - 1);
        at_ = close + 1;
        return true;
    }

    bool Number(Term& term)
    {
        const size_t start = at_;
        if (text_[at_] == u'-' || text_[at_] == u'+')
            ++at_;
        size_t digits = 0;
        while (!AtEnd() && IsDigit(text_[at_])) {
            ++at_;
            ++digits;
        }
        if (!AtEnd() && text_[at_] == u'.') {
            ++at_;
            while (!AtEnd() && IsDigit(text_[at_])) {
                ++at_;
                ++digits;
            }
        }
        // The exponent is taken only if a digit follows it. In "1e" the position stays at the "e",
        // which the test below then rejects as a name character.
        if (digits > 0 && !AtEnd() && Upper(text_[at_]) == u'E') {
            size_t exponent = at_ + 1;
            if (exponent < text_.size() && (text_[exponent] == u'-' || text_[exponent] == u'+'))
                ++exponent;
            if (exponent < text_.size() && IsDigit(text_[exponent])) {
                at_ = exponent;
                while (!AtEnd() && IsDigit(text_[at_]))
                    ++at_;
            }
        }
        // Needs a digit on either side of the point: "5." and "-.5" pass, "." does not. A name
        // character right behind also fails it, so "1.2.3" and "12abc" are refused whole instead
        // of being split.
        if (digits == 0 || (!AtEnd() && IsNameChar(text_[at_]))) {
            at_ = start;
            Fail("\"" + Ansi(Word()) + "\" is not a number in English form (digits, a point, an exponent)");
            return false;
        }
        term.kind = ValueKind::Number;
        term.value = text_.substr(start, at_ - start);
        return true;
    }

    // A keyword, whole, at the current place: taken when it is there.
    bool Keyword(std::u16string_view word)
    {
        // The subtraction cannot wrap, because the position never passes the end of the text. The
        // word must be given in capitals, as only the text is folded.
        if (text_.size() - at_ < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (Upper(text_[at_ + i]) != word[i])
                return false;
        const size_t end = at_ + word.size();
        // Keeps "ORDER" from being read as OR; a bracket, quote or parenthesis may follow
        // directly. On a mismatch the position is unchanged, so callers can try something else.
        if (end < text_.size() && IsNameChar(text_[end]))
            return false;
        at_ = end;
        return true;
    }

    static bool IsKeyword(std::u16string_view name)
    {
        for (std::u16string_view keyword : {u"AND", u"OR", u"LIKE"}) {
            if (name.size() != keyword.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < name.size() && same; ++i)
                same = Upper(name[i]) == keyword[i];
            if (same)
                return true;
        }
        return false;
    }

    static std::unique_ptr<Criteria> Join(Criteria::Kind kind, std::unique_ptr<Criteria> left,
                                          std::unique_ptr<Criteria> right)
    {
        auto node = std::make_unique<Criteria>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // The word at the current place, for a message: up to the next blank.
    std::u16string_view Word() const
    {
        // Cuts at 20 characters to keep messages short, and gives an empty view at the end of the
        // text.
        size_t end = at_;
        while (end < text_.size() && !IsSpace(text_[end]) && end - at_ < 20)
            ++end;
        if (end == at_ && end < text_.size())
            ++end;
        return text_.substr(at_, end - at_);
    }

    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(text_[at_]))
            ++at_;
    }
    bool AtEnd() const { return at_ >= text_.size(); }

    std::nullptr_t Fail(const std::string& what)
    {
        // The first failure wins, so an outer step cannot overwrite the more exact inner message.
        // The position is counted from 1 in UTF-16 units and is read now, which is why callers
        // move at_ back before calling. The null result lets functions that return a tree write
        // "return Fail(...)".
        if (error_.message.empty())
            error_.message = "The criteria \"" + Ansi(text_) + "\" are not valid at character " +
                std::to_string(at_ + 1) + ": " + what + ".";
        return nullptr;
    }

    // Deeper nesting than any caller writes would only spend the stack.
    static constexpr int kMaxDepth = 64;

    std::u16string_view text_;
    ParseError& error_;
    // Never greater than the text's length; Keyword relies on this.
    size_t at_ = 0;
    int depth_ = 0;
};

const char* OperatorText(CompareOp op)
{
    switch (op) {
    case CompareOp::Equal: return "=";
    case CompareOp::NotEqual: return "<>";
    case CompareOp::Less: return "<";
    case CompareOp::LessOrEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterOrEqual: return ">=";
    case CompareOp::Like: return "LIKE";
    }
    return "?";
}

} // namespace

std::unique_ptr<Criteria> ParseFilter(std::u16string_view text, ParseError& error)
{
    // Fail writes only into an empty message, so one left from an earlier parse would hide the new
    // one.
    error.message.clear();
    return Parser(text, error).Filter();
}

std::optional<Term> ParseFindTerm(std::u16string_view text, ParseError& error)
{
    error.message.clear();
    return Parser(text, error).FindTerm();
}

std::optional<std::vector<SortKey>> ParseSort(std::u16string_view text, ParseError& error)
{
    error.message.clear();
    return Parser(text, error).Sort();
}

// Puts every term and join in parentheses so that the grouping shows: "a=1 OR b=2 AND c=3" becomes
// "(([a] = 1) OR (([b] = 2) AND ([c] = 3)))". Joins must have both children, as Join makes them.
std::string Describe(const Criteria& criteria)
{
    if (criteria.kind != Criteria::Kind::Term)
        return "(" + Describe(*criteria.left) + (criteria.kind == Criteria::Kind::And ? " AND " : " OR ") +
            Describe(*criteria.right) + ")";
    const Term& term = criteria.term;
    std::string value = Ansi(term.value);
    if (term.kind == ValueKind::Text) {
        std::string quoted = "'";
        // Doubles the quotes again, the reverse of what Quoted does.
        for (char c : value)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        value = quoted + "'";
    } else if (term.kind == ValueKind::Date) {
        value = "#" + value + "#";
    }
    return "([" + Ansi(term.column) + "] " + OperatorText(term.op) + " " + value + ")";
}

} // namespace ado
