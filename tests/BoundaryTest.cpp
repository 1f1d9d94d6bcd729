// The boundary: game code reaches outside libraries only through src/platform. Every file under
// the game folders (and src/app) includes only the standard library and project headers, and
// the platform headers those reach include nothing else either, save glm behind the math
// vocabulary. The tree is read when the test runs, so new folders and files are checked as
// soon as they exist, without reconfiguring.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// C++20 library headers, and the C library's in both spellings.
const std::set<std::string>& StandardHeaders() {
    static const std::set<std::string> names = [] {
        std::set<std::string> s = {
            "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono",
            "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine", "deque",
            "exception", "execution", "expected", "filesystem", "format", "forward_list", "fstream",
            "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream",
            "istream", "iterator", "latch", "limits", "list", "locale", "map", "memory",
            "memory_resource", "mutex", "new", "numbers", "numeric", "optional", "ostream", "queue",
            "random", "ranges", "ratio", "regex", "scoped_allocator", "semaphore", "set",
            "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept", "stop_token",
            "streambuf", "string", "string_view", "syncstream", "system_error", "thread", "tuple",
            "type_traits", "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility",
            "valarray", "variant", "vector", "version"};
        for (const char* c : {"assert", "ctype", "errno", "fenv", "float", "inttypes", "limits", "locale",
                              "math", "setjmp", "signal", "stdarg", "stddef", "stdint", "stdio", "stdlib",
                              "string", "time", "uchar", "wchar", "wctype"}) {
            s.insert(std::string("c") + c);
            s.insert(std::string(c) + ".h");
        }
        for (const char* c : {"cfloat", "climits", "cstdbool", "ciso646", "cuchar"}) s.insert(c);
        return s;
    }();
    return names;
}

const fs::path& SourceRoot() {
    static const fs::path root = fs::weakly_canonical(fs::path(VORNEK_TESTS_DIR) / ".." / "src");
    return root;
}

const std::vector<std::string> kGameFolders = {"core", "player", "enemies", "modes", "minigames", "menus", "services"};

bool IsSourceFile(const fs::path& p) {
    static const std::set<std::string> exts = {".h", ".hpp", ".hh", ".hxx", ".inl", ".ipp", ".cpp", ".cc", ".cxx", ".c"};
    return exts.count(p.extension().string()) > 0;
}

// The text with comments and the insides of string and character literals blanked, lines
// kept, and backslash-continued lines joined, so only real directives remain.
std::string CodeOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    enum { Code, Line, Block, Str, Chr } state = Code;
    bool directive = false;  // a #include's "..." is a file name, not a literal
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i], n = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && n == '\n') { ++i; continue; }
        if (c == '\n') {  // a plain literal never spans lines
            if (state != Block) state = Code;
            directive = false;
            out += c;
            continue;
        }
        switch (state) {
            case Code:
                if (c == '/' && n == '/') { state = Line; ++i; out += ' '; }
                else if (c == '/' && n == '*') { state = Block; ++i; out += ' '; }
                else if (c == '"' && !directive) { state = Str; out += c; }
                else if (c == '\'' && !directive) { state = Chr; out += c; }
                else { if (c == '#') directive = true; out += c; }
                break;
            case Line: break;
            case Block: if (c == '*' && n == '/') { state = Code; ++i; out += ' '; } break;
            case Str: if (c == '\\') ++i; else if (c == '"') { state = Code; out += c; } break;
            case Chr: if (c == '\\') ++i; else if (c == '\'') { state = Code; out += c; } break;
        }
    }
    return out;
}

struct Include {
    std::string spelled;  ///< As written: <name>, "name", or the macro.
    std::string name;     ///< Between the brackets or quotes; empty for a macro include.
    bool quoted = false;
};

