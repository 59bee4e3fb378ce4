// A reply's octets decoded straight into a stored row's block, against the
// reply decoded as a record and taken into a block: both must refuse the
// same octets, and for those they take make the same row (the records
// composed of the two blocks encode alike). The input: two octets choose
// the table, the rest is the reply's BER octets (the query reply's choice
// around the record).
#include "stored_rows.h"

#include <vogmsg/VOG.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vogprovider;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::DataTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& tables = fuzz::DataTables();
    if (size < 2 || tables.empty())
        return 0;
    const CDataTableMeta& meta = *tables[((static_cast<size_t>(data[0]) << 8) | data[1]) % tables.size()];
    const CFlattenPlan& plan = meta.Plan();
    // An exact-size copy, so that the sanitizer sees a read past the end.
    const std::vector<char> input(data + 2, data + size);

    const CStoredRow direct(plan,
                            plan.Decode(input.data(), input.size(), &Vog::VogQueryRep::BDecSink, meta.ChoiceId()));
    auto reply = std::make_unique<Vog::VogQueryRep>();
    const bool taken = Vog::AsnBuffer::Decode(input.data(), static_cast<unsigned>(input.size()), *reply) &&
        reply->choiceId == meta.ChoiceId() && reply->value;
    if (taken != static_cast<bool>(direct))
        std::abort();
    if (!taken)
        return 0;
    const CStoredRow row(plan, plan.Take(*reply->value));
    reply.reset();
    const AsnTypeDesc* desc = meta.GetDesc();
    if (fuzz::EncodingOfRow(plan, *direct.Leaves(), desc) != fuzz::EncodingOfRow(plan, *row.Leaves(), desc))
        std::abort();
    for (size_t c = 0; c < meta.GetColumnCount(); ++c)
        if ((direct.Values()[c] == nullptr) != (row.Values()[c] == nullptr))
            std::abort();
    return 0;
}
