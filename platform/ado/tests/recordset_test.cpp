// The recordset over the test provider: filters evaluated by the facade on
// values of every kind, sorts, moves, Find, bookmarks, the shared row
// position, rebinding, and the errors of bad arguments and of no current
// record.
#include "recordset_fixture.h"

#include <oledb/helpers.h>

namespace ado::test {
namespace {

using RecordsetTest = RecordsetFixture;

TEST_F(RecordsetTest, FiltersCompareTextsWithoutCaseAndOtherValuesByTheColumnsType)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    struct Case {
        const char16_t* filter;
        const char* ids;
    };
    // The value in the filter is read as the column's type: the text '24.50' equals the number
    // 24.5, and 1e2 still lets in the price 100 of record 1. Record 4 has nulls for its price and
    // name, and a null passes no comparison, so even statics.secName <> 'x' leaves it out.
    const Case cases[] = {
        {u"secBoardId.secCode = 'acme'", "1"},
        {u"secBoardId.secCode = 'ACME' OR secBoardId.secCode = 'Bolt'", "1 2"},
        {u"dynamics.lastPrice > 50", "1 3"},
        {u"dynamics.lastPrice = 24.5 AND secBoardId.secCode <> 'BOLT'", "5"},
        {u"dynamics.lastPrice = '24.50'", "2 5"},
        {u"dynamics.lastPrice <= 1e2", "1 2 3 5"},
        {u"statics.secName LIKE 'a*'", "1 5"},
        {u"statics.secName LIKE '%WORKS'", "2"},
        {u"statics.secName <> 'x'", "1 2 3 5"},
        {u"statics.expiryDate < #2024-06-01#", "1 5"},
        {u"statics.expiryDate >= #2024-06-30 00:00:00#", "2 3"},
        {u"active = 'False'", "3 4"},
        {u"(id = 1 OR id = 2) AND dynamics.lastPrice > 50", "1"},
        {u"id = 1 OR id = 2 AND dynamics.lastPrice > 50", "1"},
        {u"[statics.secName] = 'government BOND'", "3"},
        {u"id > 9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(oledb::AnsiFromOle(c.filter));
        // Each filter replaces the one before it and does not narrow it: the first case leaves
        // only record 1, yet the second finds 1 and 2.
        ASSERT_EQ(SetFilter(recordset, c.filter), S_OK) << ErrorText();
        EXPECT_EQ(Ids(recordset), c.ids);
    }
}

TEST_F(RecordsetTest, ABadFilterIsRefusedWithItsReasonAndTheFilterBeforeItStays)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    // This filter leaves records 1 and 3, the state that every refused filter below has to
    // preserve.
    ASSERT_EQ(SetFilter(recordset, u"dynamics.lastPrice > 50"), S_OK);
    struct Case {
        const char16_t* filter;
        const char* error;
    };
    // The position in a syntax error counts from 1. The criteria "id = " have five characters, so
    // the missing value is reported at character 6, just past their end.
    const Case cases[] = {
        {u"nothing = 1", "The recordset has no column \"nothing\"."},
        {u"id = 'abc'", "The value \"abc\" is not one of the column \"id\"'s type, so it cannot be compared with it."},
        {u"dynamics.lastPrice LIKE '1*'", "LIKE compares texts, and the column \"dynamics.lastPrice\" holds no texts."},
        {u"id = ", "The criteria \"id = \" are not valid at character 6: a value is expected after the operator."},
        {u"statics.expiryDate = #soon#", "The value \"soon\" is not one of the column \"statics.expiryDate\"'s type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(oledb::AnsiFromOle(c.filter));
        EXPECT_EQ(SetFilter(recordset, c.filter), adErrInvalidArgument);
        // Only a part of the message has to match, so an expected text may stop before the message
        // does, as the one for #soon# does.
        EXPECT_NE(ErrorText().find(c.error), std::string::npos);
        // Checked after each refusal, so a bad filter that cleared or half replaced the good one
        // would show at once.
        EXPECT_EQ(Ids(recordset), "1 3");
    }
    CComVariant filter;
    ASSERT_EQ(recordset->get_Filter(&filter), S_OK);
    EXPECT_EQ(oledb::AnsiFromOle(filter.bstrVal), "dynamics.lastPrice > 50");
    // A filter given as a number is a different case from a bad text: this constant gets the error
    // for a feature that is not available, not the one for an invalid argument.
    EXPECT_EQ(recordset->put_Filter(CComVariant(static_cast<LONG>(adFilterPendingRecords))), adErrFeatureNotAvailable);
}

TEST_F(RecordsetTest, AnEmptyFilterOrNoneClearsIt)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    // Four ways to say no filter: an empty text, a text of blanks, the constant adFilterNone and
    // an empty variant. The cast to LONG picks the constructor that makes a VT_I4.
    const CComVariant clearing[] = {CComVariant(CComBSTR(u"")), CComVariant(CComBSTR(u"   ")),
                                    CComVariant(static_cast<LONG>(adFilterNone)), CComVariant()};
    for (const CComVariant& clear : clearing) {
        // Set again on every pass, so that each clearing value has a filter to remove.
        ASSERT_EQ(SetFilter(recordset, u"id = 2"), S_OK);
        EXPECT_EQ(Ids(recordset), "2");
        ASSERT_EQ(recordset->put_Filter(clear), S_OK);
        EXPECT_EQ(Ids(recordset), "1 2 3 4 5");
        CComVariant filter;
        ASSERT_EQ(recordset->get_Filter(&filter), S_OK);
        // A cleared filter reads back as the number adFilterNone, whichever of the four values
        // cleared it.
        EXPECT_EQ(filter.vt, VT_I4);
        EXPECT_EQ(filter.lVal, adFilterNone);
    }
}

TEST_F(RecordsetTest, SortsByItsKeysAndKeepsTheRowsetsOrderAmongEquals)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    struct Case {
        const char16_t* sort;
        const char* ids;
    };
    // A null sorts below every value, so record 4 is first ascending and last descending. Records
    // 2 and 5 share the price 24.5 and stay in the rowset's order both ways, so the descending
    // list is not the ascending one reversed; only the second key, id DESC, puts 5 before 2. An
    // empty sort brings back the rowset's order.
    const Case cases[] = {
        {u"dynamics.lastPrice ASC", "4 2 5 3 1"},           {u"dynamics.lastPrice DESC", "1 3 2 5 4"},
        {u"dynamics.lastPrice DESC, id DESC", "1 3 5 2 4"}, {u"secBoardId.secCode", "1 5 2 3 4"},
        {u"statics.expiryDate ASC", "4 1 5 2 3"},           {u"", "1 2 3 4 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(oledb::AnsiFromOle(c.sort));
        ASSERT_EQ(SetSort(recordset, c.sort), S_OK) << ErrorText();
        EXPECT_EQ(Ids(recordset), c.ids);
    }
    ASSERT_EQ(SetSort(recordset, u"dynamics.lastPrice DESC"), S_OK);
    ASSERT_EQ(SetFilter(recordset, u"active = 'True'"), S_OK);
    // The sort alone gives 1 3 2 5 4; the filter then drops the inactive records 3 and 4 and keeps
    // the order of the others.
    EXPECT_EQ(Ids(recordset), "1 2 5");
    EXPECT_EQ(SetSort(recordset, u"nothing ASC"), adErrInvalidArgument);
    EXPECT_EQ(ErrorText(), "The recordset has no column \"nothing\" to sort by.");
    // After its direction a key is complete, so a second name without a comma is refused.
    EXPECT_EQ(SetSort(recordset, u"id ASC id"), adErrInvalidArgument);
    EXPECT_EQ(Ids(recordset), "1 2 5");
}

TEST_F(RecordsetTest, MovesStopAtBofAndEofAndAnEmptyRecordsetIsBoth)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    EXPECT_FALSE(Bof(recordset));
    EXPECT_EQ(Text(recordset, "id"), "1");
    ASSERT_EQ(recordset->MoveLast(), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "5");
    // Stepping off the last record succeeds and arrives at EOF; only a further step from there is
    // an error.
    ASSERT_EQ(recordset->MoveNext(), S_OK);
    EXPECT_TRUE(Eof(recordset));
    EXPECT_EQ(recordset->MoveNext(), adErrNoCurrentRecord);
    EXPECT_EQ(ErrorText(), "The recordset is at EOF: there is no next record.");
    CComPtr<ADOFields> fields;
    ASSERT_EQ(recordset->get_Fields(&fields), S_OK);
    CComPtr<ADOField> id;
    // A field can be fetched while there is no current record. It is reading its value that needs
    // one.
    ASSERT_EQ(fields->get_Item(CComVariant(0), &id), S_OK);
    CComVariant value;
    EXPECT_EQ(id->get_Value(&value), adErrNoCurrentRecord);
    EXPECT_EQ(ErrorText(), "The recordset has no current record: it is at BOF or EOF.");
    // From EOF one step back lands on the last record, and the field object fetched at EOF now
    // reads it.
    ASSERT_EQ(recordset->MovePrevious(), S_OK);
    ASSERT_EQ(id->get_Value(&value), S_OK);
    EXPECT_EQ(value.lVal, 5);
    ASSERT_EQ(recordset->MoveFirst(), S_OK);
    ASSERT_EQ(recordset->MovePrevious(), S_OK);
    EXPECT_TRUE(Bof(recordset));
    EXPECT_EQ(recordset->MovePrevious(), adErrNoCurrentRecord);
    // The same at the other end: from BOF one step forward lands on the first record.
    ASSERT_EQ(recordset->MoveNext(), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "1");

