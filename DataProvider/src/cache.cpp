// The disk cache of a permanent table: a 76-byte little-endian header, the
// table's request with its sequence context, then the rows in key order,
// each as its length and a query reply in BER.
#include "datatable.h"
#include "tablemgr.h"

#include <vogmsg/asnbuffer.h>

#include <win32/paths.h>
#include <win32/retry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace vogprovider {
namespace {

constexpr uint32_t kMagic = 0x12345678;
constexpr uint32_t kMaxRecord = 30000;
constexpr size_t kHeaderSize = 76;

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const char* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

void PutText(std::string& out, const std::string& text, size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}

std::string GetText(const char* p, size_t width)
{
    size_t n = 0;
    while (n < width && p[n])
        ++n;
    return std::string(p, n);
}

// One length-prefixed record from the file; false at a bad length or a
// short read.
bool ReadRecord(std::ifstream& in, std::vector<char>& bytes)
{
    char len[4];
    if (!in.read(len, 4))
        return false;
    const uint32_t n = GetU32(len);
    if (n < 1 || n > kMaxRecord)
        return false;
    bytes.resize(n);
    return static_cast<bool>(in.read(bytes.data(), n));
}

bool AppendEncoded(std::string& out, AsnType& value)
{
    static thread_local std::vector<char> block(kMaxRecord);
    unsigned length = 0;
    const char* bytes = Vog::AsnBuffer::Encode(block.data(), kMaxRecord, value, length);
    if (!bytes || length == 0)
        return false;
    PutU32(out, length);
    out.append(bytes, length);
    return true;
}

// A stored row as the query reply it is: a record made of its values for
// the time of its encoding.
bool AppendRow(std::string& out, const CDataTableMeta& meta, const CRowLeaves& row)
{
    const char* name = Vog::VogQueryRep::_desc.choicebyvalue(meta.ChoiceId());
    try {
        Vog::VogQueryRep rep;
        AsnType* record = name ? rep._getref(name, true) : nullptr;
        if (!record)
            return false;
        static thread_local std::vector<AsnType*> groups;
        const CFlattenPlan& plan = meta.Plan();
        struct Composed {
            const CFlattenPlan& plan;
            const CRowLeaves& row;
            AsnType& record;
            ~Composed() { plan.Release(row, record, groups); }
        } composed{plan, row, *record};
        return plan.Compose(row, *record, groups) && AppendEncoded(out, rep);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string CacheFile(const CDataTable& table)
{
    return table.DataMeta().GetTableMgr().CacheDirectory() + table.DataMeta().GetName();
}

} // namespace

bool CDataTable::ReadCache()
{
    CTableMgr& mgr = dataMeta_.GetTableMgr();
    std::ifstream in(CacheFile(*this), std::ios::binary);
    if (!in)
        return false;
    char header[kHeaderSize];
    if (!in.read(header, kHeaderSize) || GetU32(header) != kMagic ||
        static_cast<int32_t>(GetU32(header + 4)) != mgr.StatsVersion() ||
        static_cast<int32_t>(GetU32(header + 12)) != dataMeta_.ChoiceId() ||
        GetText(header + 16, 40) != mgr.UserId().substr(0, 40) ||
        GetText(header + 56, 20) != mgr.UserRole().substr(0, 20))
        return false;
    const uint32_t rows = GetU32(header + 8);
    mgr.OnLoadProgress(0, 0,
                       (UiLanguageIsHungarian() ? "Bet\xF6lt\xE9s cache-b\xF5l: " : "Loading from cache: ") +
                           dataMeta_.GetDisplayText());

    auto reject = [&] {
        ClearRows();
        BuildRequest();
        return false;
    };
    std::vector<char> bytes;
    Vog::VogQueryReq request;
    if (!ReadRecord(in, bytes) || !Vog::AsnBuffer::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), request) ||
        !request.upQueryMsg || request.upQueryMsg->choiceId != dataMeta_.ChoiceId() || !request.upQueryMsg->value)
        return reject();
    // Every row takes at least five bytes of the file, so a count the file
    // cannot hold is refused before anything is sized by it.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff rest = size - static_cast<std::streamoff>(kHeaderSize + 4 + bytes.size());
    in.seekg(static_cast<std::streamoff>(kHeaderSize + 4 + bytes.size()));
    if (rest < 0 || static_cast<uint64_t>(rows) * 5 > static_cast<uint64_t>(rest))
        return reject();
    try {
        slots_.reserve(rows);
        keys_.reserve(static_cast<size_t>(rows) * dataMeta_.GetKeyCount());
        order_.Reserve(rows);
        for (uint32_t i = 0; i < rows; ++i) {
            auto row = std::make_unique<Vog::VogQueryRep>();
            if (!ReadRecord(in, bytes) ||
                !Vog::AsnBuffer::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), *row) ||
                row->choiceId != dataMeta_.ChoiceId() || !row->value)
                return reject();
            CStoredRow stored = TakeRow(*row->value);
            row.reset();
            // Host rows are later placed by binary search over the key order, so
            // a file whose rows are out of order or repeat a key would corrupt
            // the table; it is refused and the table loads from the host.
            ReadKey(stored.Values());
            if (!slots_.empty() && CompareKeys(key_.data(), StoredKey(static_cast<ULONG>(slots_.size() - 1))) <= 0)
                return reject();
            size_t hash = 0;
            const bool hashed = HashKey(key_.data(), hash);
            order_.PrepareInsert(i, i);
            if (hashed)
                hashed_.Reserve();
            slots_.push_back(std::move(stored));
            KeepKey(static_cast<ULONG>(slots_.size() - 1), key_.data());
            order_.Insert(i, i, Carry(key_.data(), Mark{}));
            if (hashed)
                hashed_.Insert(hash, i);
        }
    } catch (const std::bad_alloc&) {
        return reject();
    }
    request_ = request;
    requestBody_ = request_.upQueryMsg->value;
    requestContext_ = nullptr;
    return true;
}

bool CDataTable::WriteCache()
{
    CTableMgr& mgr = dataMeta_.GetTableMgr();
    const std::string file = CacheFile(*this);
    std::string out;
    PutU32(out, kMagic);
    PutU32(out, static_cast<uint32_t>(mgr.StatsVersion()));
    PutU32(out, static_cast<uint32_t>(order_.size()));
    PutU32(out, static_cast<uint32_t>(dataMeta_.ChoiceId()));
    PutText(out, mgr.UserId(), 40);
    PutText(out, mgr.UserRole(), 20);
    bool ok = AppendEncoded(out, request_);
    for (size_t p = 0; ok && p < order_.size(); ++p)
        ok = AppendRow(out, dataMeta_, *slots_[order_.at(p)].Leaves());
    if (ok) {
        // Cached rows are the user's own (orders, accounts): no other account reads them.
        const int fd = win32::OpenPrivateFile(file, O_WRONLY | O_TRUNC);
        ok = fd >= 0;
        for (size_t done = 0; ok && done < out.size();) {
            const ssize_t n =
                win32::RetryOnInterrupt([&] { return ::write(fd, out.data() + done, out.size() - done); });
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
        ok = (fd < 0 || ::close(fd) == 0) && ok;
    }
    if (!ok)
        std::remove(file.c_str());
    return ok;
}

} // namespace vogprovider
