/*
 * Turns a token list into a Module by recursive descent, looking at most two tokens ahead and
 * never stepping back. ParseModule tokenizes the text and hands the list to a Parser, whose Run
 * reads the module header, the imports and then one assignment after another until END. A type
 * body leads down through members and tags to type references, and each step leaves the shared
 * position just after what it has read. Errors are thrown as SchemaError from wherever they are
 * found, so a half-built Module is not returned.
 */
#include "parser.h"

#include "diagnostics.h"
#include "lexer.h"

#include <cctype>

namespace asngen {

namespace {

// Only the first character counts: "VogPrice" passes as a type name, "price" as a member or value
// name. This is also what tells a type assignment from a value assignment.
bool IsUpper(const std::string& s) { return !s.empty() && std::isupper(static_cast<unsigned char>(s[0])); }

// Needs a list that ends with an End token, as Tokenize supplies: Peek falls back on the last
// token and Next relies on there being one. The list does not change after construction, so the
// token references that Next and the Expect methods return stay valid while parsing goes on.
class Parser {
public:
    Parser(const std::string& file, std::vector<Token> tokens) : file_(file), toks_(std::move(tokens)) {}

    // Consumes the tokens as it goes, so one Parser reads one module.
    std::unique_ptr<Module> Run()
    {
        auto mod = std::make_unique<Module>();
        mod->file = file_;
        const Token& name = ExpectIdent("a module name");
        mod->name = name.text;
        mod->loc = name.loc;
        ExpectWord("DEFINITIONS");
        if (IsWord("IMPLICIT")) {
            Next();
            ExpectWord("TAGS");
        } else if (IsWord("EXPLICIT") || IsWord("AUTOMATIC")) {
            throw SchemaError(Peek().loc, "only IMPLICIT TAGS modules are supported");
        } else {
            throw SchemaError(Peek().loc, "expected IMPLICIT TAGS after DEFINITIONS");
        }
        ExpectPunct("::=");
        ExpectWord("BEGIN");
        if (IsWord("EXPORTS")) {
            // The export list is skipped without being recorded. The End test is needed because
            // Next stays on the last token, and a missing ";" would otherwise loop forever.
            while (!IsPunct(";") && Peek().kind != TokenKind::End)
                Next();
            ExpectPunct(";");
        }
        if (IsWord("IMPORTS"))
            ParseImports(*mod);
        while (!IsWord("END")) {
            if (Peek().kind == TokenKind::End)
                throw SchemaError(Peek().loc, "missing END of module " + mod->name);
            ParseAssignment(*mod);
        }
        Next();
        if (Peek().kind != TokenKind::End)
            throw SchemaError(Peek().loc, "text after END of module " + mod->name);
        return mod;
    }

private:
    const Token& Peek(size_t ahead = 0) const
    {
        const size_t k = pos_ + ahead;
        return k < toks_.size() ? toks_[k] : toks_.back();
    }
    const Token& Next()
    {
        const Token& t = Peek();
        // The position stops at the End token, so a loop that calls Next must test for End or use
        // an Expect method that fails on it.
        if (pos_ < toks_.size() - 1)
            ++pos_;
        return t;
    }
    // Keywords reach the parser as ordinary identifiers and match by exact text, case included.
    bool IsWord(const char* w, size_t ahead = 0) const
    {
        return Peek(ahead).kind == TokenKind::Identifier && Peek(ahead).text == w;
    }
    bool IsPunct(const char* p) const { return Peek().kind == TokenKind::Punct && Peek().text == p; }
    [[noreturn]] void Fail(const std::string& expected) const
    {
        const Token& t = Peek();
        // An End token has no text and a directive's text lacks its "--@", so both are spelled out
        // for the message.
        const std::string got = t.kind == TokenKind::End ? "end of file"
            : t.kind == TokenKind::Directive             ? "the directive '--@ " + t.text + "'"
                                                         : "'" + t.text + "'";
        throw SchemaError(t.loc, "expected " + expected + ", found " + got);
    }
    const Token& ExpectIdent(const std::string& what)
    {
        if (Peek().kind != TokenKind::Identifier)
            Fail(what);
        return Next();
    }
    void ExpectWord(const char* w)
    {
        if (!IsWord(w))
            Fail(std::string("'") + w + "'");
        Next();
    }
    void ExpectPunct(const char* p)
    {
        if (!IsPunct(p))
            Fail(std::string("'") + p + "'");
        Next();
    }
    int64_t ExpectNumber(const std::string& what)
    {
        if (Peek().kind != TokenKind::Number)
            Fail(what);
        return Next().number;
    }

