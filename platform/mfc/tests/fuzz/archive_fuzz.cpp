// Any bytes read as an archive of objects: the reader either throws its
// archive exception or hands back a graph that writes and reads back to the
// same graph; nothing it created is lost or freed twice on either path.
#include <mfc/file.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace archive_fuzz {

std::set<CObject*>& Live()
{
    static std::set<CObject*> live;
    return live;
}

// Links to any number of other nodes (itself included), owning none of them:
// the fuzz target frees whatever is still alive after each input.
class CNode : public CObject {
    DECLARE_SERIAL(CNode)
public:
    CString name;
    double value = 0;
    std::vector<CObject*> links;

    CNode() { Live().insert(this); }
    ~CNode() override { Live().erase(this); }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << name << value;
            ar.WriteCount(links.size());
            for (CObject* link : links)
                ar << static_cast<const CObject*>(link);
            return;
        }
        ar >> name >> value;
        DWORD_PTR count = ar.ReadCount();
        // Every link takes at least two bytes, so a count larger than the
        // archive ends in its end-of-file exception.
        for (DWORD_PTR i = 0; i < count; ++i) {
            CObject* link = nullptr;
            ar >> link;
            links.push_back(link);
        }
    }
};
IMPLEMENT_SERIAL(CNode, CObject, 1)

} // namespace archive_fuzz

namespace {

using archive_fuzz::CNode;
using archive_fuzz::Live;

// The graph as text, nodes numbered in the order they are first met.
void Describe(const CObject* object, std::map<const CObject*, int>& seen, std::string& out)
{
    if (object == nullptr) {
        out += "null;";
        return;
    }
    if (auto it = seen.find(object); it != seen.end()) {
        out += "ref" + std::to_string(it->second) + ";";
        return;
    }
    seen.emplace(object, static_cast<int>(seen.size()));
    const auto* node = static_cast<const CNode*>(object);
    uint64_t bits = 0;
    std::memcpy(&bits, &node->value, sizeof bits);
    out += "node(" + std::string(node->name.GetString()) + "," + std::to_string(bits) + ",";
    for (const CObject* link : node->links)
        Describe(link, seen, out);
    out += ");";
}

std::string Describe(const CObject* root)
{
    std::map<const CObject*, int> seen;
    std::string out;
    Describe(root, seen, out);
    return out;
}

CObject* Read(BYTE* bytes, UINT size)
{
    CMemFile memory(bytes, size);
    CArchive in(&memory, CArchive::load);
    try {
        return in.ReadObject(RUNTIME_CLASS(CNode));
    } catch (CArchiveException* e) {
        e->Delete();
        return nullptr;
    }
}

void FreeAll()
{
    while (!Live().empty())
        delete *Live().begin();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> input(data, data + size);
    CObject* root = Read(input.data(), static_cast<UINT>(input.size()));
    if (root != nullptr) {
        if (!root->IsKindOf(RUNTIME_CLASS(CNode)))
            std::abort();
        const std::string before = Describe(root);
        CMemFile written;
        {
            CArchive out(&written, CArchive::store);
            out << static_cast<const CObject*>(root);
            out.Close();
        }
        std::vector<BYTE> bytes(static_cast<size_t>(written.GetLength()));
        written.SeekToBegin();
        written.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        FreeAll();
        CObject* again = Read(bytes.data(), static_cast<UINT>(bytes.size()));
        if (again == nullptr || Describe(again) != before)
            std::abort();
    }
    FreeAll();
    return 0;
}
