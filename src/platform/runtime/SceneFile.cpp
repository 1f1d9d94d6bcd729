/*
 * Turns JSON scene and prefab files into entities, and copies entity trees for placed prefabs and
 * spawns. World reads a document, a Loader builds the objects while waking is suspended, and the
 * roots are woken once the whole tree stands. References by id are queued while fields are read
 * and resolved at the end, so an object may point at one that comes later in the file. Prefabs are
 * built once as templates in the prefab scene, then copied for each placement. Most mistakes in a
 * file are reported with the object's path and skipped, so the rest of the scene still loads.
 */
#include "platform/runtime/SceneFile.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/object/Layers.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {
namespace {

// Walks from the object up to its root, putting each name in front: a Hand under Arm under Robot
// gives "/Robot/Arm/Hand".
std::string PathOf(const Entity* go) {
    std::string p;
    for (const Transform* t = go->transform(); t; t = t->parent()) p = "/" + t->entity()->name + p;
    return p;
}

// Builds one document, its bases included. The id table, the queued references and the reports are
// shared by all of it, so a Loader serves a single build.
class Loader final : public LoadContext {
public:
    Loader(World& w, Scene* scene, std::string sceneName) : world_(w), scene_(scene), sceneName_(std::move(sceneName)) {}

    // The path comes from objectPath_, so whoever moves on to another object must set it first and
    // put it back after. An empty path is shown as "(file)".
    void Report(const std::string& message) override {
        std::string line = "SCENE: " + sceneName_ + ": " + (objectPath_.empty() ? "(file)" : objectPath_) + ": " + message;
        Log::Error(line);
        result.reports.push_back(std::move(line));
    }

    // Keeps the current path and field name with the request, because both will have moved on by
    // the time the reference is resolved.
    void DeferReference(const std::string& id, std::function<bool(Object*, std::string&)> assign) override {
        deferred_.push_back({id, std::move(assign), objectPath_, where});
    }

    // Passing `why` keeps World from logging an unreadable file itself, so the failure is reported
    // here with the path of the object that asked for it. An empty `why` with no prefab means the
    // cause is already among the inner reports.
    Entity* LoadPrefab(const std::string& path) override {
        std::vector<std::string> inner;
        std::string why;
        Entity* p = world_.LoadPrefab(path, &inner, &why);
        // These lines are already complete and logged, so they are added as they are and not
        // passed through Report.
        for (auto& r : inner) result.reports.push_back(r);
        if (!p && !why.empty()) Report("prefab \"" + path + "\" could not be loaded: " + why);
        else if (!p) Report("prefab \"" + path + "\" could not be loaded (see the lines above)");
        return p;
    }

    // References wait until the bases, the objects and the overrides are all done; resolved
    // earlier, an id further down would look dangling.
    void BuildAll(const Value& doc) {
        BuildObjects(doc, 0);
        ResolveReferences();
    }

    // A prefab document is itself one object entry, with no "objects" list around it.
    Entity* BuildPrefabRoot(const Value& doc) {
        Entity* go = BuildObject(doc, nullptr);
        ResolveReferences();
        if (go) result.roots.push_back(go);
        return go;
    }

