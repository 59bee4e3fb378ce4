// The test provider registered and opened by name, with an order table and
// its status enumeration, and the helpers to read rows as texts.
#pragma once

#include "oledb_fixture.h"

#include <oledb/helpers.h>
#include <oledb/oledb.h>
#include <vogtesting/provider.h>

#include <com/atl.h>
#include <com/memory.h>

#include <string>
#include <vector>

using vogtesting::provider::Store;

// Each test gets a fresh store behind a newly registered provider, filled with three orders and
// the enumeration their status column refers to. Open makes the session on first use, and a rowset
// is then read through a text accessor: MakeTextAccessor lays out the row, Fetch or TakeRows turns
// row handles into strings and gives the handles back. Accessors must be released by the test
// itself. TearDown checks that no rowset or row handle outlived the test.
inline constexpr const char* kOpenString =
    "Provider=Vog Test Provider;Data Source=Exchange;User ID=trader;Password=secret;Prompt=NoPrompt";

// Columns: 1 orderId (key), 2 side, 3 price (may be null), 4 status (enumeration), 5 created.
class ProviderTest : public OleDbTest {
protected:
    void SetUp() override
    {
        // The base class comes first: it sets up the private registry root and COM, which
        // registering the provider relies on.
        OleDbTest::SetUp();
        Store::Instance().Clear();
        ASSERT_EQ(vogtesting::provider::RegisterTestProvider(), S_OK);
        Store& store = Store::Instance();
        ASSERT_TRUE(store.AddSystemTable("VogOrderStatus", {{0, "Active"}, {1, "Filled"}, {2, "Cancelled"}}));
        vogtesting::provider::Column id = MakeColumn("orderId", DBTYPE_I4);
        id.key = true;
        id.description = "Order Id";
        vogtesting::provider::Column price = MakeColumn("price", DBTYPE_R8);
        price.nullable = true;
        vogtesting::provider::Column status = MakeColumn("status", DBTYPE_I4);
        status.references = "VogOrderStatus";
        ASSERT_TRUE(store.AddTable(
            "VogOrderRep",
            {id, MakeColumn("side", DBTYPE_STR), price, status, MakeColumn("created", DBTYPE_DBTIMESTAMP)}, "Orders"));
        // The ids go in as 30, 10, 20 while the tests read 10, 20, 30, so rows come in key order
        // and not in order of insertion.
        bm30_ = AddOrder(30, "Sell", 101.5, 0);
        bm10_ = AddOrder(10, "Buy", 99.25, 1);
        // The lower-case "buy" beside "Buy" lets the find tests tell exact from case-insensitive
        // matching.
        bm20_ = AddOrder(20, "buy", -1, 2);
    }
    void TearDown() override
    {
        // The session goes before its source, since a source with a live session refuses to close.
        // Both go before the counts are checked; rowsets local to a test body are already gone by
        // now.
        session_.Release();
        source_.Release();
        EXPECT_EQ(Store::Instance().OpenRowsets(), 0u);
        EXPECT_EQ(Store::Instance().HeldRows(), 0u);
        Store::Instance().Clear();
        OleDbTest::TearDown();
    }

    static vogtesting::provider::Column MakeColumn(const char* name, DBTYPE type)
    {
        vogtesting::provider::Column c;
        c.name = name;
        c.type = type;
        return c;
    }

    // A negative price stands for null.
    LONG AddOrder(LONG id, const char* side, double price, LONG status)
    {
        CComVariant p(price);
        // Changing only the type tag is enough here, because a double owns no memory.
        if (price < 0)
            p.vt = VT_NULL;
        // The date 46000.5 is noon on 9 December 2025: the whole part counts days and the half is
        // twelve hours.
        return Store::Instance().Insert(
            "VogOrderRep", {CComVariant(id), CComVariant(side), p, CComVariant(status), CComVariant(46000.5, VT_DATE)});
    }

    void OpenSession(const char* text = kOpenString)
    {
        session_ = vogtesting::OpenSession(text, source_);
        ASSERT_TRUE(session_);
    }

    HRESULT Open(const char* table, CComPtr<IRowset>& rowset, ULONG cSets = 0, DBPROPSET* sets = nullptr)
    {
        // Tests that need another connection string call OpenSession themselves before the first
        // Open.
        if (!session_)
            OpenSession();
        CComBSTR name(table);
        DBID id = oledb::NameId(name.m_str);
        return session_->OpenRowset(nullptr, &id, nullptr, IID_IRowset, cSets, sets,
                                    reinterpret_cast<IUnknown**>(&rowset));
    }

