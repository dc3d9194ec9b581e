/*
 * Turns JSON text into Value trees and back, with nlohmann::json doing the parsing and printing.
 * Reading first scans the text for nesting that is too deep, then lets the parser's events build
 * the Value directly. A failure returns a null Value and puts a message with the place into the
 * caller's JsonError; since the text "null" also gives a null Value, only the message tells the
 * two apart. Writing copies the Value into an ordered_json and dumps that.
 */
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Value.h"

namespace tt {

// A linear search. The result points into this value's own members, so it must not be kept past a
// change to them.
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
    // Tested before the kinds are compared, so that the integer 1 equals the number 1.0.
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

// Values straight from the parser's events, with no document in between. A key given twice
// keeps its first place and takes the later value.
class ValueBuilder {
public:
    using json = nlohmann::json;
    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(json::number_integer_t i) { return put(Value(static_cast<int64_t>(i))); }
    bool number_unsigned(json::number_unsigned_t u) { return put(Value(static_cast<int64_t>(u))); }
    bool number_float(json::number_float_t d, const json::string_t&) { return put(Value(d)); }
    bool string(json::string_t& s) { return put(Value(std::move(s))); }
    bool binary(json::binary_t&) { return false; }  // JSON text has none
    bool start_object(std::size_t) {
        stack_.push_back({true, {}, {}, {}});
        return true;
    }
    bool key(json::string_t& k) {
        // Waits in the object's own frame until its value is complete; a nested object has a frame
        // of its own and cannot overwrite it.
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) {
        stack_.push_back({false, {}, {}, {}});
        return true;
    }
    bool end_array() { return close(); }
    // As the document parser: the parser's own exception (a syntax error, a number too large).
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception& e) { throw e; }

    Value take() { return std::move(root_); }

private:
    struct Frame {
        bool object;
        Value::Array array;
        Value::Object members;
        std::string key;
    };
    // Places a finished value: as the root when no container is open, else in the innermost one.
    // For {"a":1,"b":2,"a":3} the second "a" finds the first member and replaces 1, giving a = 3,
    // b = 2.
    bool put(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
        } else if (Frame& f = stack_.back(); !f.object) {
            f.array.push_back(std::move(v));
        } else {
            auto same = std::find_if(f.members.begin(), f.members.end(), [&](auto& m) { return m.first == f.key; });
            if (same != f.members.end()) same->second = std::move(v);
            else f.members.emplace_back(std::move(f.key), std::move(v));
        }
        return true;
    }
    bool close() {
        // The frame leaves the stack before put runs, so the finished container lands in the one
        // around it. In {"a":[1,2]} the list goes to the object's frame, where the key "a" is
        // still waiting.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        return put(f.object ? Value(std::move(f.members)) : Value(std::move(f.array)));
    }
    std::vector<Frame> stack_;
    Value root_;
};

// Uses ordered_json because plain nlohmann::json sorts the keys, which would lose the members'
// order.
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
            // Exactly kMaxJsonDepth levels still pass. With a limit of 2, "[[[" would return
            // offset 2, the third bracket. Wrongly paired brackets are left for the parser to
            // report.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}
}  // namespace

// err may be null, and its message is written only on failure, so a caller that tests the message
// must pass in an empty one.
Value ParseJson(std::string_view text, JsonError* err) {
    if (size_t at = tooDeepAt(text); at != std::string_view::npos) {
        if (err) err->message = placeOf(text, at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return {};
    }
    try {
        ValueBuilder builder;
        nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
        return builder.take();
    } catch (const nlohmann::json::parse_error& e) {
        if (err) {
            // The library's text starts with its own exception id and position; keeping it from
            // "syntax error" on avoids giving the place twice.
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
            // Without a quoted part both searches give npos, the comparison fails and the message
            // goes out without a place.
            size_t at = q1 < q2 ? text.find(what.substr(q1 + 1, q2 - q1 - 1)) : std::string_view::npos;
            err->message = at == std::string_view::npos ? what : placeOf(text, at) + ": " + what;
        }
    }
    return {};
}

Value ReadJsonFile(const std::string& path, JsonError* err) {
    // Binary mode leaves line ends untranslated, so the parser sees the file's bytes as they are.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) err->message = path + ": cannot be read";
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // A separate error shows whether parsing failed even when err is null, and lets the path go in
    // front of the message.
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

// A string comes back bare, without quotes or escapes; other kinds come back as JSON text.
std::string Value::toString() const {
    if (isString()) return asString();
    return ToJson(*this);
}

}  // namespace tt