    SceneFileResult result;

private:
    // A scene may be built on another ("base": "Gameplay1"): the base's objects and settings
    // first, then its own objects, then "overrides" by object id ({"level1": {"Child/Path:Type":
    // {field: value}}}), so a variant of a scene is only what differs.
    void BuildObjects(const Value& doc, int depth) {
        if (!doc.isObject()) {
            Report("a scene file must be a JSON object with an \"objects\" list");
            return;
        }
        // An unknown key is reported but does not stop the load, so a misspelt key shows up in the
        // log and the rest still applies.
        for (auto& [k, v] : doc.members())
            if (k != "objects" && k != "settings" && k != "base" && k != "overrides")
                Report("unknown top-level key \"" + k + "\" (a scene has \"objects\", \"settings\", \"base\" and \"overrides\")");
        const Value* base = doc.find("base");
        if (base && !base->isString()) Report("\"base\" must be the name of a scene file");
        if (base && base->isString()) {
            Value baseDoc;
            std::string err;
            // The scene itself has depth 0, so up to four bases can be stacked under it; a fifth
            // is refused. This is also what ends a cycle of scenes naming each other.
            if (depth >= 4) Report("\"base\" \"" + base->asString() + "\": scenes built on each other too deep (a cycle?)");
            else if (!ReadJsonFile(world_.assetsDir() / "scenes" / (base->asString() + ".json"), baseDoc, err))
                Report("\"base\" \"" + base->asString() + "\" cannot be read: " + err);
            else BuildObjects(baseDoc, depth + 1);
        }
        // The base has already filled the settings, so this file's keys go over them one at a
        // time: a base with {a: 1, b: 2} and a variant with {b: 3} give {a: 1, b: 3}. Nested
        // objects are replaced whole, not merged.
        if (const Value* s = doc.find("settings")) {
            if (!result.settings.isObject() || !s->isObject()) result.settings = *s;
            else for (auto& [k, v] : s->members()) result.settings.set(k, v);
        }
        // The list may be left out when there is a "base", since a variant can consist of
        // overrides alone.
        const Value* objects = doc.find("objects");
        if (objects && !objects->isArray()) Report("\"objects\" must be a list");
        else if (!objects && !base) Report("a scene file needs an \"objects\" list");
        // Entries that could not be built come back null and are left out of the roots, which are
        // what gets woken later.
        if (objects && objects->isArray())
            for (auto& o : objects->items())
                if (Entity* go = BuildObject(o, nullptr)) result.roots.push_back(go);
        if (const Value* over = doc.find("overrides")) {
            if (!over->isObject()) { Report("\"overrides\" must be an object of object ids"); return; }
            for (auto& [id, fields] : over->members()) {
                // By now the table holds the ids of the base and of this file, so an override can
                // reach either. Ids inside a placed prefab are not in it; those objects are
                // reached by the child path in the override key.
                auto it = ids_.find(id);
                if (it == ids_.end()) { Report("override of \"" + id + "\": no object has that id"); continue; }
                objectPath_ = PathOf(it->second);
                // A reference set here is queued behind those of the base. The queue is worked
                // through in order, so for the same field the override's reference is assigned
                // last and wins.
                ReadOverrides(fields, it->second);
                objectPath_.clear();
            }
        }
    }

    // A reference waiting for its target, with the path and field that were current when it was
    // read, for use in reports.
    struct Deferred {
        std::string id;
        std::function<bool(Object*, std::string&)> assign;
        std::string objectPath, where;
    };

    // Builds an entry and, through ReadObjectKeys, its children. Returns null if the entry is not
    // an object or its prefab fails. objectPath_ is put back on every way out, so the caller's
    // later reports keep the right path.
    Entity* BuildObject(const Value& v, Transform* parent) {
        std::string parentPath = objectPath_;
        if (!v.isObject()) {
            Report("an object entry must be a JSON object, got " + v.describe());
            return nullptr;
        }
        std::string name = "Entity";
        if (const Value* n = v.find("name")) {
            if (n->isString()) name = n->asString();
            else Report("\"name\" must be a string, got " + n->describe());
        }
        Entity* go = nullptr;
        if (const Value* pf = v.find("prefab")) {
            // The entity does not exist yet, so the path is put together by hand for reports about
            // the prefab.
            objectPath_ = parentPath + "/" + name;
            if (!pf->isString()) { Report("\"prefab\" must be an asset path string"); objectPath_ = parentPath; return nullptr; }
            Entity* tpl = LoadPrefab(pf->asString());
            if (!tpl) { objectPath_ = parentPath; return nullptr; }
            // The copy is made first and the entry's own keys are read onto it afterwards, so they
            // win over what the template holds.
            go = CopyObjectTree(world_, tpl, parent, scene_, &result.reports);
            // Remembered so that a reference such as "#door1.handle" can find which prefab's id
            // table to look in.
            instanceOf_[go] = World::PrefabKey(pf->asString());
            // Without a "name" key the copy keeps the template's name, not the default "Entity".
            if (v.find("name")) go->name = name;
        } else {
            go = world_.CreateObject(name, scene_);
            if (parent) go->transform()->SetParent(parent, false);
        }
        // Taken after parenting, so the path includes the parents.
        objectPath_ = PathOf(go);
        ReadObjectKeys(v, go);
        objectPath_ = parentPath;
        return go;
    }

