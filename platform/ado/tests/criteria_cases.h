// The criteria texts of the grammar's tests, shared with the fuzz target's
// seeds: the filter texts other parts of the system write (a grid's ADO
// filter text, the program's own strings) and malformed ones.
#pragma once

namespace ado::test {

struct FilterCase {
    const char16_t* text;
    const char* parsed; // the structure, or nullptr for a malformed text
    const char* error; // a part of the error's text
};

inline constexpr FilterCase kFilterCases[] = {
    // As a grid writes its filter for ADO: groups in parentheses, begins-with as LIKE.
    {u"(a = 1) OR (b LIKE 'x*')", "(([a] = 1) OR ([b] LIKE 'x*'))", nullptr},
    {u"(a = 1 AND c = 'z') OR (b LIKE 'x*')", "((([a] = 1) AND ([c] = 'z')) OR ([b] LIKE 'x*'))", nullptr},
    {u"a < 1 AND b <= 2 AND c >= 3 AND d > 4", "(((([a] < 1) AND ([b] <= 2)) AND ([c] >= 3)) AND ([d] > 4))", nullptr},
    // The program's own.
    {u"typeIndex = 0", "([typeIndex] = 0)", nullptr},
    {u"Description= 'T'", "([Description] = 'T')", nullptr},
    {u"secBoardId.secCode = 'X' AND secBoardId.boardId = 'Y'",
     "(([secBoardId.secCode] = 'X') AND ([secBoardId.boardId] = 'Y'))", nullptr},
    {u"sectorId = 'S1' OR sectorId = 'S2'", "(([sectorId] = 'S1') OR ([sectorId] = 'S2'))", nullptr},
    {u"(instrId = 'SHARE' OR instrId = 'GOVT') AND statics.marketId = 'EQ'",
     "((([instrId] = 'SHARE') OR ([instrId] = 'GOVT')) AND ([statics.marketId] = 'EQ'))", nullptr},
    {u"eventTypeDesc = 'Opening auction'", "([eventTypeDesc] = 'Opening auction')", nullptr},
    {u"statics.priceDecimals = 2", "([statics.priceDecimals] = 2)", nullptr},
    // Names, values and keywords.
    {u"col# = 'v' AND [my col] <> 'it''s'", "(([col#] = 'v') AND ([my col] <> 'it''s'))", nullptr},
    {u"x like '%a%' or Y Like 'b*'", "(([x] LIKE '%a%') OR ([Y] LIKE 'b*'))", nullptr},
    {u"a<>-1.5 AND b=+2e3 AND c=.5", "((([a] <> -1.5) AND ([b] = +2e3)) AND ([c] = .5))", nullptr},
    {u"d >= #2024-03-05# AND d < #2024-03-05 12:30:00#", "(([d] >= #2024-03-05#) AND ([d] < #2024-03-05 12:30:00#))",
     nullptr},
    {u"a = 1 OR b = 2 AND c = 3", "(([a] = 1) OR (([b] = 2) AND ([c] = 3)))", nullptr},
    {u"((a = 1))", "([a] = 1)", nullptr},
    {u"  a = ''  ", "([a] = '')", nullptr},
    // Malformed.
    {u"", nullptr, "a column name is expected"},
    {u"a =", nullptr, "a value is expected after the operator"},
    {u"a = 'x", nullptr, "the quote opened here is never closed"},
    {u"a 1", nullptr, "an operator (=, <>, <, <=, >, >= or LIKE) is expected, not \"1\""},
    {u"(a = 1", nullptr, "the parenthesis opened here is never closed"},
    {u"a = 1)", nullptr, "\")\" cannot follow a complete condition"},
    {u"a = 1 b = 2", nullptr, "\"b\" cannot follow a complete condition"},
    {u"a = 1 AND", nullptr, "a column name is expected"},
    {u"AND = 1", nullptr, "not the keyword \"AND\""},
    {u"a LIKE 5", nullptr, "LIKE compares with a quoted text only"},
    {u"a = #2024", nullptr, "the date opened here is never closed"},
    {u"a = ##", nullptr, "the date between the \"#\" signs is empty"},
    {u"a = 1x", nullptr, "\"1x\" is not a number in English form"},
    {u"a = 1,5", nullptr, "\",5\" cannot follow a complete condition"},
    {u"a = b", nullptr, "a value (a quoted text, a number or a #date#) is expected, not \"b\""},
    {u"[a = 1", nullptr, "the bracket opened here is never closed"},
    {u"[] = 1", nullptr, "the brackets hold no column name"},
    {u"a == 1", nullptr, "a value (a quoted text, a number or a #date#) is expected, not \"=\""},
    {u"((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((a = 1", nullptr,
     "the parentheses are nested too deeply"},
};

} // namespace ado::test