std::vector<Include> IncludesOf(const std::string& text) {
    std::vector<Include> found;
    std::istringstream lines(CodeOnly(text));
    std::string line;
    while (std::getline(lines, line)) {
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line[p] != '#') continue;
        p = line.find_first_not_of(" \t", p + 1);
        if (p == std::string::npos) continue;
        for (const char* word : {"include_next", "include", "import"}) {
            std::string w = word;
            if (line.compare(p, w.size(), w) != 0) continue;
            size_t q = line.find_first_not_of(" \t", p + w.size());
            std::string rest = q == std::string::npos ? "" : line.substr(q);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
            Include inc{rest, "", false};
            if (rest.size() > 2 && rest.front() == '<' && rest.find('>') != std::string::npos)
                inc.name = rest.substr(1, rest.find('>') - 1);
            else if (rest.size() > 2 && rest.front() == '"' && rest.find('"', 1) != std::string::npos)
                inc.name = rest.substr(1, rest.find('"', 1) - 1), inc.quoted = true;
            found.push_back(inc);
            break;
        }
    }
    return found;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The project file an include names, looked up as the compiler would: beside the including
// file for quotes, then from src/.
std::optional<fs::path> ProjectFile(const Include& inc, const fs::path& from) {
    if (inc.name.empty()) return std::nullopt;
    std::vector<fs::path> tries;
    if (inc.quoted) tries.push_back(from.parent_path() / inc.name);
    tries.push_back(SourceRoot() / inc.name);
    for (const auto& t : tries) {
        std::error_code ec;
        if (fs::is_regular_file(t, ec)) {
            fs::path c = fs::weakly_canonical(t);
            auto rel = c.lexically_relative(SourceRoot());
            if (!rel.empty() && *rel.begin() != "..") return c;
        }
    }
    return std::nullopt;
}

std::string Rel(const fs::path& p) { return p.lexically_relative(SourceRoot().parent_path()).string(); }

bool UnderPlatform(const fs::path& p) {
    auto rel = p.lexically_relative(SourceRoot());
    return !rel.empty() && *rel.begin() == "platform";
}

bool UnderApp(const fs::path& p) {
    auto rel = p.lexically_relative(SourceRoot());
    return !rel.empty() && *rel.begin() == "app";
}

// Why this include breaks the boundary, or nothing when it keeps it. `from` is the file that
// includes; `via` the game or app file whose includes led here.
std::optional<std::string> Offence(const Include& inc, const fs::path& from) {
    if (inc.name.empty()) return "an include the check cannot read (" + inc.spelled + "): name the header plainly";
    if (StandardHeaders().count(inc.name) && !inc.quoted) return std::nullopt;
    if (ProjectFile(inc, from)) return std::nullopt;
    if (StandardHeaders().count(inc.name)) return std::nullopt;  // "cmath" in quotes still means the library
    // glm is the math vocabulary's library: platform headers may use it behind our own names.
    if (UnderPlatform(from) && inc.name.rfind("glm/", 0) == 0) return std::nullopt;
    // The command line of the executable.
    if (UnderApp(from) && inc.name.rfind("CLI/", 0) == 0) return std::nullopt;
    return inc.spelled + " is not a standard or project header: reach it through a src/platform .cpp";
}

// Every offence reachable from one game or app file: its own includes, and those of the
// project headers it reaches (platform .cpp files never, since nothing includes them).
std::vector<std::string> OffencesFrom(const fs::path& start) {
    std::vector<std::string> out;
    std::set<fs::path> seen{start};
    std::vector<std::pair<fs::path, std::string>> todo{{start, ""}};  // file, chain that led to it
    while (!todo.empty()) {
        auto [file, chain] = todo.back();
        todo.pop_back();
        for (const Include& inc : IncludesOf(ReadFile(file))) {
            if (auto why = Offence(inc, file)) {
                out.push_back(Rel(start) + (chain.empty() ? "" : " (through " + chain + ")") + ": " + *why);
                continue;
            }
            if (auto target = ProjectFile(inc, file); target && seen.insert(*target).second)
                todo.push_back({*target, chain.empty() ? Rel(*target) : chain + " -> " + Rel(*target)});
        }
    }
    return out;
}