    // Applies an entry's keys to an entity that already exists, whether new or copied from a
    // prefab. A bad value is reported and the other keys are still read.
    void ReadObjectKeys(const Value& v, Entity* go) {
        static const std::set<std::string> known = {"name", "id", "tag", "layer", "active", "transform",
                                                    "components", "children", "prefab", "overrides"};
        for (auto& [k, val] : v.members()) {
            if (!known.count(k)) { Report("unknown key \"" + k + "\" (an object has " + "name, id, tag, layer, active, transform, components, children, prefab, overrides)"); continue; }
            if (k == "id") {
                // emplace does not replace an entry, so when an id is used twice, references go on
                // meaning the first object.
                if (!val.isString() || val.asString().empty()) Report("\"id\" must be a non-empty string");
                else if (!ids_.emplace(val.asString(), go).second) Report("id \"" + val.asString() + "\" is used twice in this file");
            } else if (k == "tag") {
                if (val.isString()) go->tag = val.asString();
                else Report("\"tag\" must be a string");
            } else if (k == "layer") {
                ReadLayer(val, go);
            } else if (k == "active") {
                if (val.isBool()) go->SetActive(val.asBool());
                else Report("\"active\" must be true or false");
            } else if (k == "transform") {
                ReadTransform(val, go->transform());
            } else if (k == "components") {
                if (!val.isArray()) { Report("\"components\" must be a list"); continue; }
                for (auto& c : val.items()) ReadComponent(c, go);
            } else if (k == "overrides") {
                ReadOverrides(val, go);
            }
        }
        // Children last, so their paths and ids see a complete parent.
        if (const Value* ch = v.find("children")) {
            if (!ch->isArray()) { Report("\"children\" must be a list"); return; }
            for (auto& c : ch->items()) BuildObject(c, go->transform());
        }
    }

    void ReadLayer(const Value& val, Entity* go) {
        // The range is tested before the conversion to int, so the cast stays within what an int
        // can hold. The last test refuses fractions: 3.5 becomes 3, which differs.
        if (val.isNumber() && val.asNumber() >= 0 && val.asNumber() < 32 && val.asNumber() == int(val.asNumber())) {
            go->layer = int(val.asNumber());
        } else if (val.isString() && Layers::LayerFromName(val.asString()) >= 0) {
            go->layer = Layers::LayerFromName(val.asString());
        } else {
            Report("bad value for layer: expected a layer name or 0..31, got " + val.describe());
        }
    }

    void ReadTransform(const Value& val, Transform* t) {
        if (!val.isObject()) { Report("\"transform\" must be an object with position, rotation, scale"); return; }
        for (auto& [k, v] : val.members()) {
            where = "transform." + k;
            if (k == "position") {
                // Starts from the present position, so whatever the read leaves untouched keeps
                // its value; the rotation below works the same way.
                Vec3 p = t->localPosition();
                FieldTraits<Vec3>::Read(v, p, *this);
                t->SetLocalPosition(p);
            } else if (k == "rotation") {
                Quat q = t->localRotation();
                FieldTraits<Quat>::Read(v, q, *this);
                t->SetLocalRotation(q);
            }
            else if (k == "scale") ReadScale(v, t);
            else Report("unknown key \"" + k + "\" in transform (it has position, rotation, scale)");
        }
        where.clear();
    }

    // Accepts one number for all axes, so 2 means (2, 2, 2), or a full vector. The transform is
    // touched only after the value has been read and has passed the limit.
    void ReadScale(const Value& v, Transform* t) {
        Vec3 scale;
        if (float s; v.isNumber()) {
            if (!FieldTraits<float>::Read(v, s, *this)) return;
            scale = {s, s, s};
        } else if (!FieldTraits<Vec3>::Read(v, scale, *this)) {
            return;
        }
        // A refused scale is reported and dropped, so the transform keeps the scale it had, which
        // the message also shows.
        if (const limits::NonZero limit; !limit.Holds(*t, scale)) {
            Report("bad value for transform.scale: got " + detail::ValueText(FieldTraits<Vec3>::Write(scale)) + ", expected " +
                   limit.Expected(*t, scale) + "; " + limit.Fix() + " (play keeps " +
                   detail::ValueText(FieldTraits<Vec3>::Write(t->localScale())) + ")");
            return;
        }
        t->SetLocalScale(scale);
    }

