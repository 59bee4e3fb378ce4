// Rowsets of the in-memory test provider for the rowset object's tests: a
// trades table with one column of each kind the row binding tells apart, an
// enumeration of trade states, and a session to open them through.
#pragma once

#include "user_language.h"

#include <com/atl.h>
#include <gtest/gtest.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>
#include <optional>
#include <string>
#include <utilities/localeformats.h>
#include <vector>
#include <vogtesting/oledb.h>
#include <vogtesting/provider.h>
#include <vogtesting/temp_roots.h>

namespace matrel_test {

using vogtesting::provider::Store;

// Fields with the bookmark: 0 bookmark, 1 tradeId (key), 2 firm, 3 price
// (decimal, may be null), 4 quantity (I2), 5 state (enumeration), 6 note
// (300 characters wide), 7 memo (BSTR), 8 volume (I8).
class MemoryRowsets : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("matrel-rowsets");
        com_.emplace();
        ASSERT_TRUE(com_->Ok());
        UseLanguage(LANG_ENGLISH_US);
        InitLocaleFormats();
        Store::Instance().Clear();
        ASSERT_EQ(vogtesting::provider::RegisterTestProvider(), S_OK);
        Store& store = Store::Instance();
        ASSERT_TRUE(store.AddSystemTable("VogTradeState", {{0, "Open"}, {1, "Matched"}, {2, "Cancelled"}}));
        auto column = &Column;
        std::vector<vogtesting::provider::Column> columns = {
            column("tradeId", DBTYPE_I4),  column("firm", DBTYPE_STR),  column("price", DBTYPE_DECIMAL),
            column("quantity", DBTYPE_I2), column("state", DBTYPE_I4),  column("note", DBTYPE_STR),
            column("memo", DBTYPE_BSTR),   column("volume", DBTYPE_I8),
        };
        columns[0].key = true;
        columns[2].nullable = true;
        columns[4].references = "VogTradeState";
        columns[5].nullable = true;
        columns[5].size = 300;
        columns[6].nullable = true;
        ASSERT_TRUE(store.AddTable("VogTradeRep", columns, "Trades"));
    }
    void TearDown() override
    {
        session_.Release();
        source_.Release();
        EXPECT_EQ(Store::Instance().OpenRowsets(), 0u);
        EXPECT_EQ(Store::Instance().HeldRows(), 0u);
        Store::Instance().Clear();
        com_.reset();
        roots_.reset();
    }

    static vogtesting::provider::Column Column(const char* name, DBTYPE type)
    {
        vogtesting::provider::Column c;
        c.name = name;
        c.type = type;
        return c;
    }
    // A price below 0 stands for null.
    static LONG AddTrade(LONG id, const char* firm, double price, short quantity, LONG state,
                         const std::string& note = "", LONGLONG volume = 0)
    {
        CComVariant p(price);
        if (price < 0)
            p.vt = VT_NULL;
        // An empty note is null, not a text given up unfreed.
        CComVariant n;
        if (note.empty())
            n.vt = VT_NULL;
        else
            n = note.c_str();
        return Store::Instance().Insert("VogTradeRep",
                                        {CComVariant(id), CComVariant(firm), p, CComVariant(quantity),
                                         CComVariant(state), n, CComVariant("memo"), CComVariant(volume)});
    }

    CComPtr<IRowset> Open(const char* table = "VogTradeRep")
    {
        if (!session_)
            session_ = vogtesting::OpenSession("Provider=Vog Test Provider;Data Source=Exchange", source_);
        return vogtesting::OpenTable(session_, table);
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    CComPtr<IDBInitialize> source_;
    CComPtr<IOpenRowset> session_;
};

} // namespace matrel_test
