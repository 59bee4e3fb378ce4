#include <activex/persist.h>

#include "meter.h"

#include <gtest/gtest.h>
#include <vogtesting/com.h>

#include <cstring>
#include <string>

namespace {

using Bytes = std::string;

// The extent kept as the meter's raw entry.
struct Extent final : activex::RawProperties {
    HRESULT GetRaw(const com::PersistedProperty&, void* bytes) override
    {
        std::memcpy(bytes, &width, sizeof width);
        return S_OK;
    }
    HRESULT SetRaw(const com::PersistedProperty&, const void* bytes) override
    {
        std::memcpy(&width, bytes, sizeof width);
        return S_OK;
    }
    LONG width = 0;
};

class Persistence : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CComObject<CMeter>::CreateInstance(&meter_), S_OK);
        hold_ = static_cast<IMeter*>(meter_);
    }

    Bytes Save()
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        EXPECT_EQ(activex::SaveProperties(hold_, extent_, meter_types::persisted, stream), S_OK);
        Bytes bytes;
        EXPECT_EQ(com::StreamContents(stream, bytes), S_OK);
        return bytes;
    }
    HRESULT Load(const Bytes& bytes)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream), S_OK);
        return activex::LoadProperties(hold_, extent_, meter_types::persisted, stream);
    }

    vogtesting::ComScope com_;
    CComObject<CMeter>* meter_ = nullptr;
    CComPtr<IDispatch> hold_;
    Extent extent_;
};

const Bytes Saved("\x00\x03\x00\x00"
                  "\x9F\x01\x00\x00"
                  "\x03\x00\x2A\x00\x00\x00"
                  "\x08\x00\x04\x00\x00\x00o\x00\x00\x00",
                  24);

TEST_F(Persistence, EntriesAreWrittenInListOrderWithoutNames)
{
    extent_.width = 415;
    meter_->level = 42;
    meter_->label = u"o";
    EXPECT_EQ(Save(), Saved);
}

TEST_F(Persistence, LoadingAppliesEachEntryThroughThePut)
{
    ASSERT_EQ(Load(Saved), S_OK);
    EXPECT_EQ(extent_.width, 415);
    EXPECT_EQ(meter_->level, 42);
    EXPECT_TRUE(meter_->label == u"o");
    Bytes older = Saved;
    older[1] = 2;
    meter_->level = 0;
    EXPECT_EQ(Load(older), S_OK);
    EXPECT_EQ(meter_->level, 42);
}

TEST_F(Persistence, ALoadEndsAtTheFirstFailure)
{
    Bytes newer = Saved;
    newer[0] = 1;
    EXPECT_EQ(Load(newer), E_FAIL);
    EXPECT_EQ(meter_->level, 0);

    // A negative level is refused by the put; the label after it is not read.
    Bytes refused = Saved;
    refused[10] = '\xFF';
    refused[11] = refused[12] = refused[13] = '\xFF';
    EXPECT_EQ(Load(refused), E_FAIL);
    EXPECT_EQ(extent_.width, 415);
    EXPECT_EQ(meter_->label.m_str, nullptr);

    // A string entry running past the end: the text is not applied.
    Bytes cut = Saved.substr(0, Saved.size() - 2);
    EXPECT_EQ(Load(cut), E_FAIL);
    EXPECT_EQ(meter_->level, 42);
    EXPECT_EQ(meter_->label.m_str, nullptr);
}

TEST_F(Persistence, ATemplatesValuesAreEncodedInListOrder)
{
    // The defaults come from a newly initialised instance.
    meter_->label = u"default";
    extent_.width = 999;
    const activex::TemplateProperty values[] = {{"label", "o"}, {"_cx", "415"}, {"Level", "42"}};
    CComPtr<IStream> stream;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
    ASSERT_EQ(activex::EncodePropertyStream(meter_types::persisted, values, hold_, extent_, stream), S_OK);
    Bytes bytes;
    ASSERT_EQ(com::StreamContents(stream, bytes), S_OK);
    EXPECT_EQ(bytes, Saved);

    const activex::TemplateProperty levelOnly[] = {{"Level", "42"}};
    CComPtr<IStream> partial;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &partial), S_OK);
    ASSERT_EQ(activex::EncodePropertyStream(meter_types::persisted, levelOnly, hold_, extent_, partial), S_OK);
    Bytes encoded;
    ASSERT_EQ(com::StreamContents(partial, encoded), S_OK);
    meter_->label = u"";
    extent_.width = 0;
    ASSERT_EQ(Load(encoded), S_OK);
    EXPECT_EQ(extent_.width, 999);
    EXPECT_EQ(meter_->level, 42);
    EXPECT_TRUE(meter_->label == u"default");
}

TEST_F(Persistence, ATemplateValueTheControlCannotTakeIsAClearError)
{
    const struct {
        activex::TemplateProperty value;
        const char16_t* why;
    } cases[] = {
        {{"Colour", "1"}, u"the control persists no property Colour"},
        {{"Level", "many"}, u"the value \"many\" of Level does not convert"},
        {{"_cx", "wide"}, u"the value \"wide\" of _cx does not convert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.name);
        CComPtr<IStream> stream;
        ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        EXPECT_EQ(activex::EncodePropertyStream(meter_types::persisted, std::span(&c.value, 1), hold_, extent_, stream),
                  E_INVALIDARG);
        CComPtr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        CComBSTR description;
        info->GetDescription(&description);
        EXPECT_TRUE(description == c.why);
    }
}

} // namespace