    // Gathers names until FROM closes the group: "A, B FROM M C FROM N;" gives one import of A and
    // B from M and another of C from N. A list cut off by the end of the file fails in
    // ExpectIdent.
    void ParseImports(Module& mod)
    {
        Next();
        Import current;
        while (!IsPunct(";")) {
            if (IsWord("FROM")) {
                const Location loc = Next().loc;
                if (current.symbols.empty())
                    throw SchemaError(loc, "FROM without imported names");
                const Token& m = ExpectIdent("a module name after FROM");
                current.module = m.text;
                current.loc = m.loc;
                mod.imports.push_back(std::move(current));
                // The old value has been moved from; a fresh Import makes the next group start
                // without names.
                current = Import();
                continue;
            }
            const Token& sym = ExpectIdent("an imported name or FROM");
            current.symbols.emplace_back(sym.text, sym.loc);
            if (IsPunct(","))
                Next();
        }
        // Names still held at the ";" belong to no FROM and would otherwise be dropped silently.
        if (!current.symbols.empty())
            throw SchemaError(current.symbols.front().second, "imported names without FROM");
        Next();
    }

    void ParseAssignment(Module& mod)
    {
        // Directives stand before the name they apply to, so they are held here until the
        // assignment's form and kind are known.
        std::vector<Token> directives;
        while (Peek().kind == TokenKind::Directive)
            directives.push_back(Next());
        const Token& name = ExpectIdent("a type or value assignment");
        if (IsUpper(name.text)) {
            ExpectPunct("::=");
            auto def = std::make_unique<TypeDef>();
            def->name = name.text;
            def->loc = name.loc;
            // A plain back pointer: Run keeps the Module on the heap, so its address stays the
            // same when the owning unique_ptr is moved.
            def->module = &mod;
            if (IsPunct("["))
                throw SchemaError(Peek().loc, "a tagged type assignment is not supported; tag the members instead");
            ParseTypeBody(*def);
            // Checked after the body because ParseTypeBody sets the kind, and "lazy" depends on
            // it.
            for (const Token& d : directives) {
                if (d.text != "lazy")
                    throw SchemaError(d.loc, "unknown directive '--@ " + d.text + "' (known: lazy)");
                if (def->kind != Kind::Choice)
                    throw SchemaError(d.loc, "'--@ lazy' applies to a CHOICE only, not to " + def->name);
                def->lazy = true;
            }
            mod.types.push_back(std::move(def));
            return;
        }
        if (!directives.empty())
            throw SchemaError(directives.front().loc, "a directive stands before a type assignment only");
        // A value assignment: "name INTEGER ::= number". Kept but unused.
        ExpectWord("INTEGER");
        ExpectPunct("::=");
        ValueDef v;
        v.name = name.text;
        v.loc = name.loc;
        v.value = ExpectNumber("an INTEGER value");
        mod.values.push_back(v);
    }

    // Drops a parenthesised constraint by counting brackets, and does nothing if none follows. For
    // "(SIZE (1..8))" the depth goes 1, 2, 1, 0, and the loop ends after the outer ")". Nothing of
    // the constraint is stored, so the limits have no effect on the generated classes.
    void SkipConstraint()
    {
        if (!IsPunct("("))
            return;
        int depth = 0;
        do {
            if (IsPunct("("))
                ++depth;
            else if (IsPunct(")"))
                --depth;
            else if (Peek().kind == TokenKind::End)
                Fail("')'");
            Next();
        } while (depth > 0);
    }

    // Reads "{ name(number), ... }". At least one name is needed, and each comma must be followed
    // by another, since ExpectIdent runs first in every round. The number must be a literal, which
    // may be negative.
    std::vector<NamedNumber> ParseNamedNumbers(bool requireValue)
    {
        std::vector<NamedNumber> names;
        ExpectPunct("{");
        while (true) {
            const Token& n = ExpectIdent("a named value");
            NamedNumber nn;
            nn.name = n.text;
            nn.loc = n.loc;
            if (IsPunct("(")) {
                Next();
                nn.value = ExpectNumber("a number");
                ExpectPunct(")");
            } else if (requireValue) {
                throw SchemaError(n.loc, "named value '" + n.text + "' needs its number, as in " + n.text + "(0)");
            }
            names.push_back(nn);
            if (IsPunct(",")) {
                Next();
                continue;
            }
            ExpectPunct("}");
            return names;
        }
    }

