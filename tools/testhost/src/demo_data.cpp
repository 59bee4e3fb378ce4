/*
 * Reads a line-based text form of exchange data into a HostProtocol. A folder is read file by file
 * and a file line by line; the first token of a line picks a user record or a table, and the rest
 * are path=value fields. A table line becomes one row, filled by member path and then put into its
 * table. A bad line stops the load with the file name and line number, and what earlier lines put
 * stays in place.
 */
#include <testhost/demo.h>

#include <testhost/protocol_values.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace testhost {

namespace {

// Splits at blanks; a double-quoted stretch keeps its blanks.
std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    // any tells an empty quoted token from no token at all, so "" counts while two blanks in a row
    // add nothing. A quote may open inside a token: name="A B" is one token, name=A B.
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (ch == ' ' || ch == '\t')) {
            if (any)
                out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur.push_back(ch);
            any = true;
        }
    }
    if (quoted)
        throw std::invalid_argument("a quote is not closed");
    if (any)
        out.push_back(cur);
    return out;
}

std::pair<std::string, std::string> Field(const std::string& token)
{
    // Only the first '=' splits, so a=b=c gives the path a and the value b=c.
    const std::size_t eq = token.find('=');
    if (eq == std::string::npos || eq == 0)
        throw std::invalid_argument("not path=value: " + token);
    return {token.substr(0, eq), token.substr(eq + 1)};
}

std::int32_t TableNamed(const std::string& name)
{
    // The list ends at the member whose name is null. The match is on the name of the member's
    // type, not on the member's own name.
    for (const AsnChoiceMemberDesc* m = Vog::VogQueryRep::_desc.members; m->name != nullptr; ++m)
        if (m->choiceId != 0 && name == m->desc->getname())
            return m->choiceId;
    throw std::invalid_argument("no table " + name);
}

void UserRecord(HostProtocol& protocol, const std::vector<std::string>& t)
{
    if (t.size() < 2)
        throw std::invalid_argument("@user needs a user id");
    HostUser user;
    user.userId = t[1];
    for (std::size_t i = 2; i < t.size(); ++i) {
        const auto [key, value] = Field(t[i]);
        if (key == "digest")
            user.passwordDigest = value;
        else if (key == "hint")
            user.logonHint = std::stoi(value);
        else if (key == "suspended")
            user.suspended = value == "True";
        else
            throw std::invalid_argument("@user knows no " + key);
    }
    // Lower-case digits are refused, not converted, since the demo exchange's password change
    // compares digests as plain text, where AB and ab differ.
    if (user.passwordDigest.size() != 64 ||
        user.passwordDigest.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        throw std::invalid_argument("the digest must be 64 upper-case hexadecimal digits");
    protocol.AddUser(std::move(user));
}

} // namespace

void LoadExchangeData(HostProtocol& protocol, const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot be read");
    LoadExchangeText(protocol, in, file.string());
}

void LoadExchangeText(HostProtocol& protocol, std::istream& in, const std::string& name)
{
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        try {
            const std::vector<std::string> t = Tokens(line);
            if (t.empty() || t[0][0] == '#')
                continue;
            if (t[0] == "@user") {
                UserRecord(protocol, t);
                continue;
            }
            const std::int32_t table = TableNamed(t[0]);
            std::unique_ptr<AsnType> row = protocol.NewRow(table);
            for (std::size_t i = 1; i < t.size(); ++i) {
                const auto [path, value] = Field(t[i]);
                proto::SetValue(*row, path, value);
            }
            // Put comes after the last field, so a line that fails halfway puts no partial row.
            protocol.Put(table, *row);
        } catch (const std::exception& e) {
            throw std::runtime_error(name + ":" + std::to_string(number) + ": " + e.what());
        }
    }
}

void LoadExchangeFolder(HostProtocol& protocol, const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    if (files.empty())
        throw std::runtime_error(folder.string() + ": no data files");
    // directory_iterator gives no set order; sorting makes the load order the same on every run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        LoadExchangeData(protocol, f);
}

} // namespace testhost
