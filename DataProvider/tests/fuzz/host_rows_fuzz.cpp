// Reply rows as the host sends them, applied to a table of trading accounts
// (a table whose rows carry a command, so inserts, updates, deletes and
// resets all come from the input). The input is a sequence of messages, each
// two octets of length (big endian) and the row's BER octets; a zero length
// is the end of the reply. Whatever arrives, the table's rows stay in strict
// key order, the order later rows are placed by.
#include "datatable.h"
#include "key_order.h"
#include "quiet_manager.h"
#include "tablemeta.h"

#include <cstdint>
#include <cstdlib>

using namespace vogprovider;
using namespace vogprovider::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Manager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* meta = static_cast<CDataTableMeta*>(Manager().FindTable("VogTrdAccRep"));
    if (meta == nullptr)
        return 0;
    auto* table = new CDataTable(*meta, false, nullptr);
    for (size_t at = 0; at + 2 <= size;) {
        const size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
        at += 2;
        if (length > size - at)
            break;
        table->OnReceive(length == 0 ? 0 : meta->ChoiceId(), reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    if (!InKeyOrder(*table, *meta))
        std::abort();
    table->Release();
    return 0;
}
