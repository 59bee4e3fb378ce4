// What a log-on reads besides the tables: the host's statistics reply, the
// data source's extended properties and a command's text. The first octet
// of the input chooses the reader, the rest is what it reads. The
// statistics leave a role that is a text of the reply, the properties a
// separator taken from them, and a command names its table or is refused.
#include "command.h"
#include "quiet_manager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "session_texts_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vogprovider::fuzz::Manager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    vogprovider::fuzz::QuietMgr& mgr = vogprovider::fuzz::Manager();
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::string text(bytes, size - 1);
    switch (data[0] % 3) {
    case 0: {
        const std::string before = mgr.UserRole();
        mgr.OnStatsReceive(Vog::VogQueryRep::statsRepCid, bytes, size - 1);
        // A reply that is read gives a role from its own octets (a text of
        // at most its length); one that is not leaves the role as it was.
        Check(mgr.UserRole() == before || mgr.UserRole().size() < size, "a role longer than the reply");
        break;
    }
    case 1:
        mgr.ParseExtendedProperties(text);
        Check(mgr.Separator() == "." || text.find(mgr.Separator()) != std::string::npos,
              "a separator that the properties do not hold");
        mgr.ParseExtendedProperties("Column Separator=.");
        break;
    default: {
        std::string name;
        if (SUCCEEDED(vogprovider::CDPCommand::ParseTableName(text, name))) {
            Check(text.find(name) != std::string::npos, "a table name that the command does not hold");
            mgr.FindTable(name);
        }
        break;
    }
    }
    return 0;
}