    ASSERT_EQ(SetFilter(recordset, u"id = 0"), S_OK);
    EXPECT_TRUE(Bof(recordset));
    EXPECT_TRUE(Eof(recordset));
    // On an empty recordset MoveFirst and MoveLast succeed and leave it at both BOF and EOF,
    // unlike MoveNext at EOF, which fails.
    EXPECT_EQ(recordset->MoveFirst(), S_OK);
    EXPECT_EQ(recordset->MoveLast(), S_OK);
    EXPECT_TRUE(Bof(recordset) && Eof(recordset));
}

TEST_F(RecordsetTest, FieldsByNumberOrNameWithTheirNamesAndValues)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    CComPtr<ADOFields> fields;
    ASSERT_EQ(recordset->get_Fields(&fields), S_OK);
    LONG count = 0;
    ASSERT_EQ(fields->get_Count(&count), S_OK);
    EXPECT_EQ(count, 6);
    CComPtr<ADOField> field;
    // Fields are numbered from 0, so this is the fourth of the six.
    ASSERT_EQ(fields->get_Item(CComVariant(3), &field), S_OK);
    CComBSTR name;
    ASSERT_EQ(field->get_Name(&name), S_OK);
    EXPECT_EQ(oledb::AnsiFromOle(name), "dynamics.lastPrice");
    CComVariant value;
    ASSERT_EQ(field->get_Value(&value), S_OK);
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_EQ(value.dblVal, 100.0);
    // A field read after a move reads the record current then.
    ASSERT_EQ(recordset->put_Bookmark(CComVariant()), adErrInvalidArgument);
    // No move is called here: setting the filter makes record 4, the only one left, current, and
    // the field object fetched before reads that record.
    ASSERT_EQ(SetFilter(recordset, u"id = 4"), S_OK);
    // CComVariant has no address operator of its own, so unlike a CComPtr or CComBSTR it is not
    // emptied when its address is passed; the old value is cleared by hand.
    value.Clear();
    ASSERT_EQ(field->get_Value(&value), S_OK);
    EXPECT_EQ(value.vt, VT_NULL);
    // The column is found although the name is written in another case.
    EXPECT_EQ(Text(recordset, "STATICS.SECNAME"), "<null>");

    CComPtr<ADOField> none;
    EXPECT_EQ(fields->get_Item(CComVariant("statics.nothing"), &none), adErrItemNotFound);
    EXPECT_EQ(ErrorText(), "The recordset has no field \"statics.nothing\".");
    // With six fields the last number is 5, so 6 is the first one out of range.
    EXPECT_EQ(fields->get_Item(CComVariant(6), &none), adErrItemNotFound);
    EXPECT_EQ(ErrorText(), "The recordset has no field number 6 (it has 6).");
    EXPECT_FALSE(none);
}

