// Textures: file checks and decoding (stb_image), the path cache, and upload into the GL
// context on first use. Only the main thread touches textures.
#include "platform/render/Texture.h"

#include <epoxy/gl.h>   // Required for: glGenTextures, glTexImage2D [upload on first use]
#include <stb_image.h>  // Required for: stbi_info, stbi_load [PNG and JPEG decoding]

#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/object/Entity.h"
#include "platform/render/RenderInternal.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {

// Largest side accepted for an image file. At this limit the RGBA pixels alone take 8192 × 8192 ×
// 4 bytes, which is 256 MiB.
constexpr int kMaxFileSide = 8192;
// Tighter limit for bytes handed to FromEncoded: 4096 × 4096 × 4 is 64 MiB once decoded, whatever
// the compressed size was.
constexpr int kMaxDownloadedSide = 4096;
constexpr std::size_t kMaxEncodedBytes = 16u << 20;

// True between OnContextCreated and OnContextLost. GL names are made or deleted only while it
// holds, because a name means nothing without its context.
bool gContextAlive = false;
// Every live texture, so losing the context can forget their GL names.
std::unordered_set<Texture::Data*>& LiveTextures() {
    static std::unordered_set<Texture::Data*> live;
    return live;
}
// Path → texture, so one file is decoded and uploaded once however many materials use it.
std::unordered_map<std::string, std::weak_ptr<Texture::Data>>& FileCache() {
    static std::unordered_map<std::string, std::weak_ptr<Texture::Data>> cache;
    return cache;
}

// Checks the path part by part, so a name like "a..b.png" passes while "textures/../x.png" is
// refused, even though it would end up inside the folder. An empty path is refused too.
bool InsideFolder(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

// Fills `pixels` with RGBA, or returns at once when they are already there. A failure is
// remembered in `decodeFailed`, so a broken file is logged once instead of on each draw that asks
// for it.
bool Decode(Texture::Data& d) {
    if (!d.pixels.empty()) return true;
    if (d.decodeFailed || d.file.empty()) return false;
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds, which is why the copy below
    // can count 4 bytes per pixel; `n` still receives the file's own count.
    stbi_uc* px = stbi_load(d.file.string().c_str(), &w, &h, &n, 4);
    if (!px) {
        d.decodeFailed = true;
        Log::Error("RENDER: cannot decode image '" + d.name + "': " + stbi_failure_reason());
        return false;
    }
    // The size is taken again from the decode so that it matches the pixel buffer glTexImage2D
    // will read.
    d.width = w;
    d.height = h;
    d.pixels.assign(px, px + std::size_t(w) * h * 4);
    stbi_image_free(px);
    return true;
}

// Anisotropic filtering keeps ground textures sharp at a slant and costs a GPU next to
// nothing, but a software rasteriser (llvmpipe under Xvfb) takes several times longer per
// textured pixel with it: there textures filter trilinearly only.
bool AnisotropyWorthIt() {
    // Worked out on the first call and kept for the process; that call needs a current context,
    // which TextureName has by then.
    static const bool worth = [] {
        if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) return false;
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string name = r ? r : "";
        return name.find("llvmpipe") == std::string::npos && name.find("softpipe") == std::string::npos &&
               name.find("SwiftShader") == std::string::npos;
    }();
    return worth;
}

}  // namespace

Texture::Data::Data() { LiveTextures().insert(this); }

// With the context gone the GL name has gone with it, so only the entry in the live set remains to
// be removed.
Texture::Data::~Data() {
    if (glName && gContextAlive) glDeleteTextures(1, &glName);
    LiveTextures().erase(this);
}

Texture Texture::Load(const std::string& assetPath) {
    std::filesystem::path rel(assetPath);
    if (!InsideFolder(rel)) {
        Log::Error("RENDER: texture path '" + assetPath +
                        "' must be relative to the assets folder and stay inside it (e.g. \"textures/x.png\")");
        return {};
    }
    Texture t = LoadFile(RenderInternal::AssetsDir() / rel);
    // The asset path replaces the full file name because FieldTraits::Write puts name() into scene
    // files. The image is shared, so handles obtained earlier through LoadFile see the new name
    // too.
    if (t) t.data_->name = assetPath;
    return t;
}

// Reads only the image header here; the pixels are decoded when TextureName first needs them.
Texture Texture::LoadFile(const std::filesystem::path& file) {
    std::error_code ec;
    // Different spellings of one path, such as "a/./x.png" and "a/x.png", become one cache key. If
    // the path can't be resolved, it is used as given.
    std::filesystem::path full = std::filesystem::weakly_canonical(file, ec);
    if (ec) full = file;
    std::string key = full.string();
    auto& cache = FileCache();
    if (auto it = cache.find(key); it != cache.end()) {
        // The cache holds weak pointers, so it doesn't keep an image alive. An expired entry falls
        // through and is overwritten once the file has been checked again.
        if (auto live = it->second.lock()) return Texture(live);
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info(key.c_str(), &w, &h, &n)) {
        Log::Error("RENDER: cannot read image '" + file.string() + "': " +
                        (std::filesystem::exists(full) ? stbi_failure_reason() : "no such file"));
        return {};
    }
    if (w > kMaxFileSide || h > kMaxFileSide) {
        Log::Error("RENDER: image '" + file.string() + "' is " + std::to_string(w) + "x" + std::to_string(h) +
                        "; at most " + std::to_string(kMaxFileSide) + " pixels a side are drawn");
        return {};
    }
    auto d = std::make_shared<Data>();
    d->name = file.string();
    d->file = full;
    d->width = w;
    d->height = h;
    cache[key] = d;
    return Texture(d);
}

