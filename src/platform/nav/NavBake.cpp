/*
 * Computes the key a built tile is filed under, and turns a map of such tiles into one checksummed
 * file and back. Writing packs the whole map into a single string before touching the disk;
 * reading loads the whole file, then walks it with a cursor that checks the remaining length
 * before each copy. The same hash makes both the keys and the per-tile checksums, so changing it
 * invalidates every existing bake. Field order and widths must stay matched between WriteBake and
 * ReadBake.
 */
#include "platform/nav/NavBake.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace vk::nav {
namespace {

// File layout, little-endian: magic, tile count (u32), then per tile its key (u64), byte
// count (u32), FNV-1a of the bytes (u64) and the bytes. The version is in the magic.
constexpr char kMagic[8] = {'V', 'K', 'N', 'A', 'V', 'B', 'K', '2'};
constexpr std::uint32_t kMaxTiles = 4096;
// 64 MiB for one tile; ReadBake also derives its whole-file limit from this, four times as much
// (256 MiB).
constexpr std::uint32_t kMaxTileBytes = 64u << 20;
// Part of every key: a change to the builder's pipeline must not reuse tiles of the old one.
constexpr std::uint32_t kBuilderVersion = 1;

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw object bytes, so pass only types without padding; 0.0f and -0.0f hash
    // differently.
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
};

// Shifting bytes out lowest first fixes the file order whatever the host's: 0x01020304 is stored
// as 04 03 02 01.
void PutU32(std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff)); }
void PutU64(std::string& s, std::uint64_t v) { for (int i = 0; i < 8; ++i) s.push_back(char((v >> (8 * i)) & 0xff)); }

struct Reader {
    const std::string& s;
    std::size_t at = 0;
    bool Take(void* out, std::size_t n) {
        // `at` never passes the end, so this subtraction cannot wrap, whereas `at + n` could for a
        // huge n. A failed Take leaves the cursor where it was.
        if (s.size() - at < n) return false;
        std::memcpy(out, s.data() + at, n);
        at += n;
        return true;
    }
    bool U32(std::uint32_t& v) {
        unsigned char b[4];
        if (!Take(b, 4)) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
        return true;
    }
    bool U64(std::uint64_t& v) {
        unsigned char b[8];
        if (!Take(b, 8)) return false;
        v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
        return true;
    }
};

}  // namespace

std::uint64_t BakeKey(const TriangleSoup& soup, const BuildSettings& s) {
    Fnv f;
    f.Value(kBuilderVersion);
    f.Value(s.agentRadius); f.Value(s.agentHeight); f.Value(s.agentClimb); f.Value(s.agentSlope);
    f.Value(s.cellSize); f.Value(s.cellHeight);
    // The lengths go in ahead of the data so that values cannot shift between the vertex and index
    // arrays and still give the same byte stream.
    f.Value(soup.verts.size());
    f.Bytes(soup.verts.data(), soup.verts.size() * sizeof(float));
    f.Value(soup.tris.size());
    f.Bytes(soup.tris.data(), soup.tris.size() * sizeof(int));
    f.Bytes(soup.walkable.data(), soup.walkable.size());
    return f.h;
}

std::string KeyText(std::uint64_t key) {
    char b[17];
    static const char* digits = "0123456789abcdef";
    // Fills from the right, lowest four bits first, keeping leading zeros: key 0x2a gives fourteen
    // zeros and then "2a".
    for (int i = 15; i >= 0; --i, key >>= 4) b[i] = digits[key & 15];
    b[16] = 0;
    return b;
}

std::filesystem::path BakePath(const std::filesystem::path& assetsDir, const std::string& sceneName) {
    return assetsDir / "scenes" / (sceneName + ".navbake");
}

bool ReadBake(const std::filesystem::path& file, BakedTiles& out, std::string& error) {
    out.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    auto size = std::filesystem::file_size(file, ec);
    // Checked before the string below is allocated, so an oversized file costs no memory.
    if (ec || size > std::uintmax_t(kMaxTileBytes) * 4) {
        error = file.string() + " cannot be read or is too large";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string s(std::size_t(size), '\0');
    if (!in.read(s.data(), std::streamsize(s.size()))) {
        error = file.string() + " cannot be read";
        return false;
    }
    Reader r{s};
    char magic[8];
    std::uint32_t count = 0;
    if (!r.Take(magic, 8) || std::memcmp(magic, kMagic, 8) != 0 || !r.U32(count) || count > kMaxTiles) {
        error = file.string() + " is not a navigation bake of this version; run `vornek bake`";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t key = 0, sum = 0;
        std::uint32_t bytes = 0;
        // The length is tested against the bytes left before the tile is copied. Tiles already
        // read are dropped too, so callers never get a partial bake.
        if (!r.U64(key) || !r.U32(bytes) || !r.U64(sum) || bytes > kMaxTileBytes || s.size() - r.at < bytes) {
            out.clear();
            error = file.string() + " is truncated; run `vornek bake`";
            return false;
        }
        std::vector<std::uint8_t> tile(s.begin() + std::ptrdiff_t(r.at), s.begin() + std::ptrdiff_t(r.at + bytes));
        r.at += bytes;
        Fnv f;
        f.Bytes(tile.data(), tile.size());
        if (f.h != sum) {
            out.clear();
            error = file.string() + " is damaged (tile " + KeyText(key) + "); run `vornek bake`";
            return false;
        }
        // Should a key occur twice, the later tile wins.
        out[key] = std::move(tile);
    }
    return true;
}

bool WriteBake(const std::filesystem::path& file, const BakedTiles& tiles, std::string& error) {
    std::string s(kMagic, kMagic + 8);
    PutU32(s, std::uint32_t(tiles.size()));
    // The map iterates in ascending key order, so equal tile sets produce identical files.
    for (auto& [key, tile] : tiles) {
        Fnv f;
        f.Bytes(tile.data(), tile.size());
        PutU64(s, key);
        PutU32(s, std::uint32_t(tile.size()));
        PutU64(s, f.h);
        s.append(reinterpret_cast<const char*>(tile.data()), tile.size());
    }
    auto temp = file;
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename, since Windows can refuse to rename
        // an open file. The explicit flush brings write errors to light while the old bake is
        // still in place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(s.data(), std::streamsize(s.size())) || !out.flush()) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is composed first because the remove below overwrites `ec`.
        error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace vk::nav
