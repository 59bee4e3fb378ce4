// Commands as the workstation uses them: a table named by its text, and a
// parameterised table opened with parameters bound by name.
#include "rowsets_fixture.h"

namespace vogprovider::test {
namespace {

// Runs text commands against a session from the fixture, first by naming a table in several
// spellings and then by opening a parameterised table with bound values. NewCommand supplies the
// command each test starts from. The tests then follow one command through Execute and the rowsets
// it gives, because an open rowset decides whether the text may change and inherits the accessors
// made on the command.
class CommandTest : public ConsumerFixture {
protected:
    // A null text leaves the command with no text set at all, which is a different case from
    // setting an empty string; both must end in DB_E_NOCOMMAND. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    CComPtr<ICommandText> NewCommand(const char* text)
    {
        CComPtr<ICommandText> command;
        EXPECT_EQ(CComQIPtr<IDBCreateCommand>(session)->CreateCommand(nullptr, IID_ICommandText,
                                                                      reinterpret_cast<IUnknown**>(&command)),
                  S_OK);
        if (text) {
            CComBSTR wide(text);
            EXPECT_EQ(command->SetCommandText(DBGUID_DEFAULT, wide.m_str), S_OK);
        }
        return command;
    }
};

TEST_F(CommandTest, TextNamesOneTable)
{
    struct Case {
        const char* text;
        HRESULT result;
    };
    // Keywords match in either case and tabs or newlines may separate them, but the table name is
    // case sensitive and a leading space spoils it. Text after the table name is a command error,
    // while an unusable column list or a lacking name reads as no table.
    const Case cases[] = {
        {nullptr, DB_E_NOCOMMAND},
        {"", DB_E_NOCOMMAND},
        {"VogTrdAccRep", S_OK},
        {"select * from VogTrdAccRep", S_OK},
        {"SELECT\t*\tFROM\nVogTrdAccRep", S_OK},
        {"select *x from VogTrdAccRep", S_OK},
        {"select * from VogTrdAccRep where x", DB_E_ERRORSINCOMMAND},
        {"select a from VogTrdAccRep", DB_E_NOTABLE},
        {"select * from", DB_E_NOTABLE},
        {" VogTrdAccRep", DB_E_NOTABLE},
        {"vogtrdaccrep", DB_E_NOTABLE},
    };
    for (const Case& c : cases) {
        CComPtr<ICommandText> command = NewCommand(c.text);
        CComPtr<IRowset> rowset;
        EXPECT_EQ(command->Execute(nullptr, IID_IRowset, nullptr, nullptr, reinterpret_cast<IUnknown**>(&rowset)),
                  c.result)
            << (c.text ? c.text : "(none)");
        // A successful Execute is not enough: each accepted spelling must also open a table that
        // gives five rows.
        if (c.result == S_OK) {
            EXPECT_EQ(Rows(rowset, {1}).size(), 5u);
        }
    }
    CComPtr<ICommandText> command = NewCommand("VogTrdAccRep");
    CComBSTR text("VogTrdAccRep");
    EXPECT_EQ(command->SetCommandText(DBGUID_SQL, text.m_str), DB_E_DIALECTNOTSUPPORTED);
    GUID dialect{};
    LPOLESTR back = nullptr;
    // The refused dialect must leave the earlier text and dialect in place, so both are read back.
    // The string is allocated for the caller, who frees it.
    ASSERT_EQ(command->GetCommandText(&dialect, &back), S_OK);
    EXPECT_EQ(oledb::AnsiFromOle(back), "VogTrdAccRep");
    EXPECT_EQ(dialect, DBGUID_DEFAULT);
    CoTaskMemFree(back);
    EXPECT_EQ(command->Cancel(), E_NOTIMPL);

    // While a rowset of the command is open its text stays; after, it may change.
    CComPtr<IRowset> open;
    ASSERT_EQ(command->Execute(nullptr, IID_IRowset, nullptr, nullptr, reinterpret_cast<IUnknown**>(&open)), S_OK);
    // The text passed is the one already set, so the refusal depends on the open rowset and not on
    // a change of text.
    EXPECT_EQ(command->SetCommandText(DBGUID_DEFAULT, text.m_str), DB_E_OBJECTOPEN);
    open.Release();
    EXPECT_EQ(command->SetCommandText(DBGUID_DEFAULT, text.m_str), S_OK);
}

TEST_F(CommandTest, ParameterisedTableOpenedWithParametersBoundByName)
{
    CComPtr<ICommandText> command = NewCommand("VogCashPosChangeByAccRep");
    CComQIPtr<ICommandWithParameters> parameters(command);
    DB_UPARAMS count = 0;
    DBPARAMINFO* info = nullptr;
    ASSERT_EQ(parameters->GetParameterInfo(&count, &info, nullptr), S_OK);
    ASSERT_EQ(count, 3u);
    // Without a names buffer the call still succeeds, but each pwszName stays null.
    EXPECT_EQ(info[0].pwszName, nullptr);
    CoTaskMemFree(info);
    OLECHAR* names = nullptr;
    ASSERT_EQ(parameters->GetParameterInfo(&count, &info, &names), S_OK);
    // pwszName points into the separate names buffer, so that buffer is freed only after the last
    // name has been read.
    EXPECT_EQ(oledb::AnsiFromOle(info[0].pwszName), "trdAccId");
    EXPECT_EQ(info[0].dwFlags, DBPARAMFLAGS_ISNULLABLE);
    EXPECT_EQ(info[0].wType, DBTYPE_STR);
    CoTaskMemFree(info);
    CoTaskMemFree(names);

    const OLECHAR* wanted[] = {u"firmId", u"noSuchParameter"};
    DB_LPARAMS ordinals[2] = {};
    // One known and one unknown name give a partial success: firmId maps to ordinal 2, and the
    // unknown name gets 0, which is no valid parameter ordinal.
    EXPECT_EQ(parameters->MapParameterNames(2, wanted, ordinals), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(ordinals[0], 2);
    EXPECT_EQ(ordinals[1], 0);

    // Only parameters 1 and 2 of the three are bound; Execute must accept the third being left
    // out.
    const std::vector<DBBINDING> bindings = TextParamBindings({1, 2});
    CComQIPtr<IAccessor> accessors(command);
    HACCESSOR accessor = 0;
    ASSERT_EQ(accessors->CreateAccessor(DBACCESSOR_PARAMETERDATA, 2, bindings.data(), sizeof(TextParam) * 2, &accessor,
                                        nullptr),
              S_OK);
    // Binding the same parameter twice fails the whole call, and the status array blames the
    // second entry.
    DBBINDING twice[2] = {bindings[0], bindings[0]};
    DBBINDSTATUS status[2] = {};
    HACCESSOR refused = 0;
    EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_PARAMETERDATA, 2, twice, 16, &refused, status), DB_E_ERRORSOCCURRED);
    EXPECT_EQ(status[1], DBBINDSTATUS_BADBINDINFO);
    // A row accessor made before Execute works on the rowset it gives.
    HACCESSOR row = TextAccessor(command, {1});

