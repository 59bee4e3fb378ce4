/*
 * Flattens a nested record descriptor into a list of columns and, in the other direction, spreads
 * a flat list of parameter values over a nested request. BuildColumns walks the record depth
 * first, then renames clashing member names and looks up descriptions; FindKey marks the leading
 * columns as key and so needs the columns built. CountLeaves and FillWalk step through descriptors
 * by position alone, so a change to the leaf order or count in one walk has to be made in the
 * others too.
 */
#include "tablemeta.h"

#include "flattenplan.h"
#include "tablemgr.h"

#include <vogmsg/COMMONTYPES.h>

#include <algorithm>
#include <functional>

namespace vogprovider {
namespace {

const AsnSe_MemberDesc* MembersOf(const AsnTypeDesc* desc) { return static_cast<const AsnSe_TypeDesc*>(desc)->members; }

bool Reaches(const AsnTypeDesc* desc, const AsnTypeDesc* target)
{
    // Descriptors are compared by address, alias by alias, so a structurally equal type does not
    // match.
    while (desc) {
        if (desc == target)
            return true;
        if (desc->type != AsnTypeDesc::ALIAS)
            return false;
        desc = static_cast<const AsnAliasTypeDesc*>(desc)->alias;
    }
    return false;
}

// A record type's own descriptor behind its aliases, when it is a SEQUENCE
// whose first member is a sequence context.
const AsnTypeDesc* TableRecord(const AsnTypeDesc* desc)
{
    while (desc && desc->type == AsnTypeDesc::ALIAS && !GetTypeMapping(desc))
        desc = static_cast<const AsnAliasTypeDesc*>(desc)->alias;
    if (!desc || desc->type != AsnTypeDesc::SEQUENCE)
        return nullptr;
    const AsnSe_MemberDesc* m = MembersOf(desc);
    return m && m->name && IsSequenceContext(m->desc) ? desc : nullptr;
}

// A level of the name tree. A node is either a leaf, with its index into the columns, or a group,
// with leaf at -1.
struct Group {
    std::string name;
    struct Node {
        int leaf = -1;
        std::unique_ptr<Group> group;
    };
    std::vector<Node> nodes;
};

} // namespace

bool IsSequenceContext(const AsnTypeDesc* desc) { return Reaches(desc, &Vog::AsnSequenceContext::_desc); }
bool IsRepCommand(const AsnTypeDesc* desc) { return Reaches(desc, &Vog::AsnRepCommand::_desc); }

const AsnTypeDesc* ResolveType(const AsnTypeDesc* desc, const CTypeMapping** mapping)
{
    *mapping = nullptr;
    // The mapping is asked for at each step before the alias is followed, so one given to an alias
    // wins over its base type's. Null comes back only when the chain ends in null.
    while (desc) {
        if ((*mapping = GetTypeMapping(desc)))
            return desc;
        if (desc->type != AsnTypeDesc::ALIAS)
            return desc;
        desc = static_cast<const AsnAliasTypeDesc*>(desc)->alias;
    }
    return nullptr;
}

DBCOLUMNFLAGS CColumnDef::Flags() const
{
    DBCOLUMNFLAGS flags = type ? type->GetColumnFlags() : 0;
    if (optional)
        flags |= 0x40;
    if (key)
        flags |= 0x8000;
    if (reference)
        flags |= 0x01;
    return flags;
}

CTableMeta::CTableMeta(CTableMgr& mgr, const AsnTypeDesc* desc) : mgr_(mgr), desc_(desc)
{
    const char* text = mgr.LookupName(desc->name);
    displayText_ = text ? text : mgr.DescribeName(desc->name);
    bookmark_.name = "bookmark";
    bookmark_.description = "<<Bookmark>>";
    bookmark_.memberName = "bookmark";
    bookmark_.type = &IntType();
    bookmark_.owner = this;
    bookmark_.reference = this;
    bookmark_.ordinal = 0;
}

// Defined here, where CFlattenPlan is complete, as the header only declares it and plan_ has to
// delete it.
CTableMeta::~CTableMeta() = default;

namespace {

// The column builder's walk over a record type: columns in the order they
// are made and the tree of name groups they form. The path of the member
// being walked grows and shrinks in one buffer.
class CColumnWalk {
public:
    using Columns = std::vector<std::unique_ptr<CColumnDef>>;

    CColumnWalk(CTableMeta& owner, CTableMgr& mgr, Columns& out)
        : owner_(owner), mgr_(mgr), sep_(mgr.Separator()), out_(out)
    {
    }

    bool Valid() const { return valid_; }

