// asngen: compiles the protocol's ASN.1 modules into C++ classes.
//
//   asngen -o <output dir> [--stub <file.asn>]... [--emit <MODULE>]... <file.asn>...
//
// Reads every module at once (a stub only where no real module of its name is
// given), and writes <output dir>/include/vogmsg/<MODULE>.h and
// <output dir>/src/<MODULE>.cpp per module, plus vogmodules.h/.cpp with the
// list of all module descriptors. With --emit only the named modules are
// written (and no module list): a test module is generated that way while
// the modules it uses come from the library. A file is rewritten only when its text
// changes, so an edit of one module recompiles only what depends on it.
// Errors go to the error stream as "file:line: error: ..." and the exit
// status is 1.
#include "analyser.h"
#include "diagnostics.h"
#include "emitter.h"
#include "parser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": error: cannot read the file");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteIfChanged(const fs::path& path, const std::string& text)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            if (s.str() == text)
                return;
        }
    }
    fs::create_directories(path.parent_path());
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw std::runtime_error(path.string() + ": error: cannot write the file");
    }
    fs::rename(tmp, path);
}

int Usage()
{
    std::cerr << "usage: asngen -o <output dir> [--stub <file.asn>]... [--emit <MODULE>]... <file.asn>...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string outDir;
    std::vector<std::string> files;
    std::vector<std::string> stubs;
    std::set<std::string> emitOnly;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            outDir = argv[++i];
        else if (arg == "--stub" && i + 1 < argc)
            stubs.push_back(argv[++i]);
        else if (arg == "--emit" && i + 1 < argc)
            emitOnly.insert(argv[++i]);
        else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else
            files.push_back(arg);
    }
    if (outDir.empty() || files.empty())
        return Usage();

    try {
        std::vector<std::unique_ptr<asngen::Module>> real;
        std::vector<std::unique_ptr<asngen::Module>> stubModules;
        std::vector<std::string> errors;
        auto parse = [&](const std::string& file, auto& into) {
            try {
                into.push_back(asngen::ParseModule(file, ReadFile(file)));
            } catch (const std::runtime_error& e) {
                errors.push_back(e.what());
            }
        };
        for (const auto& f : files)
            parse(f, real);
        for (const auto& f : stubs)
            parse(f, stubModules);
        if (!errors.empty())
            throw asngen::SchemaErrors(errors);

        const asngen::Schema schema = asngen::Analyse(std::move(real), std::move(stubModules));
        const fs::path out(outDir);
        for (const auto& name : emitOnly) {
            if (std::none_of(schema.modules.begin(), schema.modules.end(),
                             [&](const auto& m) { return m->name == name; }))
                throw std::runtime_error("error: --emit names no module: " + name);
        }
        for (const auto& mod : schema.modules) {
            if (!emitOnly.empty() && !emitOnly.count(mod->name))
                continue;
            WriteIfChanged(out / "include" / "vogmsg" / (mod->name + ".h"), asngen::EmitHeader(schema, *mod));
            WriteIfChanged(out / "src" / (mod->name + ".cpp"), asngen::EmitSource(schema, *mod));
        }
        if (emitOnly.empty()) {
            WriteIfChanged(out / "include" / "vogmsg" / "vogmodules.h", asngen::EmitAllModulesHeader(schema));
            WriteIfChanged(out / "src" / "vogmodules.cpp", asngen::EmitAllModulesSource(schema));
        }
    } catch (const asngen::SchemaErrors& e) {
        std::cerr << e.what();
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