    TextParam values[2] = {{DBSTATUS_S_OK, "A1"}, {DBSTATUS_S_ISNULL, nullptr}};
    DBPARAMS params{values, 1, accessor};
    CComPtr<IRowset> first, again;
    ASSERT_EQ(command->Execute(nullptr, IID_IRowset, &params, nullptr, reinterpret_cast<IUnknown**>(&first)), S_OK);
    // The first rowset is still open here, so one command must support two rowsets at once with
    // the same parameters.
    ASSERT_EQ(command->Execute(nullptr, IID_IRowset, &params, nullptr, reinterpret_cast<IUnknown**>(&again)), S_OK);
    HROW* none = nullptr;
    DBCOUNTITEM got = 0;
    EXPECT_EQ(first->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &none), DB_S_ENDOFROWSET);
    CComQIPtr<IAccessor> rowAccessors(first);
    DBREFCOUNT refs = 0;
    // The rowset's copy of the accessor has its own count: 1 at the start, 2 after AddRefAccessor,
    // untouched by the command's release, and 1 after its own. A count shared with the command
    // would end at 0.
    EXPECT_EQ(rowAccessors->AddRefAccessor(row, &refs), S_OK);
    EXPECT_EQ(accessors->ReleaseAccessor(row, &refs), S_OK);
    EXPECT_EQ(rowAccessors->ReleaseAccessor(row, &refs), S_OK);
    EXPECT_EQ(refs, 1u);

    // One execution takes a single parameter set; two are refused as an invalid argument.
    params.cParamSets = 2;
    CComPtr<IRowset> bad;
    EXPECT_EQ(command->Execute(nullptr, IID_IRowset, &params, nullptr, reinterpret_cast<IUnknown**>(&bad)),
              E_INVALIDARG);
    params = DBPARAMS{values, 1, row};
    EXPECT_EQ(command->Execute(nullptr, IID_IRowset, &params, nullptr, reinterpret_cast<IUnknown**>(&bad)),
              DB_E_BADACCESSORHANDLE);
}

} // namespace
} // namespace vogprovider::test