    // Adds the columns for one member and hangs them as a node on into. A mapped type gives at
    // most one leaf, a bit string or SEQUENCE a group; anything else clears valid_, leaving
    // columns already added in out_.
    void Walk(const AsnTypeDesc* d, std::string& path, const char* member, bool optional, Group& into)
    {
        const CTypeMapping* mapping = nullptr;
        d = ResolveType(d, &mapping);
        if (mapping) {
            if (mapping->GetColumnCount() == 0)
                return;
            const int leaf = Add(path, member, optional, mapping->GetColumnType(0));
            if (mapping->GetColumnType(0)->IsEnumerated())
                out_[leaf]->reference = mgr_.FindTableByType(d);
            into.nodes.push_back({leaf, nullptr});
            return;
        }
        if (!d) {
            valid_ = false;
            return;
        }
        auto group = std::make_unique<Group>();
        group->name = member;
        const size_t at = path.size();
        if (d->type == AsnTypeDesc::BIT_STRING) {
            for (const AsnNameDesc* n = d->getnames(); n && n->name; ++n) {
                // Each named bit becomes a Boolean column: bit "read" of "flags" gets the path
                // "flags#read".
                path.append("#").append(n->name);
                group->nodes.push_back({Add(path, n->name, optional, &BoolType()), nullptr});
                path.resize(at);
            }
        } else if (d->type == AsnTypeDesc::SEQUENCE) {
            for (const AsnSe_MemberDesc* m = MembersOf(d); m->name; ++m) {
                if (at == 0)
                    path = m->name;
                else
                    path.append(sep_).append(m->name);
                // Optional is inherited: a mandatory member under an optional parent can still be
                // absent.
                Walk(m->desc, path, m->name, optional || m->optional, *group);
                path.resize(at);
            }
        } else {
            valid_ = false;
            return;
        }
        into.nodes.push_back({-1, std::move(group)});
    }

    // Member names shared between sibling groups, or between a group and a
    // sibling leaf, take the group's name so that their descriptions differ.
    // Appends the group's leaves, in column order, to leaves.
    void Flatten(Group& g, std::vector<int>& leaves)
    {
        marked_.resize(out_.size(), false);
        const size_t nodes = g.nodes.size();
        // Node i owns the positions from starts[i] up to, but not including, starts[i + 1].
        // Offsets are taken from leaves.size() because the outer levels share the vector.
        std::vector<size_t> starts(nodes + 1);
        for (size_t i = 0; i < nodes; ++i) {
            starts[i] = leaves.size();
            if (g.nodes[i].group)
                Flatten(*g.nodes[i].group, leaves);
            else
                leaves.push_back(g.nodes[i].leaf);
        }
        starts[nodes] = leaves.size();
        // Inner levels are renamed by now, so names are compared as they stand after that. This
        // pass only marks: renaming at once would hide the clash from the sibling. With "bid" and
        // "ask" both holding "price", both are marked; against a plain leaf "price" only the
        // group's column is.
        for (size_t i = 0; i < nodes; ++i) {
            if (!g.nodes[i].group)
                continue;
            for (size_t j = 0; j < nodes; ++j) {
                if (i == j)
                    continue;
                for (size_t a = starts[i]; a < starts[i + 1]; ++a)
                    for (size_t b = starts[j]; b < starts[j + 1]; ++b)
                        if (out_[leaves[a]]->memberName == out_[leaves[b]]->memberName)
                            marked_[leaves[a]] = true;
            }
        }
        for (size_t i = 0; i < nodes; ++i) {
            if (!g.nodes[i].group)
                continue;
            for (size_t a = starts[i]; a < starts[i + 1]; ++a) {
                const int leaf = leaves[a];
                if (marked_[leaf]) {
                    out_[leaf]->memberName = g.nodes[i].group->name + sep_ + out_[leaf]->memberName;
                    marked_[leaf] = false;
                }
            }
        }
    }

private:
    int Add(const std::string& path, const char* member, bool optional, const CDataType* type)
    {
        auto c = std::make_unique<CColumnDef>();
        c->name = path;
        c->memberName = member;
        c->optional = optional;
        c->type = type;
        c->owner = &owner_;
        // The ordinal is one above the index returned: the first column has index 0 and ordinal 1,
        // which leaves 0 to the bookmark.
        c->ordinal = out_.size() + 1;
        out_.push_back(std::move(c));
        return static_cast<int>(out_.size() - 1);
    }

