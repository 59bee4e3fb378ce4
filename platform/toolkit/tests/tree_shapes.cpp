/*
 * Builds a fixed sample tree of persistent nodes and turns trees into text, so that two of them
 * can be compared as strings. AddGridShapes hangs its nodes under the given root through the
 * factory, while Dump starts a recursion in DumpInto that appends to one shared string. Entries
 * keep their stored order, but children are sorted by folded name, so a tree whose children come
 * back from storage in another order still gives the same text.
 */
#include "tree_shapes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace toolkit_test {

void AddGridShapes(SECPTNFactory& factory, SECPersistentTreeNode* root)
{
    char name[32];
    SECPersistentTreeNode* filter = factory.CreateNode("Filter", root);
    filter->SetIntValue("NumEntries", 2);
    for (int alt = 0; alt < 2; ++alt) {
        std::snprintf(name, sizeof name, "Or-%d", alt);
        SECPersistentTreeNode* orNode = factory.CreateNode(name, filter);
        for (int e = 0; e < 2; ++e) {
            std::snprintf(name, sizeof name, "Entry-%d", e);
            SECPersistentTreeNode* entry = factory.CreateNode(name, orNode);
            entry->SetStringValue("Column", e == 0 ? "secBoardId.secCode" : "secBoardId.boardId");
            entry->SetIntValue("CompareOp", 2);
            // The hex escape ends before the O, which is no hex digit, so this is the four bytes
            // M, 0xC1, O, L: a text outside ASCII that storage has to bring back unchanged.
            entry->SetStringValue("Value", alt == 0 ? "OTP" : "M\xC1OL");
            entry->SetBoolValue("UseOR", e == 0);
            entry->SetBoolValue("Link", FALSE);
        }
    }
    SECPersistentTreeNode* alert = factory.CreateNode("Alert", root);
    alert->SetIntValue("DisplayType", 2);
    alert->SetStringValue("Sound", "/usr/share/sounds/alert.wav");
    SECPersistentTreeNode* colors = factory.CreateNode("FieldColorFilter", root);
    colors->SetIntValue("Count", 1);
    SECPersistentTreeNode* color = factory.CreateNode("FieldColor-0", colors);
    color->SetStringValue("Field", "lastPrice");
    color->SetIntValue("TextColor", 0x0000FF);
    color->SetIntValue("BackColor", -1);
    SECPersistentTreeNode* link = factory.CreateNode("FilterLink", root);
    link->SetBoolValue("Link", TRUE);
    SECPersistentTreeNode* target = factory.CreateNode("Link-0", link);
    target->SetStringValue("Target", "Orders");
}

namespace {

void DumpInto(const SECPersistentTreeNode& node, int depth, std::string& out)
{
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += indent + "[" + node.GetNodeName().str() + "]\n";
    for (const SECPTNEntry& e : node.GetEntries()) {
        out += indent + "  " + e.name.str() + " = ";
        switch (e.type) {
        case SECPTNEntry::Integer: out += "int " + std::to_string(e.integer); break;
        case SECPTNEntry::String: out += "text '" + e.bytes + "'"; break;
        case SECPTNEntry::Raw:
            out += "raw " + std::to_string(e.bytes.size());
            // Unsigned, so that a byte such as 0xC1 prints as 193 and not as a negative number.
            // The size comes first: bytes 1, 2, 3 read "raw 3 1 2 3" and empty data reads "raw 0".
            for (unsigned char c : e.bytes)
                out += " " + std::to_string(c);
            break;
        }
        out += "\n";
    }
    std::vector<const SECPersistentTreeNode*> children;
    for (int i = 0; i < node.GetChildCount(); ++i)
        children.push_back(node.GetChildNode(i));
    // The registry's order: ASCII letters folded to capitals, other bytes as they are.
    auto folded = [](const CString& name) {
        std::string text = name.str();
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    // Stable, so names that differ only in ASCII case keep the order the node gave them. Strings
    // compare byte by byte: "Entry-10" comes before "Entry-2".
    std::stable_sort(children.begin(), children.end(),
                     [&](auto* a, auto* b) { return folded(a->GetNodeName()) < folded(b->GetNodeName()); });
    for (const SECPersistentTreeNode* child : children)
        DumpInto(*child, depth + 1, out);
}

} // namespace

std::string Dump(const SECPersistentTreeNode& node)
{
    std::string out;
    DumpInto(node, 0, out);
    return out;
}

} // namespace toolkit_test