    // Limits are checked once every field of the entry is read, so that one may compare fields.
    void EnforceLimits(Component* c, const TypeInfo& t) {
        // An empty string from a check means the field is within its limit.
        for (const FieldInfo* f : t.AllFields())
            if (f->enforceLimits)
                if (std::string problem = f->enforceLimits(c); !problem.empty()) Report("bad value for " + t.name + "." + f->name + ": " + problem);
    }

    // Shared by component entries and overrides. `typeKey` is the key that named the class and is
    // skipped; overrides pass null, because there the class is named outside the fields and every
    // key is a field.
    void ReadFields(const Value& fields, Component* c, const TypeInfo& t, const char* typeKey) {
        for (auto& [k, v] : fields.members()) {
            if (typeKey && k == typeKey) continue;
            where = t.name + "." + k;
            // Handled before the field lookup because the flag is set through SetEnabled and
            // exists on Behaviours only.
            if (k == "enabled") {
                auto* b = dynamic_cast<Behaviour*>(c);
                if (!b) Report(t.name + " has no enabled flag");
                else if (!v.isBool()) Report("bad value for " + where + ": expected true or false, got " + v.describe());
                else b->SetEnabled(v.asBool());
                continue;
            }
            const FieldInfo* f = t.FindField(k);
            if (!f) {
                Report("unknown field \"" + k + "\" on " + t.name);
                continue;
            }
            // The reader gets this loader as its context, through which it can report, queue a
            // reference or load a prefab.
            f->read(static_cast<void*>(c), v, *this);
        }
        where.clear();
    }

    void ReadComponent(const Value& v, Entity* go) {
        // The class is named by "type", or by "component" for classes with a field called type.
        const char* typeKey = v.isObject() && v.find("component") ? "component" : "type";
        // With {"component": "Door", "type": 2} the class is Door and "type" goes on to be read as
        // a field of it.
        const Value* type = v.isObject() ? v.find(typeKey) : nullptr;
        if (!type || !type->isString()) {
            Report("a component entry needs a \"type\" (or \"component\") naming a component class");
            return;
        }
        const TypeInfo* t = Reflection::Find(type->asString());
        if (!t) {
            Report("unknown component type \"" + type->asString() + "\"");
            return;
        }
        if (!t->create) {
            Report("component type \"" + t->name + "\" cannot be added (it is abstract)");
            return;
        }
        // The component exists before its fields are read. The callers keep waking suspended
        // meanwhile, so that it does not wake half filled in.
        Component* c = t->create(go);
        if (!c) {
            Report("could not add " + t->name);
            return;
        }
        ReadFields(v, c, *t, typeKey);
        EnforceLimits(c, *t);
    }

    void ReadOverrides(const Value& v, Entity* root) {
        if (!v.isObject()) { Report("\"overrides\" must be an object of \"[Child/Path:]Type\": {field: value}"); return; }
        for (auto& [key, fields] : v.members()) {
            // "Arm/Hand:Light" gives the path "Arm/Hand" and the type "Light"; plain "Light" has
            // no path and means the root. Splitting at the last colon lets object names contain
            // one.
            auto colon = key.rfind(':');
            std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
            std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
            Transform* target = path.empty() ? root->transform() : root->transform()->Find(path);
            if (!target) { Report("override \"" + key + "\": no child \"" + path + "\" in the prefab"); continue; }
            Component* c = target->entity()->GetComponent(type);
            if (!c) { Report("override \"" + key + "\": " + (path.empty() ? root->name : path) + " has no " + type); continue; }
            if (!fields.isObject()) { Report("override \"" + key + "\" must be an object of fields"); continue; }
            ReadFields(fields, c, *c->typeInfo(), nullptr);
            const std::string instancePath = objectPath_;
            // A limit problem is reported under the path of the child that holds the component,
            // and then the path of the instance is put back.
            objectPath_ = PathOf(target->entity());
            EnforceLimits(c, *c->typeInfo());
            objectPath_ = instancePath;
        }
    }

