/*
 * Checks how a meter control's properties travel to and from a binary stream. A fixture creates a
 * fresh meter per test and offers a save and a load over memory streams, and a constant of 24
 * bytes is the reference that tests compare with, load from or patch at fixed offsets. The same
 * layout is reached by direct calls, by encoding a template's text values, through
 * IPersistStreamInit and through IPersistStorage. A change to the layout or to the list of
 * persisted properties shows up in that constant, and the patched offsets have to move with it.
 */
#include <activex/font.h>
#include <activex/ole.h>
#include <activex/persist.h>
#include <com/property_stream.h>
#include <win32/codepage.h>

#include "meter.h"

#include <gtest/gtest.h>
#include <vogtesting/com.h>

#include <string>

namespace {

using Bytes = std::string;

class Persistence : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CComObject<CMeter>::CreateInstance(&meter_), S_OK);
        // CreateInstance hands out the object with no reference counted yet, so hold_ takes the
        // first one. meter_ stays a plain pointer for reaching the fields and is valid as long as
        // hold_ lives.
        hold_ = static_cast<IMeter*>(meter_);
    }

    Bytes Save()
    {
        CComPtr<IStream> stream;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function
        // has to return one.
        EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        EXPECT_EQ(activex::SaveProperties(hold_, *meter_, meter_types::persisted, stream), S_OK);
        Bytes bytes;
        EXPECT_EQ(com::StreamContents(stream, bytes), S_OK);
        return bytes;
    }
    // Hands the load's result back unchecked, since some tests expect it to fail partway.
    HRESULT Load(const Bytes& bytes)
    {
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream), S_OK);
        return activex::LoadProperties(hold_, *meter_, meter_types::persisted, stream);
    }

    // Declared first so that it is destroyed last: hold_ releases the meter while COM is still set
    // up.
    vogtesting::ComScope com_;
    CComObject<CMeter>* meter_ = nullptr;
    CComPtr<IDispatch> hold_;
};

// Version 0x0300 in four bytes, low byte first; width 0x019F = 415 without a type; level as type 3
// (VT_I4) and 0x2A = 42; label as type 8 (VT_BSTR), a byte count of 4, then "o" and its terminator
// in UTF-16. That makes 4 + 4 + 6 + 10 = 24. The length must be given because the literal holds
// zero bytes, and a plain C string would end at the first. Level's value starts at offset 10,
// label's type at 14.
const Bytes Saved("\x00\x03\x00\x00"
                  "\x9F\x01\x00\x00"
                  "\x03\x00\x2A\x00\x00\x00"
                  "\x08\x00\x04\x00\x00\x00o\x00\x00\x00",
                  24);

TEST_F(Persistence, EntriesAreWrittenInListOrderWithoutNames)
{
    meter_->width = 415;
    meter_->level = 42;
    meter_->label = u"o";
    EXPECT_EQ(Save(), Saved);
}

TEST_F(Persistence, LoadingAppliesEachEntryThroughThePut)
{
    ASSERT_EQ(Load(Saved), S_OK);
    EXPECT_EQ(meter_->width, 415);
    EXPECT_EQ(meter_->level, 42);
    EXPECT_TRUE(meter_->label == u"o");
    Bytes older = Saved;
    // Byte 1 is the second lowest of the version, so this turns 0x0300 into 0x0200; an older
    // version still loads. Level is reset so that its 42 has to come from this second load.
    older[1] = 2;
    meter_->level = 0;
    EXPECT_EQ(Load(older), S_OK);
    EXPECT_EQ(meter_->level, 42);
}

TEST_F(Persistence, ALoadEndsAtTheFirstFailure)
{
    Bytes newer = Saved;
    // Version 0x0301, one above what a save writes, fails before level is applied, so level keeps
    // its initial 0.
    newer[0] = 1;
    EXPECT_EQ(Load(newer), E_FAIL);
    EXPECT_EQ(meter_->level, 0);

    // A negative level is refused by the put; the label after it is not read.
    Bytes refused = Saved;
    // Offsets 10 to 13 are level's four bytes; filled with 0xFF they read as -1. Width stands
    // earlier in the stream, so it has been applied by then and is not rolled back.
    refused[10] = '\xFF';
    refused[11] = refused[12] = refused[13] = '\xFF';
    EXPECT_EQ(Load(refused), E_FAIL);
    EXPECT_EQ(meter_->width, 415);
    EXPECT_EQ(meter_->label.m_str, nullptr);

    // A string entry running past the end: the text is not applied.
    Bytes cut = Saved.substr(0, Saved.size() - 2);
    // The label's count still says 4 bytes, but only 2 follow it in the remaining 22. Level's
    // entry is complete and comes first, so it is applied.
    EXPECT_EQ(Load(cut), E_FAIL);
    EXPECT_EQ(meter_->level, 42);
    EXPECT_EQ(meter_->label.m_str, nullptr);
}