TEST_F(RecordsetTest, FindTakesOneTermFromTheStartInEitherDirection)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    // This error code in a variant is how Automation marks an optional argument that was left out;
    // Find then starts at the current record.
    CComVariant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    ASSERT_EQ(recordset->Find(CComBSTR(u"dynamics.lastPrice = 24.5"), 0, adSearchForward, missing), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "2");
    // The current record matches itself; skipping it finds the next.
    ASSERT_EQ(recordset->Find(CComBSTR(u"dynamics.lastPrice = 24.5"), 0, adSearchForward, missing), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "2");
    // One record is skipped, so the search starts at record 3 and reaches the other price of 24.5
    // at record 5.
    ASSERT_EQ(recordset->Find(CComBSTR(u"dynamics.lastPrice = 24.5"), 1, adSearchForward, missing), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "5");
    ASSERT_EQ(recordset->Find(CComBSTR(u"dynamics.lastPrice = 24.5"), 1, adSearchForward, missing), S_OK);
    // A search that finds nothing still returns S_OK; the caller learns of it from EOF, or from
    // BOF when searching backward.
    EXPECT_TRUE(Eof(recordset));
    ASSERT_EQ(recordset->MoveLast(), S_OK);
    // Skipping follows the direction of the search: from record 5 it starts at 4 and goes down to
    // 1.
    ASSERT_EQ(recordset->Find(CComBSTR(u"secBoardId.secCode LIKE 'a*'"), 1, adSearchBackward, missing), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "1");
    ASSERT_EQ(recordset->Find(CComBSTR(u"secBoardId.secCode LIKE 'a*'"), 1, adSearchBackward, missing), S_OK);
    EXPECT_TRUE(Bof(recordset));

    // From a bookmark.
    ASSERT_EQ(recordset->MoveLast(), S_OK);
    CComVariant last;
    ASSERT_EQ(recordset->get_Bookmark(&last), S_OK);
    EXPECT_EQ(last.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(recordset->MoveFirst(), S_OK);
    // Every record satisfies id > 0 and record 1 is current, so ending on 5 shows that the search
    // began at the bookmark.
    ASSERT_EQ(recordset->Find(CComBSTR(u"id > 0"), 0, adSearchForward, last), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "5");
    ASSERT_EQ(recordset->MoveFirst(), S_OK);
    ASSERT_EQ(recordset->put_Bookmark(last), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "5");

    EXPECT_EQ(recordset->Find(CComBSTR(u"id = 1 OR id = 2"), 0, adSearchForward, missing), adErrInvalidArgument);
    EXPECT_NE(ErrorText().find("a search takes one condition"), std::string::npos);
    // Zero is neither of the two directions, and it is refused, not taken as a default.
    EXPECT_EQ(recordset->Find(CComBSTR(u"id = 1"), 0, static_cast<SearchDirectionEnum>(0), missing),
              adErrInvalidArgument);
    // The refused searches left record 5 current, so this step reaches EOF, where a search without
    // a bookmark has nowhere to start.
    ASSERT_EQ(recordset->MoveNext(), S_OK);
    EXPECT_EQ(recordset->Find(CComBSTR(u"id = 1"), 0, adSearchForward, missing), adErrNoCurrentRecord);
}

