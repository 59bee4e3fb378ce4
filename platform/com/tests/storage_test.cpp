/*
 * Exercises an in-memory IStorage through its COM interface alone. Put writes a stream and Get
 * reads it back through a second open, so a check sees what the storage holds rather than what a
 * writer's stream holds. Get folds a failed open into the string it returns, which lets one
 * comparison cover either the contents or an absent element, as built by Missing. The first test
 * covers names and replacement, the second nesting, copying, moving, renaming, removal and the
 * storage's own attributes.
 */
#include <gtest/gtest.h>
#include <com/atl/base.h>
#include <com/storage.h>

#include <string>

namespace {

// Returns the failure of the create or of the write. The stream is released on return, which ends
// the exclusive open before a later Get asks for its own. Callers pass only the create disposition
// in mode, and empty bytes create the stream but skip the write.
HRESULT Put(IStorage* storage, LPCOLESTR name, const std::string& bytes, DWORD mode = STGM_CREATE)
{
    CComPtr<IStream> stream;
    HRESULT hr = storage->CreateStream(name, mode | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (SUCCEEDED(hr) && !bytes.empty())
        hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    return hr;
}

// What the named stream holds, read from an open of its own; "?" plus the
// failure when it cannot be opened.
std::string Get(IStorage* storage, LPCOLESTR name)
{
    CComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr))
        return "?" + std::to_string(static_cast<unsigned>(hr));
    // At most 64 bytes are read, so test contents must fit in that; the buffer is then cut to the
    // count delivered.
    std::string bytes(64, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    bytes.resize(read);
    return bytes;
}

std::string Missing() { return "?" + std::to_string(static_cast<unsigned>(STG_E_FILENOTFOUND)); }

TEST(MemoryStorage, StreamsByNameWithoutCaseAndEachOpenFromTheStart)
{
    CComPtr<IStorage> storage;
    ASSERT_EQ(com::CreateMemoryStorage(&storage), S_OK);
    ASSERT_EQ(Put(storage, u"Contents", "abc"), S_OK);
    EXPECT_EQ(Get(storage, u"Contents"), "abc");
    EXPECT_EQ(Get(storage, u"CONTENTS"), "abc");
    EXPECT_EQ(Get(storage, u"Other"), Missing());

    // Without STGM_CREATE an element of the name is kept; with it, replaced.
    EXPECT_EQ(Put(storage, u"contents", "x", STGM_FAILIFTHERE), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(Get(storage, u"Contents"), "abc");
    // Replacing drops the old bytes first: writing xy over abc without that would read back as
    // xyc.
    ASSERT_EQ(Put(storage, u"contents", "xy"), S_OK);
    EXPECT_EQ(Get(storage, u"Contents"), "xy");

    // The last two rows sit on either side of the length limit: 31 characters pass and 32 fail.
    struct Case {
        const char16_t* name;
        HRESULT hr;
    } names[] = {{u"", STG_E_INVALIDNAME},
                 {u"a\\b", STG_E_INVALIDNAME},
                 {u"a/b", STG_E_INVALIDNAME},
                 {u"a:b", STG_E_INVALIDNAME},
                 {u"a!b", STG_E_INVALIDNAME},
                 {u"0123456789012345678901234567890", S_OK},
                 {u"01234567890123456789012345678901", STG_E_INVALIDNAME}};
    for (const Case& c : names) {
        // Narrowing each char16_t to char keeps the text because the names are ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(Put(storage, c.name, "n"), c.hr);
    }
}

TEST(MemoryStorage, StoragesNestAndCopyMoveRenameAndDestroyTheirElements)
{
    CComPtr<IStorage> storage;
    ASSERT_EQ(com::CreateMemoryStorage(&storage), S_OK);
    CComPtr<IStorage> inner;
    ASSERT_EQ(storage->CreateStorage(u"Inner", STGM_CREATE | STGM_READWRITE, 0, 0, &inner), S_OK);
    ASSERT_EQ(Put(inner, u"Deep", "d"), S_OK);
    ASSERT_EQ(Put(storage, u"Top", "t"), S_OK);
    ASSERT_EQ(Put(storage, u"Skip", "s"), S_OK);

    CComPtr<IStorage> copy;
    ASSERT_EQ(com::CreateMemoryStorage(&copy), S_OK);
    // The exclusion list takes non-const strings and ends with a null pointer, hence the writable
    // array. The lower-case skip has to match the element Skip.
    OLECHAR skip[] = u"skip";
    LPOLESTR excluded[] = {skip, nullptr};
    ASSERT_EQ(storage->CopyTo(0, nullptr, excluded, copy), S_OK);
    EXPECT_EQ(Get(copy, u"Top"), "t");
    EXPECT_EQ(Get(copy, u"Skip"), Missing());
    CComPtr<IStorage> copiedInner;
    ASSERT_EQ(copy->OpenStorage(u"inner", nullptr, STGM_READWRITE, nullptr, 0, &copiedInner), S_OK);
    EXPECT_EQ(Get(copiedInner, u"Deep"), "d");
    // A copy is its own: writing it leaves the source.
    ASSERT_EQ(Put(copiedInner, u"Deep", "changed"), S_OK);
    EXPECT_EQ(Get(inner, u"Deep"), "d");

    // Streams only, when storages are excluded by interface.
    CComPtr<IStorage> streamsOnly;
    ASSERT_EQ(com::CreateMemoryStorage(&streamsOnly), S_OK);
    ASSERT_EQ(storage->CopyTo(1, &IID_IStorage, nullptr, streamsOnly), S_OK);
    CComPtr<IStorage> none;
    EXPECT_EQ(streamsOnly->OpenStorage(u"Inner", nullptr, STGM_READWRITE, nullptr, 0, &none), STG_E_FILENOTFOUND);
    EXPECT_EQ(Get(streamsOnly, u"Top"), "t");

    ASSERT_EQ(storage->MoveElementTo(u"Top", copy, u"Moved", STGMOVE_MOVE), S_OK);
    EXPECT_EQ(Get(storage, u"Top"), Missing());
    EXPECT_EQ(Get(copy, u"Moved"), "t");
    ASSERT_EQ(storage->MoveElementTo(u"Skip", copy, u"Copied", STGMOVE_COPY), S_OK);
    EXPECT_EQ(Get(storage, u"Skip"), "s");

    // A rename onto a name in use must leave both elements alone, since the next step still
    // renames Skip.
    EXPECT_EQ(storage->RenameElement(u"Skip", u"Inner"), STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(storage->RenameElement(u"Skip", u"Kept"), S_OK);
    EXPECT_EQ(Get(storage, u"Kept"), "s");
    EXPECT_EQ(storage->RenameElement(u"Skip", u"Again"), STG_E_FILENOTFOUND);
    ASSERT_EQ(storage->DestroyElement(u"Inner"), S_OK);
    EXPECT_EQ(storage->DestroyElement(u"Inner"), STG_E_FILENOTFOUND);
    // An open storage outlives its removal from its parent.
    EXPECT_EQ(Get(inner, u"Deep"), "d");

    CLSID clsid{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ASSERT_EQ(storage->SetClass(clsid), S_OK);
    // The second argument is the mask of bits to change: 0xF0 under 0x30 sets 0x30 alone.
    ASSERT_EQ(storage->SetStateBits(0xF0, 0x30), S_OK);
    STATSTG stat{};
    // STATFLAG_NONAME leaves the name out, so there is no string to free.
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    EXPECT_EQ(stat.clsid, clsid);
    EXPECT_EQ(stat.grfStateBits, 0x30u);
}

} // namespace