TEST_F(Persistence, ATemplatesValuesAreEncodedInListOrder)
{
    // The defaults come from a newly initialised instance.
    meter_->label = u"default";
    meter_->width = 999;
    // Given in another order than the persisted list, yet the bytes must equal Saved: the list
    // sets the order, and the names just pick the entries.
    const activex::TemplateProperty values[] = {{"label", "o"}, {"_cx", "415"}, {"Level", "42"}};
    CComPtr<IStream> stream;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
    ASSERT_EQ(activex::EncodePropertyStream(meter_types::persisted, values, hold_, *meter_, stream), S_OK);
    Bytes bytes;
    ASSERT_EQ(com::StreamContents(stream, bytes), S_OK);
    EXPECT_EQ(bytes, Saved);

    const activex::TemplateProperty levelOnly[] = {{"Level", "42"}};
    CComPtr<IStream> partial;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &partial), S_OK);
    // With Level alone given, width and label are filled in from the meter's present values, 999
    // and "default".
    ASSERT_EQ(activex::EncodePropertyStream(meter_types::persisted, levelOnly, hold_, *meter_, partial), S_OK);
    Bytes encoded;
    ASSERT_EQ(com::StreamContents(partial, encoded), S_OK);
    // Cleared so that 999 and "default" can come back from the encoded stream alone, not from what
    // the meter still holds.
    meter_->label = u"";
    meter_->width = 0;
    ASSERT_EQ(Load(encoded), S_OK);
    EXPECT_EQ(meter_->width, 999);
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
        EXPECT_EQ(activex::EncodePropertyStream(meter_types::persisted, std::span(&c.value, 1), hold_, *meter_, stream),
                  E_INVALIDARG);
        CComPtr<IErrorInfo> info;
        // GetErrorInfo also takes the error object off the thread, so a message cannot be left
        // over from the round before.
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        CComBSTR description;
        info->GetDescription(&description);
        EXPECT_TRUE(description == c.why);
    }
}

// A template gives a font as text; the stream holds the standard font's
// class id and its own stream, as a saved control's does.
TEST_F(Persistence, ATemplateGivesAFontAsItsNameSizeAndStyle)
{
    ASSERT_EQ(activex::RegisterStandardFont(), S_OK);
    // A list with one object property in place of the meter's own, so the stream is just the
    // version and the font.
    const com::PersistedProperty fontOnly[] = {{u"Font", DISPID_FONT, VT_DISPATCH, 0, &CLSID_StdFont, nullptr}};
    auto encode = [&](const char* text, Bytes& bytes) {
        const activex::TemplateProperty value{"Font", text};
        CComPtr<IStream> stream;
        EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, &stream), S_OK);
        HRESULT hr = activex::EncodePropertyStream(fontOnly, std::span(&value, 1), hold_, *meter_, stream);
        // Read even after a failed encode; the caller judges by hr.
        com::StreamContents(stream, bytes);
        return hr;
    };

    Bytes bytes;
    // Blanks around the parts and the letter case of the style words must not matter.
    ASSERT_EQ(encode(" Arial , 10.5 ,Bold, italic,UNDERLINE ", bytes), S_OK);
    CComPtr<IStream> stream;
    ASSERT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream), S_OK);
    DWORD version = 0;
    // The version stands first in the stream and has to be read off before the value.
    ASSERT_EQ(com::ReadPropertyStreamVersion(stream, &version), S_OK);
    CComVariant value;
    ASSERT_EQ(com::ReadPropertyValue(stream, &CLSID_StdFont, &value), S_OK);
    ASSERT_EQ(V_VT(&value), VT_DISPATCH);
    CComQIPtr<IFont> font(V_DISPATCH(&value));
    ASSERT_TRUE(font);
    CComBSTR name;
    CY size{};
    // Strikethrough starts out TRUE and the rest FALSE, the opposite of what is expected, so the
    // results must come from the font.
    BOOL bold = FALSE, italic = FALSE, underline = FALSE, strike = TRUE;
    font->get_Name(&name);
    font->get_Size(&size);
    font->get_Bold(&bold);
    font->get_Italic(&italic);
    font->get_Underline(&underline);
    font->get_Strikethrough(&strike);
    EXPECT_TRUE(name == u"Arial");
    // CY counts ten-thousandths: 10.5 * 10000 = 105000.
    EXPECT_EQ(size.int64, 105000);
    EXPECT_TRUE(bold && italic && underline);
    EXPECT_FALSE(strike);

    // No text, no font: the null class id.
    ASSERT_EQ(encode("", bytes), S_OK);
    // Version 0x0300, type 9 (VT_DISPATCH) and a class id of 16 zero bytes, 22 bytes together.
    EXPECT_EQ(bytes, Bytes("\x00\x03\x00\x00\x09\x00", 6) + Bytes(16, '\0'));

    // The first four break the form: no size, a size that is not a number, an empty name, a size
    // of zero. The last has the right form and fails on its third part, which gets a message of
    // its own.
    const struct {
        const char* text;
        const char16_t* why;
    } refused[] = {
        {"Arial", u"the font \"Arial\" of Font is not \"name,points[,bold][,italic][,underline][,strikethrough]\""},
        {"Arial,big",
         u"the font \"Arial,big\" of Font is not \"name,points[,bold][,italic][,underline][,strikethrough]\""},
        {",10", u"the font \",10\" of Font is not \"name,points[,bold][,italic][,underline][,strikethrough]\""},
        {"Arial,0", u"the font \"Arial,0\" of Font is not \"name,points[,bold][,italic][,underline][,strikethrough]\""},
        {"Arial,10,heavy", u"the font \"Arial,10,heavy\" of Font has the unknown attribute \"heavy\""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encode(c.text, bytes), E_INVALIDARG);
        CComPtr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        CComBSTR description;
        info->GetDescription(&description);
        EXPECT_TRUE(description == c.why) << win32::WideToMultiByte(std::u16string_view(description.m_str));
    }
}

