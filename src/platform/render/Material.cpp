// Material: scene-file reading with a shared material's name first, and the shared
// materials of assets/materials.json, read once per assets folder.
#include "platform/render/Material.h"

#include <algorithm>
#include <map>

#include "platform/render/RenderInternal.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"

namespace vk {

namespace {

const RecordInfo& MaterialInfo() { return VkRecordInfo(static_cast<Material*>(nullptr)); }

// Reads materials.json; what it cannot use is collected for one log line each.
class LibraryContext final : public LoadContext {
public:
    std::vector<std::string> problems;
    void Report(const std::string& message) override { problems.push_back(message); }
    void DeferReference(const std::string& id, std::function<bool(Object*, std::string&)>) override {
        problems.push_back("a material cannot refer to an object ('#" + id + "')");
    }
    Entity* LoadPrefab(const std::string& path) override {
        problems.push_back("a material cannot name a prefab ('" + path + "')");
        return nullptr;
    }
};

using Library = std::map<std::string, Material>;

Library ReadLibrary(const std::filesystem::path& assets) {
    Library lib;
    const std::filesystem::path file = assets / "materials.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return lib;  // a content folder without shared materials
    Value doc;
    std::string err;
    if (!ReadJsonFile(file, doc, err) || !doc.isObject()) {
        Log::Error("RENDER: materials.json cannot be read (" + (err.empty() ? "it must be one object of named materials" : err) +
                   "); no shared material is known");
        return lib;
    }
    for (const auto& [name, entry] : doc.members()) {
        LibraryContext ctx;
        ctx.where = "material '" + name + "'";
        Material m;
        if (entry.isObject() && entry.find("name"))
            ctx.Report("\"name\" is the entry's key; remove the field");
        else
            detail::ReadRecord(MaterialInfo(), &m, entry, ctx);
        m.name = name;
        for (const std::string& p : ctx.problems) Log::Error("RENDER: materials.json, material '" + name + "': " + p);
        lib[name] = std::move(m);
    }
    return lib;
}

const Library& CurrentLibrary() {
    // Kept until exit on purpose: the materials hold textures, which must not outlive the
    // texture registry during static destruction.
    static auto* byFolder = new std::map<std::string, Library>();
    const std::string key = RenderInternal::AssetsDir().string();
    auto it = byFolder->find(key);
    if (it == byFolder->end()) it = byFolder->emplace(key, ReadLibrary(key)).first;
    return it->second;
}

// "unknown material "x" in field y; materials.json has a, b, c".
void ReportUnknown(LoadContext& ctx, const std::string& name) {
    std::string known;
    for (const std::string& n : Materials::Names()) known += (known.empty() ? "" : ", ") + n;
    ctx.Report("unknown material \"" + name + "\" in " + ctx.where + "; materials.json has " + (known.empty() ? "none" : known));
}

}  // namespace

bool FieldTraits<MaterialName>::Read(const Value& v, MaterialName& out, LoadContext& ctx) {
    if (!v.isString()) { detail::ReportBad(ctx, v, "the name of a material of materials.json, such as \"concrete\""); return false; }
    Material unused;
    if (!v.asString().empty() && !Materials::Find(v.asString(), unused)) { ReportUnknown(ctx, v.asString()); return false; }
    out.name = v.asString();
    return true;
}

bool FieldTraits<Material>::Read(const Value& v, Material& out, LoadContext& ctx) {
    if (!v.isObject()) { detail::ReportBad(ctx, v, "an object with the fields of Material"); return false; }
    bool ok = true;
    if (const Value* name = v.find("name")) {
        if (!name->isString()) {
            detail::ReportBad(ctx, *name, "the name of a material of materials.json, such as \"concrete\"");
            ok = false;
        } else if (!name->asString().empty() && !Materials::Find(name->asString(), out)) {
            ReportUnknown(ctx, name->asString());
            ok = false;
        }
    }
    // The rest over the shared copy ("name" again is harmless: it is the same string).
    Value rest = Value::Object();
    for (const auto& [key, val] : v.members())
        if (key != "name" || (val.isString() && ok)) rest.members().emplace_back(key, val);
    return detail::ReadRecord(MaterialInfo(), &out, rest, ctx) && ok;
}

namespace Materials {

bool Find(const std::string& name, Material& out) {
    const Library& lib = CurrentLibrary();
    auto it = lib.find(name);
    if (it == lib.end()) return false;
    out = it->second;
    return true;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, m] : CurrentLibrary()) names.push_back(name);
    return names;  // a map's keys come sorted
}

}  // namespace Materials

}  // namespace vk
