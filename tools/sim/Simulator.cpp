#include "tools/sim/Simulator.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/sim/Options.h"
#include "tools/sim/Script.h"
#include "tools/sim/Session.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr int kBadInput = 2;

bool readAll(std::istream& in, std::string& text) {
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// A file the user named: it must exist and be a regular file. Relative names are made
// absolute, because the game looks relative names up in its search paths only.
bool checkFile(const std::string& option, std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "bad " + option + " '" + path + "' (no such file)";
        return false;
    }
    path = fs::absolute(path, ec).lexically_normal().string();
    return true;
}

}  // namespace

int runSimulator(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    auto fail = [&](const std::string& line) {
        err << "pebblequest-sim: " << line << '\n';
        return kBadInput;
    };
    Options o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        fail(error);
        err << usage() << '\n';
        return kBadInput;
    }
    for (const std::string& dir : o.dataDirs) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return fail("bad --data '" + dir + "' (no such directory)");
    }
    if (!o.levelFile.empty() && !checkFile("--level-file", o.levelFile, error)) return fail(error);
    if (!o.tilesFile.empty() && !checkFile("--tiles", o.tilesFile, error)) return fail(error);

    std::string text;
    std::string source = o.script == "-" ? "<stdin>" : o.script;
    if (o.script == "-") {
        if (!readAll(in, text)) return fail("cannot read the script from standard input");
    } else {
        // A directory opens as a stream on Linux and reads as nothing, which would pass for
        // an empty script.
        std::error_code ec;
        if (fs::is_directory(o.script, ec)) return fail(source + ":1: a directory, not a script file");
        std::ifstream file(o.script, std::ios::binary);
        if (!file || !readAll(file, text)) return fail("cannot read script '" + o.script + "'");
    }
    std::vector<Command> commands;
    if (!parseScript(text, source, commands, error)) return fail(error);

    Session session(o, out, err, source);
    if (int status = session.start()) return status;
    return session.run(commands);
}

}  // namespace sim
