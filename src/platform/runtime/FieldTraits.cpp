/*
 * Turns parsed scene values into C++ fields and back, and reports what does not fit through the
 * LoadContext. A record is read key by key through its FieldInfo entries, which may lead into
 * further records. ctx.where carries the path of the value being read, so code that extends it
 * must restore it. References are split into id and type when read, and ResolveAs picks the entity
 * or component once the target object is known.
 */
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/runtime/Reflection.h"

namespace vk::detail {

// `want` completes the sentence after "expected", so callers pass a phrase; ctx.where must already
// name the value being read.
void ReportBad(LoadContext& ctx, const Value& v, const std::string& want) {
    ctx.Report("bad value for " + ctx.where + ": expected " + want + ", got " + v.describe());
}

bool ReadNumber(const Value& v, double& out, LoadContext& ctx, const char* want) {
    if (!v.isNumber()) { ReportBad(ctx, v, std::string("a number (") + want + ")"); return false; }
    out = v.asNumber();
    return true;
}

// `out` needs room for maxCount floats. A shorter list leaves the rest as the caller set them,
// which is how a default such as alpha 1 survives. A failure may leave the first few overwritten,
// so callers read into a local array.
bool ReadFloats(const Value& v, float* out, int minCount, int maxCount, LoadContext& ctx, const char* want) {
    if (!v.isArray() || int(v.items().size()) < minCount || int(v.items().size()) > maxCount) {
        ReportBad(ctx, v, want);
        return false;
    }
    for (std::size_t i = 0; i < v.items().size(); ++i) {
        if (!v.items()[i].isNumber()) { ReportBad(ctx, v, want); return false; }
        out[i] = float(v.items()[i].asNumber());
        // Beyond float range a coordinate becomes infinite, and a position NaN soon after.
        if (!std::isfinite(out[i])) { ReportBad(ctx, v, std::string(want) + " within float range"); return false; }
    }
    return true;
}

// "#door/Light" has its slash at 5, so the id is the 4 characters "door" and the type is "Light";
// without a slash the type comes back empty. "#/Light" has no id and is refused.
bool SplitReference(const std::string& s, std::string& id, std::string& typeName) {
    if (s.size() < 2 || s[0] != '#') return false;
    auto slash = s.find('/');
    id = s.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    typeName = slash == std::string::npos ? std::string() : s.substr(slash + 1);
    return !id.empty();
}

const char* NameOfObjectType(const std::type_info& t) {
    if (t == typeid(Entity)) return "Entity";
    if (t == typeid(Transform)) return "Transform";
    if (const TypeInfo* ti = Reflection::Find(t)) return ti->name.c_str();
    if (t == typeid(Component)) return "Component";
    if (t == typeid(Behaviour)) return "Behaviour";
    return "object";
}

// A null target fails the cast and is reported like any target that is not an entity. On failure
// `why` holds a phrase for the caller's message.
Object* ResolveAs(Object* target, const std::type_info& want, const std::string& typeName, std::string& why) {
    auto* go = dynamic_cast<Entity*>(target);
    if (!go) { why = "does not name an object"; return nullptr; }
    if (want == typeid(Entity)) {
        if (!typeName.empty()) { why = "names a component (/" + typeName + ") where an object is wanted"; return nullptr; }
        return go;
    }
    const TypeInfo* wantInfo = Reflection::Find(want);
    // A wanted type that is not registered fits nothing, apart from the three built-in classes
    // tested first.
    auto fits = [&](Component* c) {
        if (!c) return false;
        if (want == typeid(Transform)) return dynamic_cast<Transform*>(c) != nullptr;
        if (want == typeid(Component)) return true;
        if (want == typeid(Behaviour)) return dynamic_cast<Behaviour*>(c) != nullptr;
        return wantInfo && c->typeInfo() && c->typeInfo()->IsA(*wantInfo);
    };
    if (!typeName.empty()) {
        Component* c = go->GetComponent(typeName);
        if (!c) { why = "has no " + typeName + " component"; return nullptr; }
        if (!fits(c)) { why = typeName + " is not a " + NameOfObjectType(want); return nullptr; }
        return c;
    }
    if (want == typeid(Transform)) return go->transform();
    // With no type named, the first fitting component in the entity's order is taken.
    for (auto& c : go->components())
        if (fits(c.get())) return c.get();
    why = std::string("has no ") + NameOfObjectType(want) + " component";
    return nullptr;
}

Value WriteObjectRef(const Object* o) {
    if (!o) return Value();
    if (auto* go = dynamic_cast<const Entity*>(o)) return Value("#" + go->name);
    if (auto* c = dynamic_cast<const Component*>(o)) return Value("#" + c->entity()->name + "/" + c->typeName());
    return Value();
}

// Keys missing from the value leave their fields as they were. A bad or unknown key does not stop
// the loop, so later keys are still read and reported.
bool ReadRecord(const RecordInfo& info, void* owner, const Value& v, LoadContext& ctx) {
    if (!v.isObject()) { ReportBad(ctx, v, "an object with the fields of " + info.typeName); return false; }
    std::string where = ctx.where;
    bool ok = true;
    for (auto& [key, val] : v.members()) {
        const FieldInfo* f = nullptr;
        for (auto& fi : info.fields)
            if (fi.name == key) f = &fi;
        if (!f) {
            ctx.Report("unknown field \"" + key + "\" in " + where + " (a " + info.typeName + ")");
            ok = false;
            continue;
        }
        ctx.where = where + "." + key;
        ok &= f->read(owner, val, ctx);
    }
    ctx.where = where;
    // Limits wait until the keys are read because one may compare two fields: a minValue checked
    // at its own key could be measured against a maxValue that is about to be replaced.
    for (auto& f : info.fields) {
        if (!f.enforceLimits) continue;
        if (std::string problem = f.enforceLimits(owner); !problem.empty()) {
            ctx.Report("bad value for " + where + "." + f.name + ": " + problem);
            ok = false;
        }
    }
    return ok;
}

Value WriteRecord(const RecordInfo& info, const void* owner) {
    Value v = Value::Object();
    for (auto& f : info.fields) v.set(f.name, f.write(owner));
    return v;
}

void RemapRecord(const RecordInfo& info, void* owner, const RefRemap& r) {
    for (auto& f : info.fields) f.remap(owner, r);
}

}  // namespace vk::detail