    // A row accessor of STR bindings (64 bytes each, with status) for the ordinals.
    struct TextAccessor {
        HACCESSOR handle = 0;
        std::vector<DBORDINAL> ordinals;
        static constexpr DBLENGTH kWidth = 64;
        // Each binding: the text, its length, its status, padded to 8 bytes.
        static constexpr DBLENGTH kStride = kWidth + sizeof(DBLENGTH) + 8;
        DBLENGTH RowSize() const { return ordinals.size() * kStride; }
    };
    static TextAccessor MakeTextAccessor(IUnknown* object, std::vector<DBORDINAL> ordinals)
    {
        TextAccessor a;
        a.ordinals = std::move(ordinals);
        std::vector<DBBINDING> bindings;
        DBBYTEOFFSET offset = 0;
        for (DBORDINAL o : a.ordinals) {
            DBBINDING b{};
            b.iOrdinal = o;
            // With an eight-byte DBLENGTH the stride is 64 + 8 + 8 = 80, so the second binding has
            // its text at 80, its length at 144 and its status at 152. RowText repeats this
            // arithmetic and must change with it.
            b.obValue = offset;
            b.obLength = offset + TextAccessor::kWidth;
            b.obStatus = offset + TextAccessor::kWidth + sizeof(DBLENGTH);
            b.dwPart = DBPART_VALUE | DBPART_STATUS | DBPART_LENGTH;
            b.cbMaxLen = TextAccessor::kWidth;
            b.wType = DBTYPE_STR;
            bindings.push_back(b);
            offset += TextAccessor::kStride;
        }
        CComQIPtr<IAccessor> accessor(object);
        EXPECT_TRUE(accessor);
        if (accessor) {
            EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(), a.RowSize(),
                                               &a.handle, nullptr),
                      S_OK);
        }
        return a;
    }
    // The object must be the rowset the accessor was made on, as the handle means nothing to
    // another one.
    static void Release(IUnknown* object, HACCESSOR handle)
    {
        CComQIPtr<IAccessor> accessor(object);
        EXPECT_EQ(accessor->ReleaseAccessor(handle, nullptr), S_OK);
    }

    // The row's bound values joined by "|", "null" for a null.
    static std::string RowText(IRowset* rowset, const TextAccessor& a, HROW row)
    {
        std::vector<BYTE> buffer(a.RowSize());
        HRESULT hr = rowset->GetData(row, a.handle, buffer.data());
        if (FAILED(hr))
            return "error";
        std::string text;
        DBBYTEOFFSET offset = 0;
        for (size_t i = 0; i < a.ordinals.size(); ++i) {
            // The status is read before the text, because for a null the value part holds nothing
            // to rely on.
            DBSTATUS status = *reinterpret_cast<DBSTATUS*>(&buffer[offset + TextAccessor::kWidth + sizeof(DBLENGTH)]);
            if (i)
                text += "|";
            text += status == DBSTATUS_S_ISNULL ? "null" : reinterpret_cast<const char*>(&buffer[offset]);
            offset += TextAccessor::kStride;
        }
        return text;
    }

    // Rows fetched one call at a time (offset, count), as texts, released again.
    static std::vector<std::string> Fetch(IRowset* rowset, const TextAccessor& a, DBROWOFFSET offset, DBROWCOUNT count,
                                          HRESULT* result = nullptr)
    {
        DBCOUNTITEM obtained = 0;
        // A null array pointer asks the rowset to allocate the handles; TakeRows frees that array.
        HROW* rows = nullptr;
        HRESULT hr = rowset->GetNextRows(DB_NULL_HCHAPTER, offset, count, &obtained, &rows);
        if (result)
            *result = hr;
        return TakeRows(rowset, a, obtained, rows);
    }

    // The texts of rows a call handed out, which are then released and freed.
    static std::vector<std::string> TakeRows(IRowset* rowset, const TextAccessor& a, DBCOUNTITEM obtained, HROW* rows)
    {
        // The texts are read before the handles are released, as a released handle may no longer
        // be used. The array is freed even when no row came; a null one does no harm.
        std::vector<std::string> texts;
        for (DBCOUNTITEM i = 0; i < obtained; ++i)
            texts.push_back(RowText(rowset, a, rows[i]));
        if (obtained)
            rowset->ReleaseRows(obtained, rows, nullptr, nullptr, nullptr);
        CoTaskMemFree(rows);
        return texts;
    }

    // Every row from the start.
    static std::vector<std::string> All(IRowset* rowset, const TextAccessor& a)
    {
        // The restart makes the result independent of earlier fetches. The 1000 is merely more
        // rows than these tables hold, so the fetch ends with the end-of-rowset status.
        rowset->RestartPosition(DB_NULL_HCHAPTER);
        return Fetch(rowset, a, 0, 1000);
    }

    CComPtr<IDBInitialize> source_;
    CComPtr<IOpenRowset> session_;
    LONG bm10_ = 0, bm20_ = 0, bm30_ = 0; // bookmarks of the orders by id
};
