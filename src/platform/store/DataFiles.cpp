/*
 * Stores and loads small whole files by checked relative name under one base folder. Write and
 * Read both resolve that folder afresh on each call and refuse when it is empty, so a folder
 * override or an open on-disk save must come first.
 */
#include "platform/store/DataFiles.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/runtime/Log.h"
#include "platform/store/SaveStore.h"

namespace vk::DataFiles {
namespace {

namespace fs = std::filesystem;
fs::path gFolder;

// Keeps `dir / name` inside the folder: a leading '/' would make the join discard `dir`. The ".."
// test matches anywhere, so "a..b" is refused too.
bool SafeName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/')) return false;
    return name.find("..") == std::string::npos && name.find("//") == std::string::npos;
}

}  // namespace

fs::path Folder() {
    if (!gFolder.empty()) return gFolder;
    // IsOpen is false for the in-memory store, which has no path to take a parent of.
    if (SaveStore::IsOpen()) return SaveStore::Path().parent_path();
    return {};
}

void SetFolder(const fs::path& folder) { gFolder = folder; }

bool Write(const std::string& name, std::string_view bytes) {
    fs::path dir = Folder();
    if (dir.empty() || !SafeName(name)) return false;
    fs::path file = dir / name, tmp = file;
    tmp += ".tmp";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            Log::Info("STORE: cannot write " + tmp.string() + "; check the data folder's permissions and free space");
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The stream's scope has ended, so its buffer is flushed and the file closed before the
    // rename.
    fs::rename(tmp, file, ec);
    if (ec) {
        Log::Info("STORE: cannot replace " + file.string() + " (" + ec.message() + ")");
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool Read(const std::string& name, std::size_t maxBytes, std::string& out) {
    fs::path dir = Folder();
    if (dir.empty() || !SafeName(name)) return false;
    fs::path file = dir / name;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    auto size = fs::file_size(file, ec);
    // Checked before `out` is sized, so an oversized file costs no allocation.
    if (ec || size > maxBytes) return false;
    std::ifstream in(file, std::ios::binary);
    out.assign(std::size_t(size), '\0');
    in.read(out.data(), std::streamsize(size));
    // False if the file shrank after it was measured; `out` is already overwritten by then.
    return bool(in);
}

}  // namespace vk::DataFiles