TEST_F(Persistence, TheControlLoadsAndSavesThroughIPersistStreamInit)
{
    CComQIPtr<IPersistStreamInit> persist(hold_.p);
    ASSERT_TRUE(persist);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Meter);
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    CComPtr<IStream> input;
    ASSERT_EQ(com::CreateMemoryStream(Saved.data(), Saved.size(), &input), S_OK);
    ASSERT_EQ(persist->Load(input), S_OK);
    EXPECT_EQ(meter_->width, 415);
    EXPECT_EQ(meter_->level, 42);
    // Loading changes the properties, but a freshly loaded control counts as unchanged.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    CComVariant level(43L);
    // The put goes through Invoke, the route a client takes, and must leave the control dirty.
    ASSERT_EQ(com::InvokeDispatch(hold_, DISPID_METER_LEVEL, DISPATCH_PROPERTYPUT, &level, 1, nullptr), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ULARGE_INTEGER size{};
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    // The new level takes the same four bytes and the label is unchanged, so the size is still 24.
    EXPECT_EQ(size.QuadPart, Saved.size());
    CComPtr<IStream> output;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &output), S_OK);
    // TRUE asks the control to clear its dirty state with the save.
    ASSERT_EQ(persist->Save(output, TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    Bytes bytes;
    ASSERT_EQ(com::StreamContents(output, bytes), S_OK);
    Bytes expected = Saved;
    // Offset 10 is the low byte of level: 42 becomes 43 and the other bytes stay.
    expected[10] = 43;
    EXPECT_EQ(bytes, expected);
}

TEST_F(Persistence, AStorageHoldsTheSameStreamAsItsContents)
{
    CComQIPtr<IPersistStorage> persist(hold_.p);
    ASSERT_TRUE(persist);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Meter);
    CComPtr<IStorage> storage;
    ASSERT_EQ(com::CreateMemoryStorage(&storage), S_OK);
    // Nothing to load from a storage without the stream.
    EXPECT_EQ(persist->Load(storage), STG_E_FILENOTFOUND);
    ASSERT_EQ(persist->InitNew(storage), S_OK);

    meter_->width = 415;
    meter_->label = u"o";
    CComVariant level(42L);
    ASSERT_EQ(com::InvokeDispatch(hold_, DISPID_METER_LEVEL, DISPATCH_PROPERTYPUT, &level, 1, nullptr), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ASSERT_EQ(persist->Save(storage, TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // Ends the save begun above; null means that the control is given no new storage to switch to.
    EXPECT_EQ(persist->SaveCompleted(nullptr), S_OK);
    CComPtr<IStream> contents;
    ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents), S_OK);
    Bytes bytes;
    ASSERT_EQ(com::StreamContents(contents, bytes), S_OK);
    EXPECT_EQ(bytes, Saved);

    // Another meter loads it back through its puts.
    CComObject<CMeter>* other = nullptr;
    ASSERT_EQ(CComObject<CMeter>::CreateInstance(&other), S_OK);
    // Takes the new meter's first reference, as hold_ does in the fixture.
    CComPtr<IMeter> holdOther(other);
    CComQIPtr<IPersistStorage> otherPersist(holdOther.p);
    ASSERT_EQ(otherPersist->Load(storage), S_OK);
    EXPECT_EQ(other->width, 415);
    EXPECT_EQ(other->level, 42);
    EXPECT_EQ(other->label, CComBSTR(u"o"));
}

} // namespace
