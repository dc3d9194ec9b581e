#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Value.h"

namespace tt {

const Value* Value::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : asObject())
        if (k == key) return &v;
    return nullptr;
}

const char* Value::kindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Int: return "integer";
        case Kind::Number: return "number";
        case Kind::String: return "string";
        case Kind::Array: return "list";
        case Kind::Object: return "object";
    }
    return "?";
}

bool Value::operator==(const Value& o) const {
    if (isNumber() && o.isNumber()) return asNumber() == o.asNumber();
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case Kind::Null: return true;
        case Kind::Bool: return asBool() == o.asBool();
        case Kind::String: return asString() == o.asString();
        case Kind::Array: return asArray() == o.asArray();
        case Kind::Object: return asObject() == o.asObject();
        default: return false;
    }
}

namespace {

Value fromJson(const nlohmann::ordered_json& j) {
    using T = nlohmann::ordered_json::value_t;
    switch (j.type()) {
        case T::null: return {};
        case T::boolean: return Value(j.get<bool>());
        case T::number_integer: return Value(j.get<int64_t>());
        case T::number_unsigned: return Value(static_cast<int64_t>(j.get<uint64_t>()));
        case T::number_float: return Value(j.get<double>());
        case T::string: return Value(j.get<std::string>());
        case T::array: {
            Value::Array a;
            a.reserve(j.size());
            for (auto& e : j) a.push_back(fromJson(e));
            return Value(std::move(a));
        }
        case T::object: {
            Value::Object o;
            o.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), fromJson(it.value()));
            return Value(std::move(o));
        }
        default: return {};
    }
}

nlohmann::ordered_json toJson(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.asBool();
        case Value::Kind::Int: return v.asInt();
        case Value::Kind::Number: return v.asNumber();
        case Value::Kind::String: return v.asString();
        case Value::Kind::Array: {
            auto a = nlohmann::ordered_json::array();
            for (auto& e : v.asArray()) a.push_back(toJson(e));
            return a;
        }
        case Value::Kind::Object: {
            auto o = nlohmann::ordered_json::object();
            for (auto& [k, e] : v.asObject()) o[k] = toJson(e);
            return o;
        }
    }
    return nullptr;
}

}  // namespace

namespace {
// "line L column C" of a byte offset, which is what a content author needs.
std::string placeOf(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + " column " + std::to_string(col);
}

// The offset where lists and objects first nest deeper than kMaxJsonDepth, or npos.
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}
}  // namespace

Value ParseJson(std::string_view text, JsonError* err) {
    if (size_t at = tooDeepAt(text); at != std::string_view::npos) {
        if (err) err->message = placeOf(text, at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return {};
    }
    try {
        return fromJson(nlohmann::ordered_json::parse(text.begin(), text.end()));
    } catch (const nlohmann::json::parse_error& e) {
        if (err) {
            std::string what = e.what();
            auto pos = what.find("syntax error");
            err->message = placeOf(text, e.byte) + ": " + (pos == std::string::npos ? what : what.substr(pos));
        }
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double: "number overflow parsing '1e400'". The parser does not
        // say where, so the place is where that text first stands.
        if (err) {
            std::string what = e.what();
            auto pos = what.find("] ");
            what = pos == std::string::npos ? what : what.substr(pos + 2);
            auto q1 = what.find('\''), q2 = what.rfind('\'');
            size_t at = q1 < q2 ? text.find(what.substr(q1 + 1, q2 - q1 - 1)) : std::string_view::npos;
            err->message = at == std::string_view::npos ? what : placeOf(text, at) + ": " + what;
        }
    }
    return {};
}

Value ReadJsonFile(const std::string& path, JsonError* err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) err->message = path + ": cannot be read";
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    JsonError local;
    Value v = ParseJson(ss.str(), &local);
    if (!local.message.empty() && err) err->message = path + ": " + local.message;
    return v;
}

// Invalid UTF-8 (a name from anywhere) is replaced, never thrown about.
std::string ToJson(const Value& v, bool pretty) {
    return toJson(v).dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonQuote(std::string_view s) {
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Value::toString() const {
    if (isString()) return asString();
    return ToJson(*this);
}

}  // namespace tt