namespace vk {

bool FieldTraits<Color>::Read(const Value& v, Color& o, LoadContext& ctx) {
    if (v.isString()) {
        const std::string& s = v.asString();
        unsigned r, g, b, a = 255;
        // The length is tested too because sscanf also succeeds on longer text. "#ff8000" gives
        // 255, 128, 0 and so 1, 0.502, 0, while alpha stays 255 and becomes 1.
        if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
            o = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
            return true;
        }
        detail::ReportBad(ctx, v, "a colour \"#rrggbb\" or [r, g, b, a]");
        return false;
    }
    float f[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(v, f, 3, 4, ctx, "a colour [r, g, b, a] in 0..1 or \"#rrggbb\"")) return false;
    o = {f[0], f[1], f[2], f[3]};
    return true;
}

}  // namespace vk

namespace vk {

bool FieldTraits<LayerMask>::Read(const Value& v, LayerMask& o, LoadContext& ctx) {
    // The range is tested before the cast, as converting a double outside uint32 is undefined; the
    // comparison after it turns away fractions such as 2.5.
    if (v.isNumber() && v.asNumber() >= 0 && v.asNumber() <= 4294967295.0 && v.asNumber() == double(std::uint32_t(v.asNumber()))) {
        o.value = std::uint32_t(v.asNumber());
        return true;
    }
    if (v.isString() && (v.asString() == "Everything" || v.asString() == "Nothing")) {
        o = v.asString() == "Everything" ? LayerMask::Everything() : LayerMask::Nothing();
        return true;
    }
    if (v.isArray()) {
        // Gathered in a local, so a bad name leaves the mask as it was. Layers 0 and 3 give 1 | 8
        // = 9; a repeated name changes nothing and an empty list gives 0.
        std::uint32_t bits = 0;
        for (auto& e : v.items()) {
            int layer = e.isString() ? Layers::LayerFromName(e.asString()) : -1;
            if (layer < 0) {
                detail::ReportBad(ctx, e, "a layer name (see assets/project.json \"layers\")");
                return false;
            }
            bits |= 1u << layer;
        }
        o.value = bits;
        return true;
    }
    detail::ReportBad(ctx, v, "a layer mask: a number, \"Everything\", \"Nothing\" or a list of layer names");
    return false;
}

}  // namespace vk
