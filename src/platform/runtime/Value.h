#pragma once
// A parsed scene value: the shape of a JSON value, without exposing the JSON library.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vk {

class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Members = std::vector<std::pair<std::string, Value>>;

    Value() = default;
    Value(bool b) : kind_(Kind::Bool), bool_(b) {}
    Value(double n) : kind_(Kind::Number), num_(n) {}
    Value(int n) : kind_(Kind::Number), num_(n) {}
    Value(float n) : kind_(Kind::Number), num_(n) {}
    Value(std::string s) : kind_(Kind::String), str_(std::move(s)) {}
    Value(const char* s) : kind_(Kind::String), str_(s) {}
    static Value Array(std::vector<Value> items = {}) { Value v; v.kind_ = Kind::Array; v.arr_ = std::move(items); return v; }
    static Value Object(Members members = {}) { Value v; v.kind_ = Kind::Object; v.obj_ = std::move(members); return v; }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool asBool() const { return bool_; }
    double asNumber() const { return num_; }
    const std::string& asString() const { return str_; }
    const std::vector<Value>& items() const { return arr_; }
    std::vector<Value>& items() { return arr_; }
    const Members& members() const { return obj_; }
    Members& members() { return obj_; }

    /// Member by key, or nullptr.
    const Value* find(const std::string& key) const;
    void set(const std::string& key, Value v);
    /// Short description for error messages ("a number", "a string \"x\"").
    std::string describe() const;

    /// Lists and objects nest at most this deep in parsed text: deeper content is refused
    /// before anything walks it recursively (no content of ours comes near it).
    static constexpr int kMaxDepth = 256;
    /// Parses JSON text; on failure returns false and sets `error` (with line and column).
    /// Numbers beyond double range and nesting past kMaxDepth are errors, not crashes.
    static bool Parse(const std::string& text, Value& out, std::string& error);
    /// JSON text; bytes of strings that are not UTF-8 come out as U+FFFD.
    std::string ToJson(int indent = -1) const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double num_ = 0;
    std::string str_;
    std::vector<Value> arr_;
    Members obj_;
};

}  // namespace vk