TEST_F(RecordsetTest, TheCurrentRecordIsTheSourcesRowPosition)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    // In descending order the first record is 5, so one step forward makes 4 current.
    ASSERT_EQ(SetSort(recordset, u"id DESC"), S_OK);
    ASSERT_EQ(recordset->MoveNext(), S_OK);
    HROW row = DB_NULL_HROW;
    HCHAPTER chapter = DB_NULL_HCHAPTER;
    DBPOSITIONFLAGS flags = DBPOSITION_NOROW;
    ASSERT_EQ(source_->position->GetRowPosition(&chapter, &row, &flags), S_OK);
    EXPECT_EQ(row, HROW(BookmarkOf(4)));
    // GetRowPosition hands out the row with a reference of its own, which the caller has to
    // release.
    source_->rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);

    // Another consumer of the row position moves it: the recordset follows.
    ASSERT_EQ(source_->position->SetRowPosition(DB_NULL_HCHAPTER, BookmarkOf(2), DBPOSITION_OK), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "2");
    // The walk goes on in the recordset's sort from the row set by the other consumer: after 2
    // only 1 is left.
    EXPECT_EQ(IdsFromHere(recordset), "2 1");
    ASSERT_EQ(source_->position->GetRowPosition(&chapter, &row, &flags), S_OK);
    // The walk ended at EOF, and the shared position says so: no row, and therefore none to
    // release here.
    EXPECT_EQ(row, DB_NULL_HROW);
    EXPECT_EQ(flags, DBPOSITION_EOF);
    // A row the filter leaves out is no record of the recordset.
    ASSERT_EQ(SetFilter(recordset, u"id > 3"), S_OK);
    ASSERT_EQ(source_->position->SetRowPosition(DB_NULL_HCHAPTER, BookmarkOf(1), DBPOSITION_OK), S_OK);
    // Record 1 does not pass id > 3, so the recordset reports EOF and does not show a record its
    // filter excludes.
    EXPECT_TRUE(Eof(recordset));
}

TEST_F(RecordsetTest, ARowTheSourceAlreadyHasCurrentStaysCurrent)
{
    source_->Replace(Boards());
    // The position is set before the recordset exists, so binding has to adopt the row and not
    // move to the first record.
    ASSERT_EQ(source_->position->SetRowPosition(DB_NULL_HCHAPTER, BookmarkOf(3), DBPOSITION_OK), S_OK);
    CComPtr<_ADORecordset> recordset = NewRecordset();
    ASSERT_EQ(recordset->putref_DataSource(source_->GetUnknown()), S_OK);
    EXPECT_EQ(Text(recordset, "id"), "3");
    // At its end the source's row position is no record: the first one is current.
    ASSERT_EQ(recordset->MoveLast(), S_OK);
    // This moves the shared position past the end, which is what the second recordset finds when
    // it binds.
    ASSERT_EQ(recordset->MoveNext(), S_OK);
    CComPtr<_ADORecordset> second = NewRecordset();
    ASSERT_EQ(second->putref_DataSource(source_->GetUnknown()), S_OK);
    EXPECT_EQ(Text(second, "id"), "1");
}

