#include "platform/runtime/Value.h"

#include <nlohmann/json.hpp>  // Required for: Parse(), ToJson()

namespace vk {
namespace {
Value FromJson(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
        case nlohmann::ordered_json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::ordered_json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            std::vector<Value> items;
            items.reserve(j.size());
            for (auto& e : j) items.push_back(FromJson(e));
            return Value::Array(std::move(items));
        }
        case nlohmann::ordered_json::value_t::object: {
            Value::Members m;
            for (auto it = j.begin(); it != j.end(); ++it) m.emplace_back(it.key(), FromJson(it.value()));
            return Value::Object(std::move(m));
        }
        default: return Value();
    }
}
nlohmann::ordered_json ToJ(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: return v.asBool();
        case Value::Kind::Number: {
            double d = v.asNumber();
            if (d == double(std::int64_t(d)) && std::abs(d) < 1e15) return std::int64_t(d);
            return d;
        }
        case Value::Kind::String: return v.asString();
        case Value::Kind::Array: {
            auto a = nlohmann::ordered_json::array();
            for (auto& e : v.items()) a.push_back(ToJ(e));
            return a;
        }
        case Value::Kind::Object: {
            auto o = nlohmann::ordered_json::object();
            for (auto& [k, e] : v.members()) o[k] = ToJ(e);
            return o;
        }
        default: return nullptr;
    }
}
}  // namespace

const Value* Value::find(const std::string& key) const {
    for (auto& [k, v] : obj_)
        if (k == key) return &v;
    return nullptr;
}

void Value::set(const std::string& key, Value v) {
    if (kind_ != Kind::Object) { *this = Object(); }
    for (auto& [k, e] : obj_)
        if (k == key) { e = std::move(v); return; }
    obj_.emplace_back(key, std::move(v));
}

std::string Value::describe() const {
    switch (kind_) {
        case Kind::Null: return "null";
        case Kind::Bool: return bool_ ? "true" : "false";
        case Kind::Number: return "the number " + ToJson();
        case Kind::String: return "the string \"" + str_ + "\"";
        case Kind::Array: return "a list of " + std::to_string(arr_.size());
        case Kind::Object: return "an object";
    }
    return "?";
}

bool Value::Parse(const std::string& text, Value& out, std::string& error) {
    try {
        // Ordered, so members come back in the order the file has them (reports follow the file).
        out = FromJson(nlohmann::ordered_json::parse(text, nullptr, true, /*ignore_comments=*/true));
        return true;
    } catch (const nlohmann::ordered_json::parse_error& e) {
        error = e.what();
        return false;
    }
}

std::string Value::ToJson(int indent) const { return ToJ(*this).dump(indent); }

}  // namespace vk