    // A built-in type that a member may name in place. Returns false when the
    // next tokens are no such type.
    bool ParseBuiltin(TypeRef& ref)
    {
        // Set even when false is returned; ParseTypeRef then overwrites it with the type name's
        // location.
        ref.loc = Peek().loc;
        if (IsWord("INTEGER")) {
            Next();
            ref.builtin = Builtin::Integer;
        } else if (IsWord("REAL")) {
            Next();
            ref.builtin = Builtin::Real;
        } else if (IsWord("BOOLEAN")) {
            Next();
            ref.builtin = Builtin::Boolean;
        } else if (IsWord("OCTET") && IsWord("STRING", 1)) {
            Next();
            Next();
            ref.builtin = Builtin::OctetString;
        } else if (IsWord("BIT") && IsWord("STRING", 1)) {
            Next();
            Next();
            ref.builtin = Builtin::BitString;
        } else {
            return false;
        }
        return true;
    }

    // Looks without consuming. These words begin with a capital, so without this test ParseTypeRef
    // could take "NULL" or "ANY" for the name of a type. SET passes when OF follows, because
    // ParseTypeBody supports that form and ParseTypeRef refuses it with its own message.
    void RefuseUnsupported(const std::string& where)
    {
        if (IsWord("SEQUENCE") && IsWord("OF", 1))
            throw SchemaError(Peek().loc, "SEQUENCE OF is not supported" + where);
        if (IsWord("SET") && !IsWord("OF", 1))
            throw SchemaError(Peek().loc, "SET is not supported" + where);
        if (IsWord("NULL") || IsWord("ANY") || (IsWord("OBJECT") && IsWord("IDENTIFIER", 1)) || IsWord("EXTERNAL"))
            throw SchemaError(Peek().loc, Peek().text + " is not supported" + where);
    }

    // Chooses the kind from the leading words. Forms that need a type of their own are tested
    // first; whatever remains, such as "INTEGER" or "VogPrice", becomes an Alias through
    // ParseTypeRef.
    void ParseTypeBody(TypeDef& def)
    {
        RefuseUnsupported("");
        if (IsWord("SEQUENCE")) {
            Next();
            def.kind = Kind::Sequence;
            def.members = ParseMembers(false);
        } else if (IsWord("CHOICE")) {
            Next();
            def.kind = Kind::Choice;
            def.members = ParseMembers(true);
            // An empty SEQUENCE is allowed, but a CHOICE must have something to choose.
            if (def.members.empty())
                throw SchemaError(def.loc, "CHOICE " + def.name + " has no alternatives");
        } else if (IsWord("SET") && IsWord("OF", 1)) {
            Next();
            Next();
            def.kind = Kind::SetOf;
            def.ref = ParseTypeRef(" as a SET OF element");
        } else if (IsWord("ENUMERATED")) {
            Next();
            def.kind = Kind::Enumerated;
            def.names = ParseNamedNumbers(true);
        } else if (IsWord("BIT") && IsWord("STRING", 1) && Peek(2).kind == TokenKind::Punct && Peek(2).text == "{") {
            // Reached only when "{" follows, so a BIT STRING without named bits becomes an Alias
            // of the built-in instead. Named bits are read only here, not on a member's type.
            Next();
            Next();
            def.kind = Kind::BitString;
            def.names = ParseNamedNumbers(true);
        } else if (IsWord("INTEGER") && Peek(1).kind == TokenKind::Punct && Peek(1).text == "{") {
            // Named numbers of an INTEGER type play no part in any operation.
            Next();
            def.kind = Kind::Alias;
            def.ref.builtin = Builtin::Integer;
            def.ref.loc = def.loc;
            ParseNamedNumbers(true);
        } else {
            def.kind = Kind::Alias;
            def.ref = ParseTypeRef("");
        }
        // Covers the kinds that do not end in ParseTypeRef, such as a constraint after an
        // ENUMERATED list; ParseTypeRef has already skipped the one after a reference.
        SkipConstraint();
    }