    void ResolveReferences() {
        for (auto& d : deferred_) {
            objectPath_ = d.objectPath;
            Entity* target = Target(d);
            if (!target) continue;
            std::string why;
            // The assigner decides whether the target suits the field; when it does not, `why`
            // completes the sentence of the report.
            if (!d.assign(target, why)) Report("reference \"#" + d.id + "\" in " + d.where + ": " + target->name + " " + why);
        }
        deferred_.clear();
        objectPath_.clear();
    }

    // "#id" names an object of this file; "#instance.id" an object inside a placed prefab
    // (by the id it has in the prefab's own file), so a scene can point into a level file.
    Entity* Target(const Deferred& d) {
        // "door1.handle" splits into "door1", looked up in this file, and "handle", looked up in
        // the prefab. Without a dot, substr takes the whole id. Only the first dot splits, so
        // "a.b.c" looks for "b.c" in the prefab of "a".
        auto dot = d.id.find('.');
        std::string outer = d.id.substr(0, dot);
        auto it = ids_.find(outer);
        if (it == ids_.end()) {
            Report("dangling reference \"#" + d.id + "\" in " + d.where + ": no object has the id \"" + outer + "\" in this file");
            return nullptr;
        }
        if (dot == std::string::npos) return it->second;
        std::string inner = d.id.substr(dot + 1);
        auto inst = instanceOf_.find(it->second);
        if (inst == instanceOf_.end()) {
            Report("reference \"#" + d.id + "\" in " + d.where + ": \"" + outer + "\" is not a placed prefab, so it has no inner ids");
            return nullptr;
        }
        // The ids were recorded on the template, so the object in the copy is found by position:
        // steps {1, 0} mean the second child, then its first child. An empty list means the root
        // of the copy.
        const std::vector<int>* steps = world_.PrefabIdPath(inst->second, inner);
        if (!steps) {
            Report("reference \"#" + d.id + "\" in " + d.where + ": " + inst->second + " has no object with the id \"" + inner + "\"");
            return nullptr;
        }
        Transform* t = it->second->transform();
        // Once a step finds no child, the remaining steps leave the pointer null, and this is
        // reported below.
        for (int i : *steps) t = t ? t->GetChild(i) : nullptr;
        if (!t) Report("reference \"#" + d.id + "\" in " + d.where + ": the placed copy lost that object (a child removed by an override?)");
        return t ? t->entity() : nullptr;
    }

public:
    /// Each id of this file as child indexes from `root` (for references into a placed copy).
    std::unordered_map<std::string, std::vector<int>> IdPaths(Entity* root) const {
        std::unordered_map<std::string, std::vector<int>> out;
        for (auto& [id, e] : ids_) {
            std::vector<int> steps;
            // Collected from the object upwards and reversed afterwards, so the steps read from
            // the root down. The id of the root itself gets an empty list.
            for (Transform* t = e->transform(); t && t != root->transform(); t = t->parent()) steps.push_back(t->GetSiblingIndex());
            std::reverse(steps.begin(), steps.end());
            out.emplace(id, std::move(steps));
        }
        return out;
    }

private:
    // The prefab key of each placed copy, by its root entity.
    std::unordered_map<Entity*, std::string> instanceOf_;
    World& world_;
    Scene* scene_;
    std::string sceneName_;
    // The object being read, put in front of each report; empty at file level.
    std::string objectPath_;
    // Ids of the bases and this file together, so the two must not use the same id for different
    // objects.
    std::unordered_map<std::string, Entity*> ids_;
    std::vector<Deferred> deferred_;
};

// Copies one entity and then its children recursively, noting each original and its copy in `map`.
// References still point at the originals afterwards; CopyObjectTree redirects them once the whole
// tree is copied.
void CopyInto(World& world, const Entity* src, Entity* dst, std::unordered_map<const Object*, Object*>& map,
              std::vector<std::string>* reports) {
    map[src] = dst;
    dst->tag = src->tag;
    dst->layer = src->layer;
    const Transform* st = src->transform();
    // A special kind of transform has to be created on the copy before dst->transform() is fetched
    // below, so that the fields go into the right object.
    if (const TypeInfo* tt = st->typeInfo(); tt && tt->type != typeid(Transform) && tt->create) tt->create(dst);
    Transform* dt = dst->transform();
    Reflection::CopyFields(dt, st);
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    map[st] = dt;
    // Starts at 1 because the transform has been dealt with above.
    for (std::size_t i = 1; i < src->components().size(); ++i) {
        const Component* sc = src->components()[i].get();
        // Components and children already due to be destroyed are not copied, nor entered in the
        // map.
        if (sc->IsDestroyRequested()) continue;
        const TypeInfo* t = sc->typeInfo();
        if (!t || !t->create) {
            std::string line = "SCENE: cannot copy a component of " + src->name + ": its type has no reflection list";
            Log::Error(line);
            if (reports) reports->push_back(line);
            continue;
        }
        Component* dc = t->create(dst);
        Reflection::CopyFields(dc, sc);
        // The enabled flag is carried over through its setter. The static cast holds because the
        // copy was created from the source's own type information.
        if (auto* sb = dynamic_cast<const Behaviour*>(sc)) static_cast<Behaviour*>(dc)->SetEnabled(sb->enabled());
        map[sc] = dc;
    }
    for (Transform* child : st->children()) {
        const Entity* sg = child->entity();
        if (sg->IsDestroyRequested()) continue;
        Entity* dg = world.CreateObject(sg->name, dst->scene());
        dg->transform()->SetParent(dt, false);
        CopyInto(world, sg, dg, map, reports);
    }
    // Set last, when the components and children are in place.
    dst->SetActive(src->activeSelf());
}

}  // namespace

