// The rowset object over the real provider on the test host, where what it
// does rests on the provider: the view's filter (alternatives, the case
// flag) and two-key sort, the distinct values through a sorted view, and an
// enumerated column through the provider's system table.
#include "host_rowsets.h"

#include <algorithm>
#include <cctype>
#include <gridkit/model/gxdefs.h>
#include <matrel/oledbparam.h>
#include <mfc/exceptions.h>
#include <set>

namespace {

constexpr const char* kAccounts =
    "VogTrdAccRep trdAccId=BANK1-03 firmId=BANK1 trdAccStatus=active closeOutStatus=0 trdAccGrpId=G3 type=0\n"
    "VogTrdAccRep trdAccId=ISSUER1-01 firmId=ISSUER1 trdAccStatus=active closeOutStatus=0 trdAccGrpId=G4 type=0\n"
    "VogTrdAccRep trdAccId=BROKER2-02 firmId=BROKER2 trdAccStatus=active closeOutStatus=0 trdAccGrpId=G2 type=0\n";

struct Account {
    std::string id, firm, group, status;
    long statusValue;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class HostRowsetObject : public matrel_test::HostRowsets {
protected:
    // The rowsets go before the provider's module does.
    void TearDown() override
    {
        param_.CloseRowset();
        HostRowsets::TearDown();
    }
    int Field(const char* name)
    {
        for (ULONG f = 0; f < param_.GetColumnCount(); ++f)
            if (param_.GetColumnName(static_cast<int>(f)) == name)
                return static_cast<int>(f);
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    CGXStyle Style(int field)
    {
        CGXStyle style;
        param_.GetStyleFromBinding(static_cast<UINT>(field), style);
        return style;
    }
    // Every record of the shown rowset.
    std::vector<Account> Accounts()
    {
        std::vector<Account> accounts;
        for (long r = 0; param_.MoveToRecord(r); ++r) {
            EXPECT_TRUE(param_.GetRowData());
            CGXStyle status = Style(Field("trdAccStatus"));
            accounts.push_back({std::string(Style(Field("trdAccId")).GetValue()),
                                std::string(Style(Field("firmId")).GetValue()),
                                std::string(Style(Field("trdAccGrpId")).GetValue()), std::string(status.GetValue()),
                                status.GetIncludeItemDataPtr() ? static_cast<long>(status.GetItemDataPtr()) : -1});
        }
        return accounts;
    }
    static std::vector<std::string> Ids(const std::vector<Account>& accounts)
    {
        std::vector<std::string> ids;
        for (const Account& a : accounts)
            ids.push_back(a.id);
        return ids;
    }

    COLEDBParam param_;
};

} // namespace

TEST_F(HostRowsetObject, TheViewFiltersAndSortsAsTheHostsRowsSay)
{
    StartExchange(kAccounts);
    param_.SetRowset(Open("VogTrdAccRep"));
    EXPECT_TRUE(param_.HasBookmarks());
    EXPECT_TRUE(param_.CanSort());
    EXPECT_TRUE(param_.CanFilter());
    const std::vector<Account> all = Accounts();
    ASSERT_EQ(all.size(), 6u);
    param_.Reset();
    EXPECT_EQ(param_.GetRecordCount(), 6);

    // firmId "bank1" or trdAccGrpId "g4", in any case; by group descending,
    // then by id.
    CFilterArray filter;
    CFilterEntry firm(static_cast<short>(Field("firmId")), DBCOMPAREOPS_EQ, "bank1", 0);
    CFilterEntry group(static_cast<short>(Field("trdAccGrpId")), DBCOMPAREOPS_EQ, "g4", 0);
    filter.Or(firm);
    filter.Or(group);
    filter.SetCaseSensitive(FALSE);
    CSortArray sort;
    CSortEntry byGroup(static_cast<short>(Field("trdAccGrpId")), 1), byId(static_cast<short>(Field("trdAccId")), 0);
    sort.Add(byGroup);
    sort.Add(byId);
    std::vector<Account> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                 [](const Account& a) { return Lower(a.firm) == "bank1" || Lower(a.group) == "g4"; });
    std::sort(expected.begin(), expected.end(),
              [](const Account& a, const Account& b) { return a.group != b.group ? a.group > b.group : a.id < b.id; });
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_TRUE(param_.ApplyFilter(filter, sort));
    EXPECT_EQ(Ids(Accounts()), Ids(expected));
    EXPECT_EQ(param_.GetRecordCount(), 4);

    // Without the case flag the texts must match exactly: nothing does.
    filter.SetCaseSensitive(TRUE);
    ASSERT_TRUE(param_.ApplyFilter(filter, sort));
    EXPECT_EQ(param_.GetRecordCount(), 0);
    EXPECT_FALSE(param_.MoveToRecord(0));
}

TEST_F(HostRowsetObject, DistinctValuesAndEnumeratedColumnsComeFromTheProvider)
{
    StartExchange(kAccounts);
    param_.SetRowset(Open("VogTrdAccRep"));
    const std::vector<Account> all = Accounts();
    ASSERT_FALSE(all.empty());

    CValueColorList firms;
    param_.GetUniqueFieldValues(static_cast<WORD>(Field("firmId")), firms);
    std::set<std::string> distinct;
    for (const Account& a : all)
        distinct.insert(a.firm);
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < firms.GetSize(); ++i)
        got.push_back(std::string(firms[i].m_strValue));
    EXPECT_EQ(got, std::vector<std::string>(distinct.begin(), distinct.end()));

    // The enumerated column shows its description and keeps the value; its
    // distinct values are its table's descriptions, the shown one among them.
    const int status = Field("trdAccStatus");
    CEnumRowset* lookup = param_.GetEnumRowsets().GetAt(status);
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(all[0].status, param_.GetEnumRowsets().FindText(static_cast<DWORD>(all[0].statusValue), status));
    EXPECT_NE(all[0].statusValue, -1);
    CValueColorList states;
    param_.GetUniqueFieldValues(static_cast<WORD>(status), states);
    EXPECT_TRUE(states.Contains(CString(all[0].status)));
}
