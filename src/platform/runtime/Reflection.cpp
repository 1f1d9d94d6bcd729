/*
 * Keeps the table of registered component types and answers lookups by name or by C++ type. A type
 * finds its base through the same table, and the field and method searches, IsA and the inherited
 * lists walk that chain. Call, CopyFields and RemapRefs use the entries to work on a component
 * without knowing its class. The enum helpers do not use the table.
 */
#include "platform/runtime/Reflection.h"

#include <cctype>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/runtime/Log.h"

namespace vk {
namespace {
struct Registry {
    // byName owns the TypeInfo objects and byType only points to them. Each has its own allocation
    // and is not removed here, so pointers handed out by Find stay valid as the maps grow.
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
// Built on first use, so types can register from static initialisers in any order.
Registry& R() { static Registry r; return r; }
}  // namespace

std::string Arg::describe() const {
    switch (kind_) {
        case Kind::None: return "(none)";
        case Kind::Int: return std::to_string(int(num_));
        case Kind::Float: { std::ostringstream o; o << num_; return o.str(); }
        case Kind::Bool: return num_ != 0 ? "true" : "false";
        case Kind::String: return "\"" + str_ + "\"";
        case Kind::Object: return "an object";
    }
    return "?";
}

// "vk::ui::Align" gives "Align"; a name without "::" is returned whole.
std::string ShortTypeName(const char* qualified) {
    std::string s = qualified;
    auto p = s.rfind("::");
    return p == std::string::npos ? s : s.substr(p + 2);
}

// Where two names share a value the first listed wins. The pointer refers to text inside this
// EnumInfo.
const char* EnumInfo::NameOf(int v) const {
    for (auto& [n, val] : values)
        if (val == v) return n.c_str();
    return nullptr;
}

bool EnumInfo::ValueOf(const std::string& name, int& out) const {
    for (auto& [n, val] : values)
        if (n == name) { out = val; return true; }
    return false;
}

// Pairs the i-th name of the comma-separated text with values[i]. In "Left, Right" the comma is at
// 4, giving "Left"; the search goes on at 5, and " Right" loses its space.
EnumInfo detail::ParseEnumNames(const char* typeName, const char* names, const int* values, std::size_t n) {
    EnumInfo info;
    info.typeName = ShortTypeName(typeName);
    std::string all = names;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t comma = all.find(',', pos);
        std::string item = all.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        while (!item.empty() && std::isspace((unsigned char)item.front())) item.erase(item.begin());
        while (!item.empty() && std::isspace((unsigned char)item.back())) item.pop_back();
        info.values.emplace_back(item, values[i]);
        pos = comma == std::string::npos ? all.size() : comma + 1;
    }
    return info;
}

// void stands for no base. The base is looked up at each call, so a derived type may be registered
// before it; an unregistered base ends the chain.
const TypeInfo* TypeInfo::Base() const {
    if (baseType == std::type_index(typeid(void))) return nullptr;
    auto it = R().byType.find(baseType);
    return it == R().byType.end() ? nullptr : it->second;
}

// Searches from the class itself upward, so a field hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

// Base fields come first. The pointers lead into the registered `fields` vectors, which must not
// change while the result is in use.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (const TypeInfo* b = Base()) out = b->AllFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

std::vector<const MethodInfo*> TypeInfo::AllMethods() const {
    std::vector<const MethodInfo*> out;
    if (const TypeInfo* b = Base()) out = b->AllMethods();
    for (auto& m : methods) out.push_back(&m);
    return out;
}

// Compares addresses, so `other` must be the registered entry and not a copy. A type counts as
// being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

const TypeInfo* Reflection::Find(const std::string& name) {
    auto& r = R();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Reflection::Find(const std::type_info& t) {
    auto& r = R();
    auto it = r.byType.find(t);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Reflection::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : R().byName) out.push_back(t.get());
    return out;
}

void Reflection::Register(TypeInfo info) {
    auto& r = R();
    // The first type registered under a name stays; a later one is dropped with an error.
    if (r.byName.count(info.name)) {
        Log::Error("SCENE: two component types are registered as " + info.name + "; rename one of them");
        return;
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // byType takes its pointer first, since the move on the next line empties `owned`.
    r.byType[owned->type] = owned.get();
    r.byName[owned->name] = std::move(owned);
}

// A null component is allowed and is treated as having no operations; `why` may be null when the
// caller wants no message.
bool Reflection::Call(Component* c, const std::string& method, const Arg& arg, std::string* why) {
    std::string reason;
    const TypeInfo* t = c ? c->typeInfo() : nullptr;
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    if (!m) {
        if (why) *why = (c ? c->typeName() : std::string("(nothing)")) + " has no operation " + method;
        return false;
    }
    if (m->arity == 0) return m->call(c, arg, reason);
    if (!m->call(c, arg, reason)) {
        if (why) *why = t->name + "." + method + ": " + reason;
        return false;
    }
    return true;
}

void Reflection::CopyFields(Component* dst, const Component* src) {
    const TypeInfo* t = src->typeInfo();
    // Both must have the same registered type, not merely a common base; otherwise nothing is
    // copied or reported.
    if (!t || dst->typeInfo() != t) return;
    for (const FieldInfo* f : t->AllFields()) f->copy(dst, src);
}

void Reflection::RemapRefs(Component* c, const RefRemap& remap) {
    if (const TypeInfo* t = c->typeInfo())
        for (const FieldInfo* f : t->AllFields()) f->remap(c, remap);
}

}  // namespace vk
