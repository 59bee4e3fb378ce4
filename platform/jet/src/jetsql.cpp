/*
 * Translates one statement of the Jet SQL dialect into SQLite SQL. TranslateJet tokenises the text
 * and hands the tokens to Parser, a recursive descent parser that writes the SQL while it reads
 * and looks up columns through the caller's describe function. Literals and parameter markers
 * never reach the SQL as text: each becomes a "?" and an entry in the statement's values, in the
 * same order, so the two must be added together. ParseDateLiteral, which also stands on its own,
 * turns date literals into DATE values.
 */
#include "jetsql.h"

#include "jettokens.h"
#include "types.h"
#include "values.h"

#include <com/variant.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace jet {

namespace {

// These words cannot be names unless bracketed. The list also lets the parser tell where an
// optional part ends: in a column definition without a type, NOT is read as a constraint because
// it is listed here.
const char* const kReserved[] = {"SELECT", "FROM",   "WHERE",      "AND",      "OR",     "NOT",   "LIKE",
                                 "ESCAPE", "IS",     "NULL",       "ORDER",    "BY",     "ASC",   "DESC",
                                 "INSERT", "INTO",   "VALUES",     "DELETE",   "CREATE", "TABLE", "PRIMARY",
                                 "KEY",    "UNIQUE", "REFERENCES", "IDENTITY", "TRUE",   "FALSE"};

// The second argument must be in upper case, since only the word is folded, and only its ASCII
// letters. Lengths must match too: "Select" matches SELECT, "SELECTED" does not.
bool SameWord(std::u16string_view word, const char* upper)
{
    size_t i = 0;
    for (; upper[i]; ++i) {
        if (i >= word.size())
            return false;
        char16_t c = word[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char16_t>(c - 'a' + 'A');
        if (c != static_cast<unsigned char>(upper[i]))
            return false;
    }
    return i == word.size();
}

bool IsReserved(std::u16string_view word)
{
    for (const char* r : kReserved)
        if (SameWord(word, r))
            return true;
    return false;
}

// Names compare as SQLite compares them: ASCII letters in either case.
bool SameName(const std::string& a, const std::string& b) { return sqlite3_stricmp(a.c_str(), b.c_str()) == 0; }

// Holds references to the tokens, the describe function and the output, so all three must outlive
// it. Parsing methods return false on failure, and the output may then be partly filled.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, const DescribeColumnsFn& describe, JetStatement& out)
        : tokens_(tokens), describe_(describe), out_(out)
    {
    }

    bool Parse(std::string& why)
    {
        bool ok = false;
        if (AcceptWord("SELECT"))
            ok = Select();
        else if (AcceptWord("INSERT"))
            ok = Insert();
        else if (AcceptWord("DELETE"))
            ok = Delete();
        else if (AcceptWord("CREATE"))
            ok = Create();
        else
            ok = Fail("a SELECT, INSERT, DELETE or CREATE TABLE statement");
        if (ok) {
            // One trailing semicolon is allowed; whatever follows it is an error, so a second
            // statement cannot ride along.
            AcceptSymbol(u";");
            if (Peek().kind != Token::Kind::End)
                ok = Fail("the end of the statement (one statement per command)");
        }
        why = why_;
        return ok;
    }

private:
    // Indexing is unchecked: it relies on the token list closing with an End token, which Next
    // never steps past.
    const Token& Peek() const { return tokens_[at_]; }
    const Token& Next()
    {
        const Token& t = tokens_[at_];
        if (t.kind != Token::Kind::End)
            ++at_;
        return t;
    }
    bool PeekWord(const char* upper) const { return Peek().kind == Token::Kind::Word && SameWord(Peek().text, upper); }
    bool AcceptWord(const char* upper)
    {
        if (!PeekWord(upper))
            return false;
        Next();
        return true;
    }
    bool ExpectWord(const char* upper) { return AcceptWord(upper) || Fail(std::string("\"") + upper + "\""); }
    bool PeekSymbol(std::u16string_view s) const { return Peek().kind == Token::Kind::Symbol && Peek().text == s; }
    bool AcceptSymbol(std::u16string_view s)
    {
        if (!PeekSymbol(s))
            return false;
        Next();
        return true;
    }
    bool ExpectSymbol(std::u16string_view s) { return AcceptSymbol(s) || Fail("\"" + Utf8(s) + "\""); }
    // Returns false so that callers can write "return Fail(...)". The first message is kept,
    // because it was made closest to the error and outer methods may fail again after it.
    bool Fail(const std::string& expected)
    {
        if (why_.empty())
            why_ = "Syntax error at " + Describe(Peek()) + " (position " + std::to_string(Peek().position) +
                "): expected " + expected + ".";
        return false;
    }
    bool FailWith(const std::string& text)
    {
        if (why_.empty())
            why_ = text;
        return false;
    }

    // A name: in brackets, or a bare word that is not a keyword.
    bool Name(std::string& name)
    {
        const Token& t = Peek();
        if (t.kind == Token::Kind::Name || (t.kind == Token::Kind::Word && !IsReserved(t.text))) {
            name = Utf8(t.text);
            Next();
            return true;
        }
        return Fail("a name");
    }

    bool Table()
    {
        // Column searches the list filled here, so Table has to run before it. Without a describe
        // function the name is taken unchecked and the list stays empty.
        if (!Name(out_.table))
            return false;
        if (!describe_)
            return true;
        std::string why;
        if (!describe_(out_.table, columns_, why))
            return FailWith(why);
        return true;
    }

    // A column of the table, quoted as stored.
    bool Column(std::string& stored)
    {
        // Taken before Name moves on, so the message points at the column and not at the token
        // after it.
        const Token& t = Peek();
        std::string name;
        if (!Name(name))
            return false;
        for (const std::string& c : columns_)
            if (SameName(c, name)) {
                stored = c;
                return true;
            }
        return FailWith("The column " + Describe(t) + " (position " + std::to_string(t.position) +
                        ") is not a column of \"" + out_.table + "\".");
    }

    // A literal or a parameter marker, bound; sql gets its "?".
    bool Value(std::string& sql)
    {
        BoundValue value;
        const Token& t = Peek();
        // The sign is a token of its own and is applied after the digits are converted; a sign
        // before anything but a number is refused.
        bool negative = false;
        if (t.kind == Token::Kind::Symbol && (t.text == u"-" || t.text == u"+")) {
            negative = t.text == u"-";
            Next();
            if (Peek().kind != Token::Kind::Number)
                return Fail("a number after the sign");
        }
        const Token& v = Peek();
        switch (v.kind) {
        case Token::Kind::String: value.literal = CComBSTR(static_cast<UINT>(v.text.size()), v.text.data()); break;
        case Token::Kind::Number: {
            std::string digits = Utf8(v.text);
            bool integral = digits.find_first_of(".eE") == std::string::npos;
            char* end = nullptr;
            if (integral) {
                // strtoll sets errno on overflow but does not clear it, so a stale value would
                // look like an overflow. A whole number too big for long long falls through to
                // double: 9223372036854775808 is bound as about 9.22e18. The digits carry no sign,
                // so negating a value that fits cannot overflow.
                errno = 0;
                long long n = std::strtoll(digits.c_str(), &end, 10);
                if (errno == 0) {
                    value.literal = negative ? -n : n;
                    break;
                }
            }
            double d = std::strtod(digits.c_str(), &end);
            // strtod gives infinity for a number such as 1e999, which is refused here.
            if (!std::isfinite(d))
                return Fail("a number within range");
            value.literal = negative ? -d : d;
            break;
        }
        case Token::Kind::Date: {
            DATE date = 0;
            if (!ParseDateLiteral(v.text, date))
                return FailWith("The date " + Describe(v) + " (position " + std::to_string(v.position) +
                                ") is not a date in a known form.");
            value.literal = CComVariant(date, VT_DATE);
            break;
        }
        case Token::Kind::Parameter:
            value.parameter = true;
            // Markers are numbered in the order they appear in the statement; literals take a
            // place in the values but no number.
            value.index = out_.parameters++;
            break;
        case Token::Kind::Word:
            if (SameWord(v.text, "NULL")) {
                value.literal.vt = VT_NULL;
                break;
            }
            if (SameWord(v.text, "TRUE") || SameWord(v.text, "FALSE")) {
                value.literal = SameWord(v.text, "TRUE");
                break;
            }
            return Fail("a value");
        default: return Fail("a value");
        }
        Next();
        // The value and its "?" are added side by side; doing one without the other would shift
        // the binding of all later values.
        out_.values.push_back(std::move(value));
        sql += "?";
        return true;
    }

    bool Operand(std::string& sql)
    {
        const Token& t = Peek();
        // NULL, TRUE and FALSE are reserved, so they go to Value as literals; a column with such a
        // name has to be bracketed.
        bool name = t.kind == Token::Kind::Name || (t.kind == Token::Kind::Word && !IsReserved(t.text));
        if (!name)
            return Value(sql);
        std::string stored;
        if (!Column(stored))
            return false;
        sql += QuoteName(stored);
        return true;
    }

    bool Predicate(std::string& sql)
    {
        if (!Operand(sql))
            return false;
        if (AcceptWord("IS")) {
            bool negated = AcceptWord("NOT");
            if (!ExpectWord("NULL"))
                return false;
            sql += negated ? " IS NOT NULL" : " IS NULL";
            return true;
        }
        // NOT at this place can only introduce LIKE, as in a NOT LIKE 'x%'. A NOT in front of a
        // whole condition is taken by Factor.
        bool negated = AcceptWord("NOT");
        if (AcceptWord("LIKE")) {
            sql += negated ? " NOT LIKE " : " LIKE ";
            if (!Operand(sql))
                return false;
            if (AcceptWord("ESCAPE")) {
                sql += " ESCAPE ";
                return Operand(sql);
            }
            return true;
        }
        if (negated)
            return Fail("\"LIKE\"");
        // Symbols are compared whole, so the order of this table does not matter and "<" cannot
        // match the start of "<=". "!=" is written as "<>".
        static const std::pair<std::u16string_view, const char*> kOperators[] = {
            {u"=", " = "},   {u"<", " < "},   {u">", " > "},  {u"<=", " <= "},
            {u">=", " >= "}, {u"<>", " <> "}, {u"!=", " <> "}};
        for (const auto& [symbol, text] : kOperators)
            if (AcceptSymbol(symbol)) {
                // The collation goes after the second operand. In SQLite an explicit COLLATE on
                // either side governs the comparison, so once is enough.
                sql += text;
                if (!Operand(sql))
                    return false;
                // Texts compare and sort without regard to case, as the
                // dialect's own engine compares them; the collation leaves
                // numbers and dates as they are.
                sql += " COLLATE NOCASE";
                return true;
            }
        // A lone operand is no condition: WHERE TRUE ends up here.
        return Fail("a comparison");
    }

    bool Factor(std::string& sql)
    {
        // Nesting is bounded, so no text can exhaust the stack.
        struct Depth {
            // Counting in the constructor and destructor keeps depth_ right on each of the many
            // return paths.
            explicit Depth(int& d) : d_(++d) {}
            ~Depth() { --d_; }
            int& d_;
        } depth(depth_);
        // Each NOT and each parenthesis adds a level, and the condition inside takes one as well:
        // 63 nested parentheses around a comparison pass, 64 do not.
        if (depth_ > kMaxDepth)
            return Fail("a shallower expression");
        if (AcceptWord("NOT")) {
            sql += "NOT ";
            // NOT takes a single factor, so NOT a = 1 AND b = 2 negates the first comparison
            // alone. SQLite groups the emitted text in the same way.
            return Factor(sql);
        }
        if (AcceptSymbol(u"(")) {
            sql += "(";
            if (!Expression(sql) || !ExpectSymbol(u")"))
                return false;
            sql += ")";
            return true;
        }
        return Predicate(sql);
    }

    bool Term(std::string& sql)
    {
        if (!Factor(sql))
            return false;
        // AND is handled below OR, so it binds tighter. The text is emitted flat, with just the
        // parentheses the statement had, and relies on SQLite having the same precedence.
        while (AcceptWord("AND")) {
            sql += " AND ";
            if (!Factor(sql))
                return false;
        }
        return true;
    }

    bool Expression(std::string& sql)
    {
        if (!Term(sql))
            return false;
        while (AcceptWord("OR")) {
            sql += " OR ";
            if (!Term(sql))
                return false;
        }
        return true;
    }

    bool Select()
    {
        out_.kind = JetStatement::Kind::Select;
        std::vector<std::pair<size_t, Token>> named; // written column names, checked once the table is known
        if (!AcceptSymbol(u"*")) {
            do {
                // The column list comes before the table name, so its names cannot be looked up
                // yet; the token index is kept for a second pass.
                named.emplace_back(at_, Peek());
                std::string ignored;
                if (!Name(ignored))
                    return false;
            } while (AcceptSymbol(u","));
        }
        if (!ExpectWord("FROM") || !Table())
            return false;
        out_.query.table = out_.table;
        if (named.empty()) {
            out_.query.columns = columns_;
        } else {
            // Each saved index is visited again through Column, which gives the stored spelling
            // and the usual error position. Parsing then resumes after the table name.
            size_t resume = at_;
            for (const auto& [index, token] : named) {
                at_ = index;
                std::string stored;
                if (!Column(stored))
                    return false;
                out_.query.columns.push_back(stored);
            }
            at_ = resume;
        }
        if (AcceptWord("WHERE") && !Expression(out_.query.where))
            return false;
        if (AcceptWord("ORDER")) {
            if (!ExpectWord("BY"))
                return false;
            do {
                std::string stored;
                if (!Column(stored))
                    return false;
                // COLLATE belongs to the sort expression, so it has to come before ASC or DESC.
                out_.query.order += (out_.query.order.empty() ? "" : ", ") + QuoteName(stored) + " COLLATE NOCASE";
                if (AcceptWord("DESC"))
                    out_.query.order += " DESC";
                else if (AcceptWord("ASC"))
                    out_.query.order += " ASC";
            } while (AcceptSymbol(u","));
            // Rows that tie on the named columns are put in rowid order, which makes the result
            // order repeatable.
            out_.query.order += ", rowid";
        }
        out_.sql = SelectText(out_.query);
        return true;
    }

    bool Insert()
    {
        out_.kind = JetStatement::Kind::Insert;
        if (!ExpectWord("INTO") || !Table())
            return false;
        std::vector<std::string> names;
        if (AcceptSymbol(u"(")) {
            do {
                std::string stored;
                if (!Column(stored))
                    return false;
                names.push_back(stored);
            } while (AcceptSymbol(u","));
            if (!ExpectSymbol(u")"))
                return false;
        } else {
            // Without a column list the values go to the table's columns in the order the describe
            // function gave them.
            names = columns_;
        }
        if (!ExpectWord("VALUES") || !ExpectSymbol(u"("))
            return false;
        std::string markers;
        size_t count = 0;
        do {
            if (count++)
                markers += ", ";
            // Value is used and not Operand, so a column name is refused as an inserted value.
            if (!Value(markers))
                return false;
        } while (AcceptSymbol(u","));
        if (!ExpectSymbol(u")"))
            return false;
        // Checked after the closing parenthesis, when both counts are final: (a, b) VALUES (1)
        // fails with "1 values for 2 columns".
        if (count != names.size())
            return FailWith("The statement gives " + std::to_string(count) + " values for " +
                            std::to_string(names.size()) + " columns.");
        std::string list;
        for (const std::string& n : names)
            list += (list.empty() ? "" : ", ") + QuoteName(n);
        out_.sql = "INSERT INTO " + QuoteName(out_.table) + " (" + list + ") VALUES (" + markers + ")";
        return true;
    }

    bool Delete()
    {
        out_.kind = JetStatement::Kind::Delete;
        // The star in DELETE * FROM is optional and has no effect on the SQL.
        AcceptSymbol(u"*");
        if (!ExpectWord("FROM") || !Table())
            return false;
        out_.query.table = out_.table;
        if (AcceptWord("WHERE") && !Expression(out_.query.where))
            return false;
        // An empty condition means that no WHERE was written, and the statement then deletes all
        // rows.
        out_.sql = "DELETE FROM " + QuoteName(out_.table) +
            (out_.query.where.empty() ? std::string() : " WHERE " + out_.query.where);
        return true;
    }

    bool Size(std::optional<long>& size)
    {
        // No parenthesis is a success that leaves the size unset, which differs from a size of
        // zero.
        if (!AcceptSymbol(u"("))
            return true;
        const Token& t = Peek();
        // Digits alone are allowed, six at most, so the largest size is 999999 and the conversion
        // cannot overflow a long.
        if (t.kind != Token::Kind::Number || t.text.find_first_not_of(u"0123456789") != std::u16string::npos ||
            t.text.size() > 6)
            return Fail("a size");
        size = std::strtol(Utf8(t.text).c_str(), nullptr, 10);
        Next();
        return ExpectSymbol(u")");
    }

    bool ColumnDefinition(std::string& sql)
    {
        std::string name;
        if (!Name(name))
            return false;
        sql += QuoteName(name);
        std::string declared;
        // The type may be left out. A reserved word here starts IDENTITY or a constraint and is
        // left for the code below.
        if (Peek().kind == Token::Kind::Word && !IsReserved(Peek().text)) {
            const Token& word = Next();
            std::optional<long> size;
            if (!Size(size))
                return false;
            std::optional<std::string> type = DeclaredTypeOf(Utf8(word.text), size);
            if (!type)
                return FailWith("The type " + Describe(word) + " (position " + std::to_string(word.position) +
                                ") is not a column type here.");
            declared = *type;
        }
        bool identity = false;
        if (AcceptWord("IDENTITY")) {
            const Token& at = Peek();
            if (!ExpectSymbol(u"("))
                return false;
            // Value is borrowed to read the two numbers, but it also adds them to the statement's
            // values. CREATE TABLE has no "?" for them, so both are taken out again, the increment
            // first because it was added last.
            std::string seed, step;
            if (!Value(seed) || !ExpectSymbol(u",") || !Value(step) || !ExpectSymbol(u")"))
                return false;
            // Value stores whole numbers as long long, hence 1LL and not a plain 1.
            CComVariant one(1LL);
            BoundValue increment = std::move(out_.values.back());
            out_.values.pop_back();
            BoundValue start = std::move(out_.values.back());
            out_.values.pop_back();
            if (start.parameter || increment.parameter || !(start.literal == one) || !(increment.literal == one))
                return FailWith("Only IDENTITY(1,1) is offered (position " + std::to_string(at.position) + ").");
            if (TypeOfDeclared(declared).type != DBTYPE_I4)
                return FailWith("An IDENTITY column is a Long column (\"" + name + "\").");
            identity = true;
            // The declared type is checked but not written: SQLite accepts AUTOINCREMENT just on a
            // column declared INTEGER PRIMARY KEY.
            sql += " INTEGER PRIMARY KEY AUTOINCREMENT";
        } else if (!declared.empty()) {
            sql += " " + declared;
        }
        // Constraints may come in any order, or not at all. The first token that starts none of
        // them ends the column, and Create decides whether it is a comma or the closing
        // parenthesis. A bare NULL is accepted and writes nothing.
        for (;;) {
            if (AcceptWord("PRIMARY")) {
                if (!ExpectWord("KEY"))
                    return false;
                // An identity column already has its PRIMARY KEY in the SQL, and SQLite refuses a
                // second one.
                if (!identity)
                    sql += " PRIMARY KEY";
            } else if (AcceptWord("NOT")) {
                if (!ExpectWord("NULL"))
                    return false;
                sql += " NOT NULL";
            } else if (AcceptWord("NULL")) {
            } else if (AcceptWord("UNIQUE")) {
                sql += " UNIQUE";
            } else if (AcceptWord("REFERENCES")) {
                std::string table, column;
                if (!Name(table))
                    return false;
                sql += " REFERENCES " + QuoteName(table);
                if (AcceptSymbol(u"(")) {
                    if (!Name(column) || !ExpectSymbol(u")"))
                        return false;
                    sql += " (" + QuoteName(column) + ")";
                }
            } else {
                return true;
            }
        }
    }

    bool Create()
    {
        out_.kind = JetStatement::Kind::CreateTable;
        // Name is used and not Table, because the new table cannot be described before it exists.
        if (!ExpectWord("TABLE") || !Name(out_.table) || !ExpectSymbol(u"("))
            return false;
        std::string sql = "CREATE TABLE " + QuoteName(out_.table) + " (";
        bool first = true;
        do {
            if (!first)
                sql += ", ";
            first = false;
            if (!ColumnDefinition(sql))
                return false;
        } while (AcceptSymbol(u","));
        if (!ExpectSymbol(u")"))
            return false;
        out_.sql = sql + ")";
        return true;
    }

    static constexpr int kMaxDepth = 64;
    const std::vector<Token>& tokens_;
    const DescribeColumnsFn& describe_;
    JetStatement& out_;
    // Filled by Table with the names as stored, which Column returns in place of the spelling in
    // the statement.
    std::vector<std::string> columns_;
    size_t at_ = 0;
    int depth_ = 0;
    std::string why_;
};

// Reads digits from text at i; false when there are none (or too many).
bool ReadNumber(std::u16string_view text, size_t& i, int& value)
{
    // Reads five digits at most, so the value stays within 99999; a sixth digit makes the read
    // fail. The position has moved even then, so a caller that wants to try another form must
    // restore it.
    size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 5)
        value = value * 10 + (text[i++] - '0');
    return i > start && !(i < text.size() && text[i] >= '0' && text[i] <= '9');
}