    CTableMeta& owner_;
    CTableMgr& mgr_;
    const std::string& sep_;
    Columns& out_;
    std::vector<bool> marked_;
    bool valid_ = true;
};

} // namespace

bool CTableMeta::BuildColumns(const AsnTypeDesc* recordDesc, Columns& out, bool request)
{
    const AsnTypeDesc* record = TableRecord(recordDesc);
    if (!record)
        return false;
    CColumnWalk walk(*this, mgr_, out);
    Group root;
    std::string path;
    for (const AsnSe_MemberDesc* m = MembersOf(record); m->name; ++m) {
        path = m->name;
        walk.Walk(m->desc, path, m->name, m->optional, root);
    }
    if (!walk.Valid() || (out.empty() && !request))
        return false;
    std::vector<int> leaves;
    leaves.reserve(out.size());
    // Comes before the descriptions, which fall back on the renamed memberName.
    walk.Flatten(root, leaves);

    std::string text;
    for (auto& c : out) {
        // A name the map gives an empty text is described as if unmapped.
        if (const char* hit = FindDescription(c->name, text); hit && *hit)
            c->description = hit;
        else
            c->description = mgr_.DescribeName(c->memberName);
    }
    return true;
}

const char* CTableMeta::FindDescription(const std::string& path, std::string& text) const
{
    const std::string& sep = mgr_.Separator();
    text.assign(GetName()).append(sep).append(path);
    // With separator ".", table "T" and path "a.b" the tries are "T.a.b", "a.b" and "b". rest is a
    // view into text, which must not change during the loop.
    std::string_view rest = text;
    for (;;) {
        if (const char* hit = mgr_.LookupName(rest))
            return hit;
        const size_t at = sep.empty() ? std::string_view::npos : rest.find(sep[0]);
        if (at == std::string_view::npos)
            return nullptr;
        rest.remove_prefix(at + 1);
    }
}

bool CTableMeta::FindKey()
{
    const AsnTypeDesc* record = TableRecord(desc_);
    if (!record)
        return false;
    // Member 0 is the sequence context that TableRecord has checked, so + 1 is at worst the end
    // marker. A command member is passed over if present, and the next member as a whole is the
    // key.
    const AsnSe_MemberDesc* m = MembersOf(record) + 1;
    if (m->name && IsRepCommand(m->desc)) {
        commandMember_ = m->name;
        ++m;
    }
    if (!m->name)
        return false;
    keyCount_ = static_cast<size_t>(CountLeaves(m->desc));
    if (keyCount_ == 0 || keyCount_ > columns_.size())
        return false;
    // Taking the key from the front of columns_ relies on the sequence context and the command
    // member yielding no columns.
    for (size_t i = 0; i < keyCount_; ++i)
        columns_[i]->key = true;
    return true;
}

// Counts by type alone, whether or not members are optional; a null or unsupported type counts 0.
int CTableMeta::CountLeaves(const AsnTypeDesc* desc)
{
    const CTypeMapping* mapping = nullptr;
    desc = ResolveType(desc, &mapping);
    if (mapping)
        return mapping->GetColumnCount();
    if (!desc)
        return 0;
    if (desc->type == AsnTypeDesc::BIT_STRING) {
        int n = 0;
        for (const AsnNameDesc* name = desc->getnames(); name && name->name; ++name)
            ++n;
        return n;
    }
    if (desc->type == AsnTypeDesc::SEQUENCE) {
        int n = 0;
        for (const AsnSe_MemberDesc* m = MembersOf(desc); m->name; ++m)
            n += CountLeaves(m->desc);
        return n;
    }
    return 0;
}

namespace {

// index is shared by the whole recursion and moves on for values not given, too. desc must resolve
// to a mapping, a bit string or a SEQUENCE, as nothing else is checked here.
void FillWalk(const AsnTypeDesc* desc, AsnType& target, const ParamValues& params, size_t& index)
{
    const CTypeMapping* mapping = nullptr;
    desc = ResolveType(desc, &mapping);
    if (mapping) {
        for (int i = 0; i < mapping->GetColumnCount(); ++i, ++index)
            if (index < params.size() && params[index])
                mapping->GetColumnType(i)->Assign(target, *params[index]);
        return;
    }
    if (desc->type == AsnTypeDesc::BIT_STRING) {
        auto& bits = static_cast<AsnBits&>(target);
        // Sized by the highest bit number, not the count of names: bits 0, 2 and 5 need a size of
        // 6.
        AsnLen size = 0;
        for (const AsnNameDesc* n = desc->getnames(); n && n->name; ++n)
            size = std::max<AsnLen>(size, static_cast<AsnLen>(n->value) + 1);
        bits.ReSet(size);
        for (const AsnNameDesc* n = desc->getnames(); n && n->name; ++n, ++index)
            if (index < params.size() && params[index] && static_cast<const AsnBool&>(*params[index]))
                bits.SetBit(static_cast<AsnLen>(n->value));
        return;
    }
    for (const AsnSe_MemberDesc* m = MembersOf(desc); m->name; ++m) {
        const size_t n = static_cast<size_t>(CTableMeta::CountLeaves(m->desc));
        // A mandatory member is asked for in any case, an optional one only if one of its own n
        // values is given: with index 4 and n 3, entries 4 to 6 are looked at.
        bool any = !m->optional;
        for (size_t i = index; !any && i < index + n && i < params.size(); ++i)
            any = params[i] != nullptr;
        AsnType* member = any ? target._getref(m->name, true) : nullptr;
        if (!member) {
            // Skipping the values of an omitted member keeps the following ones aligned.
            index += n;
            continue;
        }
        FillWalk(m->desc, *member, params, index);
    }
}

} // namespace

// Without a request descriptor the request is left untouched. Surplus values are ignored, and
// missing ones count as not given.
void CTableMeta::FillRequest(AsnType& request, const ParamValues& params) const
{
    size_t index = 0;
    if (requestDesc_)
        FillWalk(requestDesc_, request, params, index);
}

} // namespace vogprovider