TEST_F(RecordsetTest, ASourceWithoutARowPositionGetsOneOfTheRecordsets)
{
    // Has to be set before Open, since the recordset is bound to the source there.
    source_->offerPosition = false;
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    EXPECT_EQ(Ids(recordset), "1 2 3 4 5");
}

TEST_F(RecordsetTest, ANewDataMemberRebindsWithTheSameCriteria)
{
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    CComPtr<CComObject<EventsVt>> events = Make<EventsVt>();
    // Connected before the filter and the sort are set, so the single entry expected below also
    // shows that neither of them added one.
    Advise(recordset, events->GetUnknown(), IID_RecordsetEventsVt);
    ASSERT_EQ(SetFilter(recordset, u"active = 'True'"), S_OK);
    ASSERT_EQ(SetSort(recordset, u"id DESC"), S_OK);
    source_->Replace(Boards());
    EXPECT_EQ(events->heard, std::vector<std::string>{"recordset 7"});
    // Of the active records 1, 2 and 5 the descending sort puts 5 first, and rebinding makes it
    // current.
    EXPECT_EQ(Text(recordset, "id"), "5");
    EXPECT_EQ(Ids(recordset), "5 2 1");
    // Without a rowset the recordset is empty but not closed: BOF, EOF and the fields still
    // answer, with no fields to count.
    source_->Replace(nullptr);
    EXPECT_TRUE(Bof(recordset) && Eof(recordset));
    CComPtr<ADOFields> fields;
    ASSERT_EQ(recordset->get_Fields(&fields), S_OK);
    LONG count = -1;
    ASSERT_EQ(fields->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(RecordsetTest, CloseGivesBackEveryRowAndAClosedRecordsetSaysSo)
{
    // The recordset's own row position, so that every row held is the recordset's.
    source_->offerPosition = false;
    CComPtr<_ADORecordset> recordset = Open();
    ASSERT_TRUE(recordset);
    ASSERT_EQ(SetSort(recordset, u"id DESC"), S_OK);
    EXPECT_GT(Store().HeldRows(), 0u);
    // The cursor type cannot be changed while the recordset is open; the same call succeeds after
    // Close.
    EXPECT_EQ(recordset->put_CursorType(adOpenStatic), adErrObjectOpen);
    ASSERT_EQ(recordset->Close(), S_OK);
    EXPECT_EQ(Store().HeldRows(), 0u);
    // Close also takes the recordset off the source's list of listeners, so later changes of the
    // source no longer reach it.
    EXPECT_TRUE(source_->listeners.empty());
    VARIANT_BOOL eof = VARIANT_FALSE;
    EXPECT_EQ(recordset->get_EOF(&eof), adErrObjectClosed);
    EXPECT_EQ(ErrorText(), "The recordset is closed: no data source is set.");
    EXPECT_EQ(recordset->MoveFirst(), adErrObjectClosed);
    EXPECT_EQ(SetFilter(recordset, u"id = 1"), adErrObjectClosed);
    CComPtr<ADOFields> fields;
    EXPECT_EQ(recordset->get_Fields(&fields), adErrObjectClosed);
    // The cursor settings belong to a closed recordset.
    ASSERT_EQ(recordset->put_CursorType(adOpenDynamic), S_OK);
    ASSERT_EQ(recordset->put_CursorLocation(adUseServer), S_OK);
    // Closed or not, the value itself is checked: 7 is no cursor type. The type read back below is
    // still the one set before the refusal.
    EXPECT_EQ(recordset->put_CursorType(static_cast<CursorTypeEnum>(7)), adErrInvalidArgument);
    EXPECT_EQ(recordset->put_CursorLocation(adUseNone), adErrInvalidArgument);
    CursorTypeEnum type = adOpenUnspecified;
    ASSERT_EQ(recordset->get_CursorType(&type), S_OK);
    EXPECT_EQ(type, adOpenDynamic);
    // Boards() gives the data that a source is filled with, not a source, so the recordset cannot
    // be bound to it directly.
    EXPECT_EQ(recordset->putref_DataSource(Boards()), adErrInvalidArgument);
    EXPECT_EQ(ErrorText(), "The data source of a recordset must offer the DataSource interface.");
}

} // namespace
} // namespace ado::test