// Reads the whole file and parses it. On failure it returns false, with the file's path in
// `error`.
bool ReadJsonFile(const std::filesystem::path& file, Value& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) { error = "cannot open " + file.string(); return false; }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!Value::Parse(ss.str(), out, error)) { error = file.string() + ": " + error; return false; }
    return true;
}

SceneFileResult BuildSceneObjects(World& world, const Value& doc, Scene* scene, const std::string& sceneName) {
    Loader l(world, scene, sceneName);
    l.BuildAll(doc);
    // Tells that the document was read, not that it was free of mistakes; those are in the
    // reports.
    l.result.fileOk = true;
    // A member of a local object is not moved implicitly on return, so without std::move the
    // result would be copied.
    return std::move(l.result);
}

// Works in two passes, copy and then redirect, because a component may refer to an object that is
// copied after it.
Entity* CopyObjectTree(World& world, const Entity* src, Transform* parent, Scene* scene, std::vector<std::string>* reports) {
    std::unordered_map<const Object*, Object*> map;
    Entity* root = world.CreateObject(src->name, scene);
    if (parent) root->transform()->SetParent(parent, false);
    CopyInto(world, src, root, map, reports);
    // Answers with the copy of an object inside the tree, and with null for anything outside it.
    RefRemap remap{[&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    }};
    for (auto& [from, to] : map)
        if (auto* c = dynamic_cast<Component*>(to)) Reflection::RemapRefs(c, remap);
    return root;
}

// ---- World: scenes and prefabs from files ------------------------------------------------

const std::vector<std::string>& World::buildList() {
    if (buildListRead_) return buildList_;
    // Set before reading, so a missing file is logged once and not tried again on each call.
    buildListRead_ = true;
    Value doc;
    std::string err;
    if (!ReadJsonFile(options_.assetsDir / "build.json", doc, err)) {
        Log::Error("SCENE: no build list (" + err + "); scenes load by name only");
        return buildList_;
    }
    if (const Value* s = doc.find("scenes"); s && s->isArray())
        for (auto& e : s->items())
            if (e.isString()) buildList_.push_back(e.asString());
    // Maps other names a scene may be asked for by to its real name.
    if (const Value* a = doc.find("aliases"); a && a->isObject())
        for (auto& [k, v] : a->members())
            if (v.isString()) sceneAliases_[k] = v.asString();
    return buildList_;
}