void SkipSpaces(std::u16string_view text, size_t& i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
}

bool ReadTime(std::u16string_view text, size_t& i, SYSTEMTIME& st)
{
    int h = 0, m = 0, s = 0;
    if (!ReadNumber(text, i, h) || i >= text.size() || text[i] != ':')
        return false;
    ++i;
    if (!ReadNumber(text, i, m))
        return false;
    if (i < text.size() && text[i] == ':') {
        ++i;
        if (!ReadNumber(text, i, s))
            return false;
    }
    SkipSpaces(text, i);
    std::u16string_view rest = text.substr(i);
    // substr shortens itself near the end of the text, so a missing AM or PM simply does not
    // match.
    if (SameWord(rest.substr(0, 2), "AM") || SameWord(rest.substr(0, 2), "PM")) {
        if (h < 1 || h > 12)
            return false;
        bool pm = SameWord(rest.substr(0, 2), "PM");
        // The remainder turns hour 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM
        // gives 12 and 1 PM gives 13.
        h = h % 12 + (pm ? 12 : 0);
        i += 2;
    }
    if (h > 23 || m > 59 || s > 59)
        return false;
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(m);
    st.wSecond = static_cast<WORD>(s);
    return true;
}

} // namespace

bool ParseDateLiteral(std::u16string_view text, DATE& out)
{
    SYSTEMTIME st{};
    size_t i = 0;
    SkipSpaces(text, i);
    size_t mark = i;
    int a = 0, b = 0, c = 0;
    bool hasDate = false;
    // One number does not show whether a date or a time follows; the character after it does. For
    // 13:45 the test fails, and the text is read again from the mark as a time.
    if (ReadNumber(text, i, a) && i < text.size() && (text[i] == '-' || text[i] == '.' || text[i] == '/')) {
        char16_t separator = text[i++];
        SkipSpaces(text, i);
        if (!ReadNumber(text, i, b) || i >= text.size() || text[i] != separator)
            return false;
        ++i;
        SkipSpaces(text, i);
        if (!ReadNumber(text, i, c))
            return false;
        if (separator == '.' && i < text.size() && text[i] == '.')
            ++i;
        // Slashes mean month/day/year, dashes and dots year, month, day: 5/17/2024 and 2024-5-17
        // are the same date.
        int year = separator == '/' ? c : a, month = separator == '/' ? a : b, day = separator == '/' ? b : c;
        // Years below 100 are refused instead of guessing a century, so 5/17/24 is not a date
        // here.
        if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
            return false;
        st.wYear = static_cast<WORD>(year);
        st.wMonth = static_cast<WORD>(month);
        st.wDay = static_cast<WORD>(day);
        hasDate = true;
        SkipSpaces(text, i);
    } else {
        i = mark;
        // 30 December 1899 is day zero of DATE, so a time alone becomes a pure fraction: 12:00
        // gives 0.5.
        st.wYear = 1899;
        st.wMonth = 12;
        st.wDay = 30;
    }
    if (i < text.size() && !ReadTime(text, i, st))
        return false;
    SkipSpaces(text, i);
    // Leftover text is an error, and so is a blank literal, which has neither a date nor a time.
    if (i != text.size() || (!hasDate && i == mark))
        return false;
    return SystemTimeToVariantTime(&st, &out) != 0;
}

bool TranslateJet(std::u16string_view text, const DescribeColumnsFn& describe, JetStatement& out, std::string& why)
{
    // The output is reset first, so nothing of an earlier statement survives, even when tokenising
    // fails.
    out = JetStatement{};
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, why))
        return false;
    Parser parser(tokens, describe, out);
    return parser.Parse(why);
}

} // namespace jet