std::vector<fs::path> CheckedFiles() {
    std::vector<fs::path> files;
    std::vector<std::string> folders = kGameFolders;
    folders.push_back("app");
    for (const auto& folder : folders) {
        fs::path dir = SourceRoot() / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;  // a folder not written yet
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && IsSourceFile(it->path())) files.push_back(fs::weakly_canonical(it->path()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Boundary, IncludeLinesAreReadAsTheCompilerReadsThem) {
    struct Case { const char* text; std::vector<std::string> names; };
    const Case cases[] = {
        {"#include <vector>\n#include \"core/Globals.h\"\n", {"vector", "core/Globals.h"}},
        {"  #  include   <nlohmann/json.hpp>  \n", {"nlohmann/json.hpp"}},
        {"#include_next <sqlite3.h>\n#import <curl/curl.h>\n", {"sqlite3.h", "curl/curl.h"}},
        {"#include \\\n  <pugixml.hpp>\n", {"pugixml.hpp"}},
        {"#include/* why */<AL/al.h>\n", {"AL/al.h"}},
        {"// #include <sqlite3.h>\n/* #include <curl/curl.h>\n */\n", {}},
        {"const char* s = \"#include <glm/glm.hpp>\";\n", {}},
        {"#define H <x.h>\n#include H\n", {""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& inc : IncludesOf(c.text)) got.push_back(inc.name);
        EXPECT_EQ(got, c.names) << c.text;
    }
}

TEST(Boundary, OnlyStandardAndProjectHeadersAreAllowedInGameCode) {
    fs::path game = SourceRoot() / "enemies" / "AnyNewFile.cpp";
    fs::path platform = SourceRoot() / "platform" / "object" / "AnyNewHeader.h";
    fs::path app = SourceRoot() / "app" / "AnyNewFile.cpp";
    struct Case { const char* line; const fs::path* from; bool allowed; };
    const Case cases[] = {
        {"#include <vector>", &game, true},
        {"#include <cmath>", &game, true},
        {"#include <math.h>", &game, true},
        {"#include \"platform/object/Math.h\"", &game, true},
        {"#include <platform/object/Math.h>", &game, true},
        {"#include <nlohmann/json.hpp>", &game, false},
        {"#include \"nlohmann/json.hpp\"", &game, false},
        {"#include <sqlite3.h>", &game, false},
        {"#include \"sqlite3.h\"", &game, false},
        {"#include <AL/al.h>", &game, false},
        {"#include <curl/curl.h>", &game, false},
        {"#include <pugixml.hpp>", &game, false},
        {"#include <glm/vec3.hpp>", &game, false},
        {"#include <SDL2/SDL.h>", &game, false},
        {"#include <unistd.h>", &game, false},
        {"#include <CLI/CLI.hpp>", &game, false},
        {"#include \"platform/object/NoSuchHeader.h\"", &game, false},
        {"#include \"../../../../usr/include/sqlite3.h\"", &game, false},
        {"#include <glm/vec3.hpp>", &platform, true},
        {"#include <btBulletDynamicsCommon.h>", &platform, false},
        {"#include <CLI/CLI.hpp>", &app, true},
        {"#include <nlohmann/json.hpp>", &app, false},
    };
    for (const auto& c : cases) {
        auto incs = IncludesOf(c.line);
        ASSERT_EQ(incs.size(), 1u) << c.line;
        EXPECT_EQ(!Offence(incs[0], *c.from).has_value(), c.allowed) << c.line << " from " << Rel(*c.from);
    }
}

TEST(Boundary, GameFoldersIncludeOnlyTheStandardLibraryAndProjectHeaders) {
    auto files = CheckedFiles();
    ASSERT_GT(files.size(), 20u) << "the game folders were not found under " << SourceRoot();
    std::vector<std::string> offences;
    for (const auto& f : files)
        for (auto& o : OffencesFrom(f)) offences.push_back(std::move(o));
    std::ostringstream all;
    for (const auto& o : offences) all << "\n  " << o;
    EXPECT_TRUE(offences.empty()) << offences.size() << " includes cross the boundary:" << all.str();
}

}  // namespace
