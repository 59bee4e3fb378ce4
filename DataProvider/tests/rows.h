// Building reply rows by member path, and a listener that writes down what
// a table tells it.
#pragma once

#include "tables.h"

#include <vogmsg/VOG.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vogprovider::test {

using Value = std::variant<int, std::string>;

// Sets the member at path ("statics.firmName") of value, making the groups
// on the way; integers for INTEGER and ENUMERATED leaves, texts for
// OCTET STRING leaves.
void SetPath(AsnType& value, const std::string& path, const Value& v);

// A reply row on the alternative of choice with those members set.
std::unique_ptr<Vog::VogQueryRep> Row(int choice, const std::vector<std::pair<std::string, Value>>& members);

// The text of column name in values of table meta ("" when absent).
std::string Text(const CTableMeta& meta, const RowValues& values, const std::string& column);
int Int(const CTableMeta& meta, const RowValues& values, const std::string& column);
long ColumnIndex(const CTableMeta& meta, const std::string& column);

class RecordingListener : public CTableListener {
public:
    void OnRowChanging(ULONG bookmark, RowChange kind, const RowValues*) override
    {
        events.push_back("changing " + Name(kind) + " " + std::to_string(bookmark));
    }
    void OnRowChanged(ULONG bookmark, RowChange kind) override
    {
        events.push_back("changed " + Name(kind) + " " + std::to_string(bookmark));
    }
    void OnResetting() override { events.push_back("resetting"); }
    void OnReset() override { events.push_back("reset"); }

    static std::string Name(RowChange kind)
    {
        return kind == RowChange::Insert ? "insert" : kind == RowChange::Delete ? "delete" : "update";
    }
    std::vector<std::string> events;
};

} // namespace vogprovider::test