Texture Texture::FromEncoded(const void* bytes, std::size_t size, const std::string& name) {
    // The size limit also makes the int(size) casts below exact, since 16 MiB fits easily in an
    // int.
    if (!bytes || size == 0 || size > kMaxEncodedBytes) {
        Log::Error("RENDER: image '" + name + "' has " + std::to_string(size) + " bytes; expected 1 to " +
                        std::to_string(kMaxEncodedBytes) + " — ignored");
        return {};
    }
    const auto* b = static_cast<const stbi_uc*>(bytes);
    int w = 0, h = 0, n = 0;
    // The header gives the dimensions before anything is decoded, so a small download that claims
    // a huge image is refused before its pixels are allocated.
    if (!stbi_info_from_memory(b, int(size), &w, &h, &n)) {
        Log::Error("RENDER: image '" + name + "' is not a PNG or JPEG: " + stbi_failure_reason());
        return {};
    }
    if (w > kMaxDownloadedSide || h > kMaxDownloadedSide) {
        Log::Error("RENDER: image '" + name + "' is " + std::to_string(w) + "x" + std::to_string(h) +
                        "; at most " + std::to_string(kMaxDownloadedSide) + " pixels a side are accepted");
        return {};
    }
    stbi_uc* px = stbi_load_from_memory(b, int(size), &w, &h, &n, 4);
    if (!px) {
        Log::Error("RENDER: cannot decode image '" + name + "': " + stbi_failure_reason());
        return {};
    }
    std::vector<std::uint8_t> rgba(px, px + std::size_t(w) * h * 4);
    stbi_image_free(px);
    return FromPixels(w, h, std::move(rgba), name);
}

Texture Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba, const std::string& name) {
    // The product is computed in std::size_t, so large sides don't overflow an int. A 2 × 3 image
    // needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * height * 4) {
        Log::Error("RENDER: texture '" + name + "' needs width x height x 4 bytes of RGBA; got " +
                        std::to_string(rgba.size()) + " for " + std::to_string(width) + "x" + std::to_string(height));
        return {};
    }
    auto d = std::make_shared<Data>();
    d->name = name;
    d->width = width;
    d->height = height;
    d->pixels = std::move(rgba);
    return Texture(d);
}

int Texture::width() const { return data_ ? data_->width : 0; }
int Texture::height() const { return data_ ? data_->height : 0; }
const std::string& Texture::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

// Null is a valid value meaning no texture. A wrong type leaves `out` alone, while a path that
// fails to load leaves it absent; both return false.
bool FieldTraits<Texture>::Read(const Value& v, Texture& out, LoadContext& ctx) {
    if (v.isNull()) { out = {}; return true; }
    if (!v.isString()) { detail::ReportBad(ctx, v, "a texture path such as \"textures/x.png\""); return false; }
    out = Texture::Load(v.asString());
    if (!out) { ctx.Report("texture '" + v.asString() + "' cannot be loaded"); return false; }
    return true;
}

Value FieldTraits<Texture>::Write(const Texture& t) { return t ? Value(t.name()) : Value(); }

namespace RenderInternal {

bool ContextAlive() { return gContextAlive; }

void OnContextCreated() { gContextAlive = true; }

// Must run while the context is still current, because it deletes the textures. Zeroing each name
// makes TextureName upload again if another context is created.
void OnContextLost() {
    for (Texture::Data* d : LiveTextures()) {
        if (d->glName) glDeleteTextures(1, &d->glName);
        d->glName = 0;
    }
    gContextAlive = false;
}

// Returns the GL name, uploading on first use, or 0 when the texture is absent, there is no
// context or decoding fails. An upload leaves the texture bound on the active unit.
unsigned TextureName(const Texture& texture) {
    Texture::Data* d = texture.data().get();
    if (!d || !gContextAlive) return 0;
    if (d->glName) return d->glName;
    if (!Decode(*d)) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Tells GL that rows are tightly packed, whatever alignment was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d->width, d->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, d->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeat wrapping lets UVs outside 0 to 1 tile, which the offsets moved by TextureScroll rely
    // on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (AnisotropyWorthIt()) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.f);
    d->glName = name;
    // A file can be decoded again if the context is lost; in-memory pixels must stay.
    if (!d->file.empty()) std::vector<std::uint8_t>().swap(d->pixels);
    return name;
}

// Passes the GL name through ImGui's pointer-sized texture handle; 0 becomes null.
void* ImGuiTexture(const Texture& texture) {
    unsigned name = TextureName(texture);
    return name ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(name)) : nullptr;
}

// The current world's folder wins, then a non-empty VORNEK_ASSETS, then the folder compiled in.
std::filesystem::path AssetsDir() {
    if (World* w = World::TryCurrent(); w && !w->assetsDir().empty()) return w->assetsDir();
    if (const char* env = std::getenv("VORNEK_ASSETS"); env && *env) return env;
    return VORNEK_ASSETS_DIR;
}

// Walks up the parents, putting each name in front: a Gun under Arm under Body reads
// "Body/Arm/Gun". For log messages, so null gives text as well.
std::string ObjectPath(const Entity* go) {
    if (!go) return "(none)";
    std::string path = go->name;
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->entity()->name + "/" + path;
    if (go->scene()) return "scene '" + go->scene()->name() + "', object '" + path + "'";
    return "object '" + path + "'";
}

}  // namespace RenderInternal

}  // namespace vk