Scene* World::LoadSceneNow(const std::string& requested, LoadMode mode) {
    // Fetched first because this call also fills the aliases used below.
    const auto& list = buildList();
    std::string name = requested;
    if (auto it = sceneAliases_.find(name); it != sceneAliases_.end()) name = it->second;
    // Stays -1 for a scene that is not in the build list; it still loads if its file exists.
    int index = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) index = int(i);
    auto file = options_.assetsDir / "scenes" / (name + ".json");
    if (!std::filesystem::exists(file)) {
        std::string all;
        for (auto& n : list) all += (all.empty() ? "" : ", ") + ("\"" + n + "\"");
        Log::Error("SCENE: no scene named \"" + requested + "\" (looked for " + file.string() + "); scenes in the build: " + all);
        return nullptr;
    }
    return LoadSceneFrom(file, name, index, mode, nullptr);
}

Scene* World::LoadSceneFile(const std::filesystem::path& file, LoadMode mode, std::vector<std::string>* reports) {
    return LoadSceneFrom(file, file.stem().string(), -1, mode, reports);
}

// The steps are ordered: the file is read before anything is unloaded, so one that cannot be
// parsed leaves the present scenes standing. Objects are then built with waking suspended, woken
// together, and announced to the services last.
Scene* World::LoadSceneFrom(const std::filesystem::path& file, const std::string& name, int buildIndex, LoadMode mode,
                            std::vector<std::string>* reports) {
    auto started = std::chrono::steady_clock::now();
    Value doc;
    std::string err;
    if (!ReadJsonFile(file, doc, err)) {
        std::string line = "SCENE: " + name + ": cannot load: " + err;
        Log::Error(line);
        if (reports) reports->push_back(line);
        return nullptr;
    }
    if (mode == LoadMode::Single) {
        // Gathered first, so the loop over scenes_ is over before UnloadScene runs. The prefab
        // scene is spared because prefabs_ caches pointers to the templates in it.
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            if (s.get() != dontDestroy_ && s.get() != prefabScene_) old.push_back(s.get());
        for (Scene* s : old) UnloadScene(s);
    }
    scenes_.push_back(std::make_unique<Scene>());
    Scene* scene = scenes_.back().get();
    scene->name_ = name;
    scene->buildIndex_ = buildIndex;
    scene->handle_ = nextSceneHandle_++;
    // An additive load leaves the active scene alone, unless there is none yet.
    if (mode == LoadMode::Single || !activeScene_) activeScene_ = scene;

    SuspendWake();
    SceneFileResult r = BuildSceneObjects(*this, doc, scene, name);
    // Set before waking, so code that runs on waking already sees the scene as loaded.
    scene->loaded_ = true;
    ResumeWake(r.roots);
    if (reports) reports->insert(reports->end(), r.reports.begin(), r.reports.end());
    // Stored before the services are told, so they can read the settings in OnSceneLoaded.
    sceneSettings_[scene->handle_] = r.settings;
    for (WorldService* svc : ServiceList()) svc->OnSceneLoaded(*scene);

    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::size_t count = 0;
    for (auto& go : objects_) count += go->scene() == scene;
    // Adding 0.5 before the cast rounds to the nearest millisecond: 12.6 is shown as 13.
    Log::Info("SCENE: loaded \"" + name + "\" (" + std::to_string(count) + " objects, " + std::to_string(int(ms + 0.5)) + " ms)");
    Trace("scene_loaded", Value::Object({{"scene", name}}));
    return scene;
}

// A null scene, or one without stored settings, gets a shared empty value, so the result can be
// read without a check.
const Value& World::sceneSettings(const Scene* scene) const {
    static const Value none;
    auto it = scene ? sceneSettings_.find(scene->handle()) : sceneSettings_.end();
    return it == sceneSettings_.end() ? none : it->second;
}