    // Reads a built-in or a type name together with its constraint, so that a caller finds
    // OPTIONAL or a comma next. A named type is left with its resolved pointer null. The where
    // text is appended to error messages to say which use was refused.
    TypeRef ParseTypeRef(const std::string& where)
    {
        RefuseUnsupported(where);
        TypeRef ref;
        if (ParseBuiltin(ref)) {
            SkipConstraint();
            return ref;
        }
        // Constructed types must be named, because a TypeRef can hold only a built-in or a name.
        // Without this test the keyword itself would be read as a type name.
        if (IsWord("SEQUENCE") || IsWord("CHOICE") || IsWord("ENUMERATED") || (IsWord("SET") && IsWord("OF", 1)))
            throw SchemaError(Peek().loc,
                              Peek().text + " written in place" + where +
                                  "; define it as a type of its own and name it here");
        const Token& t = ExpectIdent("a type");
        if (!IsUpper(t.text))
            throw SchemaError(t.loc, "'" + t.text + "' is no type name (type names begin with a capital)");
        ref.name = t.text;
        ref.loc = t.loc;
        if (IsPunct(".")) {
            throw SchemaError(Peek().loc, "module-qualified type names are not supported; import the name");
        }
        SkipConstraint();
        return ref;
    }

    // Reads "[5]" as number 5 of the Context class, the default in Tag, and "[APPLICATION 5]" as
    // number 5 of the Application class.
    Tag ParseTag()
    {
        ExpectPunct("[");
        Tag tag;
        if (IsWord("APPLICATION")) {
            Next();
            tag.cls = TagClass::Application;
        } else if (IsWord("PRIVATE")) {
            Next();
            tag.cls = TagClass::Private;
        } else if (IsWord("UNIVERSAL")) {
            Next();
            tag.cls = TagClass::Universal;
        }
        // Taken before ExpectNumber moves on, so that a range error points at the number and not
        // at the "]".
        const Location loc = Peek().loc;
        const int64_t n = ExpectNumber("a tag number");
        // The lexer reads "-1" as one number, so negative values arrive here; they must be refused
        // before the cast to unsigned would wrap them.
        if (n < 0 || n > 16383)
            throw SchemaError(loc, "tag number " + std::to_string(n) + " out of range (0 to 16383)");
        tag.number = static_cast<uint32_t>(n);
        ExpectPunct("]");
        return tag;
    }

    // Reads the braces of a SEQUENCE or, with choice set, of a CHOICE. For "price [1] EXPLICIT
    // VogPrice OPTIONAL" the member gets the name price, Context tag 1, explicitTag, the type
    // VogPrice and optional, in that order. Repeated names or tags are not detected here.
    std::vector<Member> ParseMembers(bool choice)
    {
        std::vector<Member> members;
        ExpectPunct("{");
        // Only a list with nothing in it may close here; a "}" after a comma fails in ExpectIdent.
        if (IsPunct("}")) {
            Next();
            return members;
        }
        while (true) {
            // The lexer splits "..." into ".." and ".", so testing for ".." catches the marker.
            if (IsPunct(".."))
                throw SchemaError(Peek().loc, "extension markers are not supported");
            const Token& n = ExpectIdent(choice ? "an alternative name" : "a member name");
            if (IsUpper(n.text))
                throw SchemaError(n.loc,
                                  "'" + n.text + "': member names begin with a small letter (is the name missing?)");
            Member m;
            m.name = n.text;
            m.loc = n.loc;
            // Without brackets the tag stays empty, which differs from a written "[0]".
            if (IsPunct("["))
                m.tag = ParseTag();
            if (IsWord("EXPLICIT")) {
                if (!m.tag)
                    throw SchemaError(Peek().loc, "EXPLICIT without a tag");
                Next();
                m.explicitTag = true;
            } else if (IsWord("IMPLICIT")) {
                Next();
            }
            m.type = ParseTypeRef(" as the type of " + m.name);
            if (IsWord("OPTIONAL")) {
                if (choice)
                    throw SchemaError(Peek().loc, "a CHOICE alternative cannot be OPTIONAL");
                Next();
                m.optional = true;
            } else if (IsWord("DEFAULT")) {
                throw SchemaError(Peek().loc, "DEFAULT is not supported");
            }
            members.push_back(std::move(m));
            if (IsPunct(",")) {
                Next();
                continue;
            }
            ExpectPunct("}");
            return members;
        }
    }

    std::string file_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
};

} // namespace

// The whole text is tokenized first, so a bad character anywhere is reported ahead of a syntax
// error that stands before it.
std::unique_ptr<Module> ParseModule(const std::string& file, const std::string& text)
{
    Parser p(file, Tokenize(file, text));
    return p.Run();
}

} // namespace asngen
