// Reply records of every data table kept as stored rows and merged by a
// live change. A stored row must encode as the record it was taken from,
// a row merged with a later reply as that reply laid over the stored record
// (the records' own Underlay), and a merge let go must leave both rows as
// they were. The input: two octets choose the table (the highest bit lets
// the merge go instead of carrying it out), two the length of the stored
// record, then its BER octets; the rest is the reply record's.
#include "stored_rows.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vogprovider;
using fuzz::DataTables;
using fuzz::EncodingOfRow;

namespace {

// A record of the table's type decoded from the octets; null when they
// are none.
std::unique_ptr<AsnType> Decoded(const AsnTypeDesc* desc, const uint8_t* data, size_t size)
{
    // An exact-size copy, so that the sanitizer sees a read past the end.
    std::vector<char> input(data, data + size);
    std::unique_ptr<AsnType> record(desc->create());
    if (!Vog::AsnBuffer::Decode(input.data(), static_cast<unsigned>(input.size()), *record))
        return nullptr;
    return record;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DataTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& tables = DataTables();
    if (size < 4 || tables.empty())
        return 0;
    const unsigned choice = (static_cast<unsigned>(data[0]) << 8) | data[1];
    const CDataTableMeta& meta = *tables[(choice & 0x7FFF) % tables.size()];
    const bool letGo = (choice & 0x8000) != 0;
    const size_t first = (static_cast<size_t>(data[2]) << 8) | data[3];
    if (first > size - 4)
        return 0;
    const AsnTypeDesc* desc = meta.GetDesc();
    const CFlattenPlan& plan = meta.Plan();

    std::unique_ptr<AsnType> stored = Decoded(desc, data + 4, first);
    if (!stored)
        return 0;
    const std::vector<char> storedBytes = EncodingOf(*stored);
    std::unique_ptr<AsnType> reply = Decoded(desc, data + 4 + first, size - 4 - first);

    std::vector<char> replyBytes;
    std::vector<char> mergedBytes;
    if (reply) {
        replyBytes = EncodingOf(*reply);
        const std::unique_ptr<AsnType> under(stored->Clone());
        const std::unique_ptr<AsnType> over(reply->Clone());
        over->_underlay(*under);
        mergedBytes = EncodingOf(*over);
        over->_unshare(*under);
    }

    CStoredRow row(plan, plan.Take(*stored));
    stored.reset();
    if (EncodingOfRow(plan, *row.Leaves(), desc) != storedBytes)
        std::abort();
    if (!reply)
        return 0;
    CStoredRow change(plan, plan.Take(*reply));
    reply.reset();
    CMergeTrace met;
    CRowLeaves* merged = plan.Merge(*row.Leaves(), *change.Leaves(), met);
    if (EncodingOfRow(plan, *merged, desc) != mergedBytes || EncodingOfRow(plan, *row.Leaves(), desc) != storedBytes)
        std::abort();
    if (letGo) {
        plan.Abort(merged, met);
        if (EncodingOfRow(plan, *row.Leaves(), desc) != storedBytes ||
            EncodingOfRow(plan, *change.Leaves(), desc) != replyBytes)
            std::abort();
        return 0;
    }
    const CStoredRow changed(plan, plan.Commit(row.Release(), change.Release(), merged, met));
    if (EncodingOfRow(plan, *changed.Leaves(), desc) != mergedBytes)
        std::abort();
    return 0;
}
