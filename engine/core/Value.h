#pragma once
// A JSON-shaped value: the currency of content files, reflection and scenario scripts.
// Only engine/core/Json.cpp sees the JSON library; everything else works on Value.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tt {

// A double as an integer of type I without undefined behaviour: truncated toward zero, clamped
// to I's range, NaN as 0.
template <class I> I ClampToInt(double d) {
    if (!(d == d)) return 0;
    // The bounds as doubles: the lowest is exact (a power of two); the highest rounds up to one.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hiExclusive = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
    if (d <= lo) return std::numeric_limits<I>::min();
    if (d >= hiExclusive) return std::numeric_limits<I>::max();
    return static_cast<I>(d);
}

class Value {
public:
    using Array = std::vector<Value>;
    using Object = std::vector<std::pair<std::string, Value>>;  // keeps file order
    enum class Kind { Null, Bool, Int, Number, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    Value(Object o) : v_(std::make_shared<Object>(std::move(o))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    bool asBool() const { return std::get<bool>(v_); }
    // A number as an integer: fractions truncated, out-of-range numbers clamped, NaN as 0.
    int64_t asInt() const { return isInt() ? std::get<int64_t>(v_) : ClampToInt<int64_t>(std::get<double>(v_)); }
    double asNumber() const { return isInt() ? static_cast<double>(std::get<int64_t>(v_)) : std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const Array& asArray() const { return *std::get<std::shared_ptr<Array>>(v_); }
    const Object& asObject() const { return *std::get<std::shared_ptr<Object>>(v_); }

    // Object member lookup; nullptr when absent or not an object.
    const Value* find(std::string_view key) const;
    size_t size() const { return isArray() ? asArray().size() : isObject() ? asObject().size() : 0; }
    const Value& operator[](size_t i) const { return asArray()[i]; }

    // Strings as they are, everything else in JSON form; used in messages and by the runner.
    std::string toString() const;
    static const char* kindName(Kind k);

    bool operator==(const Value& o) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        v_;
};

struct JsonError {
    std::string message;  // with line and column when the parser knows them
};

// Lists and objects nest at most this deep in parsed text (far above any real scene).
constexpr int kMaxJsonDepth = 200;
// Parses JSON text. On failure returns Null and fills err.
Value ParseJson(std::string_view text, JsonError* err = nullptr);
// Reads and parses a file; err names the file.
Value ReadJsonFile(const std::string& path, JsonError* err = nullptr);
std::string ToJson(const Value& v, bool pretty = false);
// A string escaped as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view s);

}  // namespace tt
