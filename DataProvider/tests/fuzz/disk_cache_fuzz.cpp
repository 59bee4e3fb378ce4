// A disk cache file as the user's tree may hold it, damaged or planted: read
// into a permanent trading accounts table. A file that is not taken leaves
// the table empty; one that is taken leaves its rows in strict key order,
// the order later host rows are placed by, and the rows written back from
// it read again as they were.
#include "datatable.h"
#include "key_order.h"
#include "tablemeta.h"
#include "tablemgr.h"

#include <vogtesting/temp_roots.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

using namespace vogprovider;
using fuzz::InKeyOrder;

struct Fixture {
    vogtesting::TempRoots roots{"provider-cache-fuzz"};
    CTableMgr mgr;
    CDataTableMeta* meta = nullptr;
    std::string file;

    Fixture()
    {
        mgr.ReadSettings();
        mgr.BuildCatalogue();
        meta = static_cast<CDataTableMeta*>(mgr.FindTable("VogTrdAccRep"));
        std::filesystem::create_directories(mgr.CacheDirectory());
        file = mgr.CacheDirectory() + "VogTrdAccRep";
    }
};

std::string Contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::cerr.rdbuf(nullptr);
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = Shared();
    if (f.meta == nullptr)
        return 0;
    std::ofstream(f.file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto* table = new CDataTable(*f.meta, true, nullptr);
    const bool taken = table->ReadCache();
    if ((!taken && table->GetRowCount() != 0) || !InKeyOrder(*table, *f.meta))
        std::abort();
    if (taken) {
        // The rows taken are written back as they read: the file written
        // is taken again whole and written again to the same octets.
        if (!table->WriteCache())
            std::abort();
        const std::string written = Contents(f.file);
        auto* again = new CDataTable(*f.meta, true, nullptr);
        if (!again->ReadCache() || again->GetRowCount() != table->GetRowCount() || !again->WriteCache() ||
            Contents(f.file) != written)
            std::abort();
        again->Release();
    }
    table->Release();
    return 0;
}
