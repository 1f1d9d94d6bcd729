#include "platform/runtime/Value.h"

#include <nlohmann/json.hpp>  // Required for: Parse(), ToJson()

#include <string>
#include <vector>

namespace vk {
namespace {
/// Builds a Value straight from the parser's events, without a recursive pass, refusing
/// nesting past Value::kMaxDepth and numbers beyond double range with a clear error.
class Builder : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    Value root;
    std::string error;

    bool null() override { return Add(Value()); }
    bool boolean(bool b) override { return Add(Value(b)); }
    bool number_integer(number_integer_t n) override { return Add(Value(double(n))); }
    bool number_unsigned(number_unsigned_t n) override { return Add(Value(double(n))); }
    bool number_float(number_float_t n, const string_t&) override { return Add(Value(double(n))); }
    bool string(string_t& text) override { return Add(Value(std::move(text))); }
    bool binary(binary_t&) override { return Add(Value()); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& k) override {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // Numbers beyond double range come here too ("number overflow parsing '1e999'").
        if (error.empty()) error = e.what();
        return false;
    }

private:
    struct Open_ {
        Value value;
        std::string key;
    };
    std::vector<Open_> open_;

    bool Open(bool array) {
        if (int(open_.size()) >= Value::kMaxDepth) {
            error = "nested deeper than " + std::to_string(Value::kMaxDepth) + " lists and objects";
            return false;
        }
        open_.push_back({array ? Value::Array() : Value::Object(), {}});
        return true;
    }
    bool Close() {
        Value done = std::move(open_.back().value);
        open_.pop_back();
        return Add(std::move(done));
    }
    bool Add(Value v) {
        if (open_.empty()) {
            root = std::move(v);
            return true;
        }
        Open_& top = open_.back();
        if (top.value.isArray()) top.value.items().push_back(std::move(v));
        else top.value.set(top.key, std::move(v));  // a repeated key keeps its place, takes the last value
        return true;
    }
};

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
    Builder builder;
    // Ordered, so members come back in the order the file has them (reports follow the file).
    bool ok = nlohmann::ordered_json::sax_parse(text, &builder, nlohmann::ordered_json::input_format_t::json,
                                                /*strict=*/true, /*ignore_comments=*/true);
    if (!ok) {
        error = builder.error.empty() ? std::string("the text is not valid JSON") : builder.error;
        return false;
    }
    out = std::move(builder.root);
    return true;
}

std::string Value::ToJson(int indent) const {
    // Text from outside (a scene name from the command line, a file's bytes) may not be UTF-8:
    // such bytes become U+FFFD, so the output is always valid JSON.
    return ToJ(*this).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vk