// Brings the spellings of a path to one key, which is also the file's path under the assets
// without its extension. "Door", "Door.json" and "prefabs/Door" all give "prefabs/Door";
// "levels/One" stays as it is.
std::string World::PrefabKey(const std::string& path) {
    std::string key = path;
    if (key.size() > 5 && key.ends_with(".json")) key.resize(key.size() - 5);
    if (!key.starts_with("prefabs/") && !key.starts_with("levels/")) key = "prefabs/" + key;
    return key;
}

// Null when the prefab has not been loaded or has no such id.
const std::vector<int>* World::PrefabIdPath(const std::string& key, const std::string& id) const {
    auto p = prefabIdPaths_.find(key);
    if (p == prefabIdPaths_.end()) return nullptr;
    auto it = p->second.find(id);
    return it == p->second.end() ? nullptr : &it->second;
}

// Returns the template itself, shared by all who ask, so callers should copy it and not place it.
// Failures are not cached; the next call tries the file again.
Entity* World::LoadPrefab(const std::string& path, std::vector<std::string>* reports, std::string* whyMissing) {
    const std::string key = PrefabKey(path);
    if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second;
    // The key stays in this set while its file is being built, so a prefab that places itself,
    // directly or through others, comes back here and is stopped.
    if (prefabsLoading_.count(key)) {
        std::string line = "SCENE: prefab \"" + key + "\" contains itself; break the cycle";
        Log::Error(line);
        if (reports) reports->push_back(line);
        return nullptr;
    }
    Value doc;
    std::string err;
    if (!ReadJsonFile(options_.assetsDir / (key + ".json"), doc, err)) {
        // A caller that asks for the reason does the reporting itself; otherwise it is logged
        // here.
        if (whyMissing) { *whyMissing = err; return nullptr; }
        std::string line = "SCENE: prefab \"" + key + "\": " + err;
        Log::Error(line);
        if (reports) reports->push_back(line);
        return nullptr;
    }
    prefabsLoading_.insert(key);
    SuspendWake();  // templates never wake: they live in the prefab scene, which is never active
    Loader l(*this, prefabScene_, key);
    Entity* root = l.BuildPrefabRoot(doc);
    // Lowers the count directly instead of calling ResumeWake, which is given roots to wake. As a
    // count it nests, so a scene load that is under way stays suspended.
    --wakeSuspended_;
    prefabsLoading_.erase(key);
    if (reports) reports->insert(reports->end(), l.result.reports.begin(), l.result.reports.end());
    if (root) {
        prefabs_[key] = root;
        // Recorded while the template is fresh from its file, since placed copies are searched by
        // these child positions.
        prefabIdPaths_[key] = l.IdPaths(root);
    }
    return root;
}

// Keeps the world position and rotation of the original, with no parent.
Entity* Spawn(const Entity* original) {
    if (!original) return nullptr;
    return Spawn(original, original->transform()->position(), original->transform()->rotation(), nullptr);
}

Entity* Spawn(const Entity* original, Transform* parent, bool keepWorldPlacement) {
    if (!original) return nullptr;
    World& w = World::Current();
    w.SuspendWake();
    Scene* scene = parent ? parent->entity()->scene() : w.activeScene();
    // Copied without a parent, so that SetParent below can decide whether the world placement is
    // kept.
    Entity* copy = CopyObjectTree(w, original, nullptr, scene);
    copy->name = original->name + " (copy)";
    if (parent) copy->transform()->SetParent(parent, keepWorldPlacement);
    // Wakes the copy only now, when its name and parent are settled.
    w.ResumeWake({copy});
    return copy;
}

Entity* Spawn(const Entity* original, Vec3 position, Quat rotation, Transform* parent) {
    if (!original) {
        Log::Error("SCENE: Spawn was given no template (check the designer reference)");
        return nullptr;
    }
    World& w = World::Current();
    w.SuspendWake();
    Scene* scene = parent ? parent->entity()->scene() : w.activeScene();
    Entity* copy = CopyObjectTree(w, original, nullptr, scene);
    copy->name = original->name + " (copy)";
    if (parent) copy->transform()->SetParent(parent, false);
    // Done after parenting, because position and rotation are meant in world space; set earlier,
    // they would be taken as relative to the parent.
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    w.ResumeWake({copy});
    return copy;
}

}  // namespace vk
