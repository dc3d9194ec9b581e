/*
 * Reads a script line by line, splits each line into tokens and runs it either as a command, which
 * drives the process, its input or its settings, or as an expectation, which compares the current
 * state with the wanted one. Time moves in fixed steps through frames(), so a script plays out by
 * frame count and not by wall clock. Problems go through fail(), which counts them and prints the
 * script name and line number, and the run carries on with the next line. Finger commands depend
 * on order: press puts a finger down, move and release then refer to it by the same number.
 */
#include "backends/headless/ScenarioRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "backends/headless/Probes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweenable.h"

namespace tt {

// Flushing after each line lets the output so far be read even when the process dies later in the
// script.
ScenarioRunner::ScenarioRunner(Process& p) : p_(p) {
    out = [](const std::string& s) {
        std::fputs(s.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
}

// ---- parsing

std::vector<std::string> ScenarioRunner::Tokenize(const std::string& line, std::string* error) {
    // A token that was quoted keeps one leading quote as a marker and loses the closing one: tap
    // "Big Door" gives the two tokens tap and "Big Door, the second still starting with the quote.
    // ParseValue and unquote rely on that mark.
    std::vector<std::string> tok;
    size_t i = 0, n = line.size();
    // The first problem on the line is the one reported; later ones do not overwrite it.
    auto unterminated = [&](const char* what) {
        if (error && error->empty()) *error = what;
    };
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Without this, trailing spaces would add an empty token to the line.
        if (i >= n) break;
        // "# ..." starts a comment; "#Component" is a target.
        if (line[i] == '#' && (i + 1 >= n || std::isspace(static_cast<unsigned char>(line[i + 1])))) break;
        std::string t;
        if (line[i] == '"') {
            t = "\"";
            ++i;
            while (i < n && line[i] != '"') {
                // A backslash takes the next character as it is, so \" puts a quote into the text
                // and \n gives a plain n, not a line break.
                if (line[i] == '\\' && i + 1 < n) ++i;
                t += line[i++];
            }
            if (i >= n) unterminated("a quote is not closed");
            ++i;  // closing quote
        } else if (line[i] == '[') {
            // A list keeps its spaces and quotes: [1, 2, 3], ["a b", "c"]
            int depth = 0;
            // Brackets inside a quoted list item must not change the depth: ["a]", 1] ends at the
            // second closing bracket.
            bool inString = false;
            while (i < n) {
                char ch = line[i++];
                t += ch;
                if (inString) {
                    // Both characters of the escape are kept, because ParseValue hands the whole
                    // list to the JSON parser, which decodes it there. Taking them together also
                    // stops \" from ending the string.
                    if (ch == '\\' && i < n) t += line[i++];
                    else if (ch == '"') inString = false;
                } else if (ch == '"') {
                    inString = true;
                } else if (ch == '[') {
                    // Lists can nest. [[1], 2] goes through depths 1, 2, 1 and 0 and ends at the
                    // last bracket.
                    ++depth;
                } else if (ch == ']' && --depth == 0) {
                    break;
                }
            }
            if (depth > 0) unterminated(inString ? "a quote is not closed" : "a list is not closed");
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) {
                // PARAM="a b" keeps its quoted value
                if (line[i] == '"') {
                    // These quotes are dropped and leave no marker, so PARAM="12" becomes PARAM=12
                    // and its value is later read as a number. Backslashes have no special meaning
                    // here.
                    ++i;
                    while (i < n && line[i] != '"') t += line[i++];
                    if (i >= n) unterminated("a quote is not closed");
                    ++i;
                    // Text right after the closing quote still belongs to this token.
                    continue;
                }
                t += line[i++];
            }
        }
        tok.push_back(t);
    }
    return tok;
}

// Tries the readings from the strictest to the loosest: marked text, the three keywords, a list, a
// whole number, a real number, and finally the token itself as text. The quote marker comes first
// so that "true" or "5" in quotes stays text.
Value ScenarioRunner::ParseValue(const std::string& t) {
    if (!t.empty() && t[0] == '"') return Value(t.substr(1));
    if (t == "true") return Value(true);
    if (t == "false") return Value(false);
    if (t == "null") return Value();
    if (!t.empty() && t[0] == '[') {
        // A malformed list falls back to text without a message. value() spots this by finding no
        // array, and reports it.
        JsonError err;
        Value list = ParseJson(t, &err);
        if (err.message.empty()) return list;
        return Value(t);
    }
    // Numbers out of range and "inf" or "nan" stay words: no field or key takes them.
    char* end = nullptr;
    // The C number functions set errno on failure but do not clear it on success, so it is reset
    // before each call. 12 is taken here; 1.5 stops at the dot and moves on to strtod, as does a
    // whole number too large for 64 bits.
    errno = 0;
    long long i = std::strtoll(t.c_str(), &end, 10);
    if (!t.empty() && *end == 0 && errno == 0) return Value(static_cast<int64_t>(i));
    errno = 0;
    double d = std::strtod(t.c_str(), &end);
    if (!t.empty() && *end == 0 && errno == 0 && std::isfinite(d)) return Value(d);
    return Value(t);
}

namespace {
// Removes the marker Tokenize leaves on quoted tokens. A token without it comes back unchanged.
std::string unquote(const std::string& t) { return !t.empty() && t[0] == '"' ? t.substr(1) : t; }

// Numbers match within 0.0001 whether they are whole or real, so a wanted 0.1 matches a float
// field that holds 0.100000001. When one side alone is text, the other is turned into text and the
// two must be equal.
bool valuesMatch(const Value& want, const Value& got) {
    if (want.isNumber() && got.isNumber()) return std::fabs(want.asNumber() - got.asNumber()) <= 1e-4;
    if (want.isString() && !got.isString()) return want.asString() == got.toString();
    if (got.isString() && !want.isString()) return got.asString() == want.toString();
    return want == got;
}

// Text is shown in quotes, so a failure message tells the text "5" from the number 5.
std::string show(const Value& v) { return v.isString() ? JsonQuote(v.asString()) : ToJson(v); }

// %g gives six significant digits at most, which keeps messages short: 3600 prints as 3600 and 1e9
// as 1e+09.
std::string fmt(double d) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", d);
    return b;
}
}  // namespace

int ScenarioRunner::RunFile(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    // The type is checked before opening, since some systems let a stream open a directory. The
    // error_code overload reports a bad path through ec instead of throwing.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path);
    if (!in.is_open()) {
        out(path + ": cannot be read");
        // Prints a summary line here too, so the output ends in the same form as a normal run.
        out("0 passed, 1 failed");
        failed_ = 1;
        return -1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Run(ss.str(), path);
}

// The counts are not reset here. A second Run on the same runner adds to them, and its result
// includes the failures of the first.
int ScenarioRunner::Run(const std::string& text, const std::string& name) {
    name_ = name;
    Platform::Recording().browser = true;  // every script starts on a machine with a browser
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) RunLine(raw, ++number);
    out(std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed");
    return failed_;
}

// A line that cannot be split is reported and not executed, so a half-read command has no effect.
// Blank and comment lines give no tokens and count as neither passed nor failed. Success is judged
// by whether the failure count moved.
bool ScenarioRunner::RunLine(const std::string& raw, int number) {
    int before = failed_;
    std::string err;
    Line l{number, Tokenize(raw, &err)};
    if (!err.empty()) fail(l, err);
    else if (!l.tok.empty()) exec(l);
    return failed_ == before;
}

void ScenarioRunner::fail(const Line& l, const std::string& what) {
    ++failed_;
    out(name_ + ":" + std::to_string(l.number) + ": " + what);
}

// The expectation holds when ok and negate differ: a true condition passes without "not" and fails
// with it. In the failing case the message gains the word "not", as in "expected not Door active,
// found active".
void ScenarioRunner::check(const Line& l, bool ok, bool negate, const std::string& expected, const std::string& found) {
    if (ok != negate) {
        pass();
        return;
    }
    fail(l, std::string("expected ") + (negate ? "not " : "") + expected + ", found " + found);
}

// For an expectation the name in the message is "expect", since that is the first token of the
// line.
bool ScenarioRunner::needRunning(const Line& l) {
    if (p_.running()) return true;
    fail(l, "\"" + l.tok[0] + "\" needs a started process (use start)");
    return false;
}

// Stops early when a step ends the process, so a long wait does not go on stepping one that is
// gone.
void ScenarioRunner::frames(int n) {
    for (int i = 0; i < n && p_.running(); ++i) p_.Step(kFrame);
}

// Numbers in a script are checked whole: "wait abc", "wait -1" or "frames 1e9" are usage errors.
bool ScenarioRunner::number(const Line& l, const std::string& tok, double lo, double hi, double& out) {
    // Quoted numbers are accepted as well, because the marker is removed first.
    std::string t = unquote(tok);
    char* end = nullptr;
    errno = 0;
    // strtod is skipped for empty text, which leaves end null. The test below checks for empty
    // text first and so does not follow that pointer.
    double d = t.empty() ? 0 : std::strtod(t.c_str(), &end);
    // The finite test is needed besides the bounds: a NaN compares false with both lo and hi and
    // would pass as in range. The test on end rejects trailing text such as 5s.
    if (t.empty() || *end != 0 || errno == ERANGE || !std::isfinite(d) || d < lo || d > hi) {
        fail(l, "usage: \"" + l.tok[0] + "\" needs a number from " + fmt(lo) + " to " + fmt(hi) + ", found \"" + t + "\"");
        return false;
    }
    out = d;
    return true;
}

// The whole-number twin of number(). 1.5 is refused because strtoll stops at the dot, and out is
// left untouched on failure.
bool ScenarioRunner::integer(const Line& l, const std::string& tok, long long lo, long long hi, long long& out) {
    std::string t = unquote(tok);
    char* end = nullptr;
    errno = 0;
    long long v = t.empty() ? 0 : std::strtoll(t.c_str(), &end, 10);
    if (t.empty() || *end != 0 || errno == ERANGE || v < lo || v > hi) {
        fail(l, "usage: \"" + l.tok[0] + "\" needs a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ", found \"" + t + "\"");
        return false;
    }
    out = v;
    return true;
}

// The finger is an optional last token, and finger 0 is used when the line has none.
bool ScenarioRunner::finger(const Line& l, size_t index, int& out) {
    long long f = 0;
    if (index < l.tok.size() && !integer(l, l.tok[index], 0, kMaxFinger, f)) return false;
    out = static_cast<int>(f);
    return true;
}

bool ScenarioRunner::value(const Line& l, const std::string& tok, Value& out) {
    out = ParseValue(tok);
    // Parses the list a second time just to get the message that ParseValue dropped. A quoted
    // token starts with the marker and not a bracket, so text such as "[1" passes.
    if (!tok.empty() && tok[0] == '[' && !out.isArray()) {
        JsonError err;
        ParseJson(tok, &err);
        fail(l, "bad list " + tok + ": " + err.message);
        return false;
    }
    return true;
}

// ---- targets

GameObject* ScenarioRunner::lookup(const std::string& quoted, std::string& err) {
    // Returns null with err still empty, so callers check needRunning first to give a useful
    // message.
    if (!p_.running()) return nullptr;
    std::string t = unquote(quoted);
    World& w = p_.world();
    GameObject* go = nullptr;
    auto hash = t.find('#');
    // Name#Component picks an object that has the component and whose name or path matches. With
    // nothing before the hash, the component alone decides, so #Animator finds the first object
    // with an Animator.
    if (hash != std::string::npos) {
        std::string objName = t.substr(0, hash), comp = t.substr(hash + 1);
        const TypeInfo* type = TypeRegistry::Find(comp);
        if (!type) {
            err = "unknown component \"" + comp + "\"";
            return nullptr;
        }
        w.ForEachObject([&](GameObject& g) {
            // The walk goes on after a match, so the test on go keeps the first object found.
            if (!go && (objName.empty() || g.name == objName || g.path() == objName) && g.GetComponent(*type)) go = &g;
        });
    } else {
        go = w.Find(t, true);
    }
    if (!go) err = "no object \"" + t + "\"";
    return go;
}

// Turns a failed lookup into a failure on the line. Touch commands ask for an active object, while
// call, set and the expectations also accept an inactive one.
GameObject* ScenarioRunner::target(const Line& l, const std::string& t, bool needActive) {
    std::string err;
    GameObject* go = lookup(t, err);
    if (!go) {
        fail(l, err);
        return nullptr;
    }
    if (needActive && !go->activeInHierarchy()) {
        fail(l, "object \"" + t + "\" is not active");
        return nullptr;
    }
    return go;
}

bool ScenarioRunner::screenPoint(const Line& l, const std::string& quoted, Vec2& pt) {
    std::string t = unquote(quoted);
    if (!t.empty() && t[0] == '@') {
        float x, y;
        int used = 0;
        // %n stores how many characters were read and does not count towards the 2. For @10,20x it
        // stores 5, t[6] is x, and the point is refused; for @10,20 the same index holds the
        // closing zero. The finite tests are there because %f also reads inf and nan.
        if (std::sscanf(t.c_str() + 1, "%f,%f%n", &x, &y, &used) == 2 && t[1 + used] == 0 && std::isfinite(x) &&
            std::isfinite(y)) {
            pt = {x, y};
            return true;
        }
        fail(l, "bad screen point \"" + t + "\" (use @X,Y)");
        return false;
    }
    GameObject* go = target(l, t, true);
    if (!go) return false;
    if (ScreenPointOf(*go, pt)) return true;
    fail(l, "object \"" + t + "\" is not on the screen (no camera shows it)");
    return false;
}

// ---- commands

void ScenarioRunner::exec(const Line& l) {
    // Branches check their tokens before they act, so a usage error leaves the process and its
    // input as they were.
    const auto& t = l.tok;
    const std::string& c = t[0];
    // n counts the command itself, so need(3) means the command and two arguments. The helper of
    // the same name in expect() counts the arguments after the expectation's name instead.
    auto need = [&](size_t n, const char* usage) {
        if (t.size() >= n) return true;
        fail(l, std::string("usage: ") + usage);
        return false;
    };
    if (c == "screen") {
        long long w, h;
        if (!need(3, "screen W H") || !integer(l, t[1], 1, Screen::kMaxSide, w) || !integer(l, t[2], 1, Screen::kMaxSide, h))
            return;
        // The size goes both into the options and into the live Screen, so the command works
        // before start as well as while the process runs.
        p_.options().width = static_cast<int>(w);
        p_.options().height = static_cast<int>(h);
        Screen::width = p_.options().width;
        Screen::height = p_.options().height;
        Platform::SetScreenSize(Screen::width, Screen::height);
    } else if (c == "seed") {
        long long seed;
        if (!need(2, "seed N") || !integer(l, t[1], 0, std::numeric_limits<long long>::max(), seed)) return;
        // Besides being kept in the options, the seed is applied at once, so a script can also
        // restart the random sequence in the middle of a run.
        p_.options().seed = static_cast<uint64_t>(seed);
        Random::Seed(p_.options().seed);
    } else if (c == "store") {
        if (!need(4, "store int|float|string KEY VALUE")) return;
        long long i;
        double d;
        // Values beyond this limit are refused as usage errors, since a float could not hold them.
        constexpr double kFloatMax = std::numeric_limits<float>::max();
        // No process is needed for store, so a script can put settings in place before start. The
        // bounds keep the narrowing to int from changing the value.
        if (t[1] == "int") {
            if (integer(l, t[3], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i))
                SettingsStore::SetInt(unquote(t[2]), static_cast<int>(i));
        } else if (t[1] == "float") {
            if (number(l, t[3], -kFloatMax, kFloatMax, d)) SettingsStore::SetFloat(unquote(t[2]), static_cast<float>(d));
        } else if (t[1] == "string") {
            SettingsStore::SetString(unquote(t[2]), unquote(t[3]));
        } else {
            fail(l, "usage: store int|float|string KEY VALUE");
        }
    } else if (c == "start") {
        if (!p_.Start(t.size() > 1 ? unquote(t[1]) : "")) fail(l, "the process did not start");
    } else if (c == "restart") {
        std::string scene;  // a new process starts from the first scene
        // The old process is ended before the new one starts, because both use the same Process
        // object.
        p_.End();
        if (!p_.Start(scene)) fail(l, "the process did not start");
    } else if (c == "wait") {
        double s;
        if (!need(2, "wait SECONDS") || !number(l, t[1], 0, kMaxSeconds, s) || !needRunning(l)) return;
        // Rounds to the nearest frame: 0.5 seconds is 30 frames, 0.01 is one and 0.005 is none.
        // The upper limit of 3600 seconds gives 216000 frames, which fits an int.
        frames(static_cast<int>(std::lround(s * 60.0)));
    } else if (c == "frames") {
        long long n;
        if (!need(2, "frames N") || !integer(l, t[1], 0, static_cast<long long>(kMaxSeconds * 60), n) || !needRunning(l))
            return;
        frames(static_cast<int>(n));
    } else if (c == "tap" || c == "press") {
        if (!need(2, "tap|press TARGET [FINGER]") || !needRunning(l)) return;
        Vec2 pt;
        int f;
        // Finger and point are settled before any input is sent, so a bad target leaves no finger
        // down.
        if (!finger(l, 2, f) || !screenPoint(l, t[1], pt)) return;
        // The pointer id is 1000 plus the finger number. Move, release and drag build it the same
        // way, and the ids must agree for them to reach the same finger.
        Input::FingerDown(1000 + f, pt, f);
        frames(1);
        // A tap goes up one frame after it went down, so the process gets a step with the finger
        // down and another after it is lifted. A press stops here and leaves the finger down for
        // move and release.
        if (c == "tap") {
            Input::FingerUp(1000 + f, pt);
            frames(1);
        }
    } else if (c == "move") {
        if (!need(2, "move TARGET [FINGER]") || !needRunning(l)) return;
        Vec2 pt;
        int f;
        if (!finger(l, 2, f) || !screenPoint(l, t[1], pt)) return;
        Input::FingerMove(1000 + f, pt);
        frames(1);
    } else if (c == "release") {
        int f;
        if (!finger(l, 1, f) || !needRunning(l)) return;
        if (!Input::FingerIsDown(f)) {
            fail(l, "finger " + std::to_string(f) + " is not down");
            return;
        }
        // release where that finger is (a second finger is not the mouse position)
        Vec2 at = Input::mousePosition();
        // The mouse position stays as the fallback when the touch list holds no entry for this
        // finger.
        for (const Touch& touch : Input::touches())
            if (touch.fingerId == f) at = touch.position;
        Input::FingerUp(1000 + f, at);
        frames(1);
    } else if (c == "drag") {
        if (!need(4, "drag TARGET TO SECONDS [FINGER]") || !needRunning(l)) return;
        Vec2 a, b;
        int f;
        double seconds;
        if (!number(l, t[3], 0, kMaxSeconds, seconds) || !finger(l, 4, f) || !screenPoint(l, t[1], a) ||
            !screenPoint(l, t[2], b))
            return;
        // At least one move is made, so a drag of 0 seconds still travels from start to end. A
        // drag of 0.5 seconds makes 30 moves and takes 32 frames, with one more for the touch and
        // one for the release.
        int n = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
        Input::FingerDown(1000 + f, a, f);
        frames(1);
        // Starts at 1, as the finger is already at a, and ends with k at 1, which puts it on b
        // before it lifts. With n = 4 the steps are 0.25, 0.5, 0.75 and 1. Both points were fixed
        // before the touch, so a target that moves meanwhile is not followed.
        for (int i = 1; i <= n; ++i) {
            float k = static_cast<float>(i) / static_cast<float>(n);
            Input::FingerMove(1000 + f, a + (b - a) * k);
            frames(1);
        }
        Input::FingerUp(1000 + f, b);
        frames(1);
    } else if (c == "tilt") {
        double x, y, z;
        if (!need(4, "tilt X Y Z") || !number(l, t[1], -kMaxTilt, kMaxTilt, x) || !number(l, t[2], -kMaxTilt, kMaxTilt, y) ||
            !number(l, t[3], -kMaxTilt, kMaxTilt, z))
            return;
        // No frame runs here; the new value meets the process at the next command that steps it.
        Input::acceleration = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    } else if (c == "call") {
        if (!need(3, "call TARGET Component.Operation [ARG [ARG2]]") || !needRunning(l)) return;
        // Five tokens are the command, the target, the operation and two arguments.
        if (t.size() > 5) {
            fail(l, "usage: call TARGET Component.Operation [ARG [ARG2]] (operations take at most two arguments)");
            return;
        }
        GameObject* go = target(l, t[1], false);
        if (!go) return;
        Value arg, arg2;
        if (t.size() > 3 && !value(l, t[3], arg)) return;
        if (t.size() > 4) {
            if (!value(l, t[4], arg2)) return;
            // Operations take a single Value, so two arguments travel as one list: 1 and 2 become
            // [1, 2].
            arg = Value(Value::Array{arg, arg2});
        }
        const TypeInfo* type;
        const OpInfo* op;
        std::string err;
        GameObject* objArg = nullptr;
        // The operation is resolved before the call, because its argument kind tells whether the
        // third argument is a plain value or the name of another object.
        if (!ResolveOperation(t[2], arg, type, op, &err)) {
            fail(l, err);
            return;
        }
        // The name is looked up like a target and may be inactive. Without a third argument objArg
        // stays null and is passed on as such.
        if (op->arg == ArgKind::Object && t.size() > 3) {
            objArg = target(l, unquote(t[3]), false);
            if (!objArg) return;
        }
        if (!CallOperation(*go, t[2], arg, objArg, &err)) fail(l, err);
    } else if (c == "set") {
        if (t.size() >= 4 && t[1] == "static") {
            const StaticFieldInfo* f = StaticFields::Find(t[2]);
            if (!f) {
                fail(l, "no process-wide field \"" + t[2] + "\"");
                return;
            }
            LoadContext ctx;
            ctx.file = name_ + ":" + std::to_string(l.number);
            ctx.field = t[2];
            std::vector<std::string> errors;
            ctx.errors = &errors;
            Value v;
            // The value is parsed before the field is read into, so a bad list leaves the old
            // value in place.
            if (!value(l, t[3], v)) return;
            f->read(v, ctx);
            for (auto& e : errors) fail(l, e);
        } else if (t.size() >= 5 && t[1] == "field") {
            if (!needRunning(l)) return;
            GameObject* go = target(l, t[2], false);
            if (!go) return;
            // Splits at the last dot, so A.B.c means field c of type A.B.
            auto dot = t[3].rfind('.');
            const TypeInfo* type = dot == std::string::npos ? nullptr : TypeRegistry::Find(t[3].substr(0, dot));
            const FieldInfo* f = type ? type->findField(t[3].substr(dot + 1)) : nullptr;
            Component* comp = type ? go->GetComponent(*type) : nullptr;
            // An unknown type, an unknown field and an object without the component all end in
            // this one message.
            if (!f || !comp) {
                fail(l, "no field \"" + t[3] + "\" on \"" + t[2] + "\"");
                return;
            }
            LoadContext ctx;
            ctx.file = name_ + ":" + std::to_string(l.number);
            ctx.field = t[3];
            std::vector<std::string> errors;
            ctx.errors = &errors;
            Value v;
            if (!value(l, t[4], v)) return;
            f->read(static_cast<void*>(comp), v, ctx);
            // Runs after the read and before the errors are reported, so that errors added by a
            // fixup are reported as well.
            ctx.runFixups();
            for (auto& e : errors) fail(l, e);
        } else {
            fail(l, "usage: set static Class.field VALUE | set field TARGET Component.field VALUE");
        }
    } else if (c == "load") {
        if (!need(2, "load SCENE") || !needRunning(l)) return;
        if (!p_.world().LoadScene(unquote(t[1]))) fail(l, "scene \"" + unquote(t[1]) + "\" does not exist");
        // One frame runs after the request, so the next line of the script sees the world after a
        // step.
        frames(1);
    } else if (c == "browser") {
        // "browser off": from now on the machine has no browser and every link fails.
        if (!need(2, "browser on|off")) return;
        if (t[1] != "on" && t[1] != "off") return fail(l, "usage: browser on|off");
        Platform::Recording().browser = t[1] == "on";
    } else if (c == "mark") {
        // Later event and link expectations look through these two records, so after a mark they
        // see just what happened since. The pass and fail counts stay.
        Analytics::ClearMemory();
        Platform::ClearCalls();
    } else if (c == "expect") {
        if (!need(2, "expect ...")) return;
        bool negate = t[1] == "not";
        // Hands over the index of the expectation's name, which is 2 after "not" and 1 otherwise.
        expect(l, negate ? 2 : 1, negate);
    } else if (c == "shot") {
        if (!need(2, "shot NAME") || !needRunning(l)) return;
        if (p_.options().shotsDir.empty()) return;  // shots only when a folder is given
        std::string path = p_.options().shotsDir + "/" + unquote(t[1]) + ".png";
        // The empty test comes first because calling an unset std::function throws. With a folder
        // given but no way to draw, the shot counts as a failure.
        if (!screenshot || !screenshot(path)) fail(l, "could not save " + path);
        else out("shot " + path);
    } else {
        fail(l, "unknown command \"" + c + "\"");
    }
}

// Each branch works out a truth value and a text for what it found, and leaves "not" to check().
// Problems with the line itself, such as an unknown field or object, go straight to fail(), so
// "not" cannot turn them into a pass.
void ScenarioRunner::expect(const Line& l, size_t at, bool neg) {
    const auto& t = l.tok;
    if (at >= t.size()) {
        fail(l, "usage: expect [not] WHAT ...");
        return;
    }
    const std::string& what = t[at];
    // arg(0) is the expectation's own name and arg(1) the first word after it. An index past the
    // end gives empty text.
    auto arg = [&](size_t k) -> std::string { return at + k < t.size() ? unquote(t[at + k]) : std::string(); };
    auto need = [&](size_t n) {
        if (at + n < t.size()) return true;
        fail(l, "usage: expect " + what + " ... (missing arguments)");
        return false;
    };
    if (what == "scene") {
        if (!need(1) || !needRunning(l)) return;
        std::string cur = p_.world().activeScene().name;
        check(l, cur == arg(1), neg, "scene \"" + arg(1) + "\"", "\"" + cur + "\"");
    } else if (what == "event" || what == "no-event") {
        if (!need(1)) return;
        std::vector<std::pair<std::string, Value>> want;
        for (size_t k = at + 2; k < t.size(); ++k) {
            // Splits at the first equals sign, so url=a=b asks for parameter url with the value
            // a=b.
            auto eq = t[k].find('=');
            if (eq == std::string::npos) {
                fail(l, "event parameters are PARAM=VALUE, found \"" + t[k] + "\"");
                return;
            }
            want.emplace_back(t[k].substr(0, eq), ParseValue(t[k].substr(eq + 1)));
        }
        bool found = false;
        std::string seen;
        // One event must carry all the wanted parameters by itself; two events that each have half
        // of them do not add up. Extra parameters on the event are ignored, and with none wanted
        // the name is enough.
        for (auto& e : Analytics::Events()) {
            if (e.name != arg(1)) continue;
            bool all = true;
            for (auto& [k, v] : want) {
                std::string got;
                bool has = false;
                // The word json stands for the event's whole JSON text, unless the event has a
                // parameter of that name, which then replaces it below.
                if (k == "json") {
                    got = e.json;
                    has = true;
                }
                for (auto& [pk, pv] : e.params)
                    if (pk == k) {
                        got = pv;
                        has = true;
                    }
                // Event parameters are text, so the found one goes through ParseValue like the
                // wanted one: a recorded 3 matches a wanted 3.0 as numbers.
                if (!has || !valuesMatch(v, ParseValue(got))) all = false;
            }
            if (all) found = true;
            seen += (seen.empty() ? "" : "; ") + e.name;
            for (auto& [pk, pv] : e.params) seen += " " + pk + "=" + pv;
            if (!e.json.empty()) seen += " json=" + e.json;
        }
        // no-event turns the result round once and "not" turns it again, so "not no-event" means
        // the same as "event".
        bool n = neg != (what == "no-event");
        std::string desc = "event " + arg(1);
        for (auto& [k, v] : want) desc += " " + k + "=" + v.toString();
        check(l, found, n, desc, seen.empty() ? "no such event" : seen);
    } else if (what == "int" || what == "float" || what == "string") {
        if (!need(2)) return;
        std::string key = arg(1);
        Value want = ParseValue(at + 2 < t.size() ? t[at + 2] : "");
        Value got;
        if (what == "int") got = Value(SettingsStore::GetInt(key));
        else if (what == "float") got = Value(SettingsStore::GetFloat(key));
        else {
            got = Value(SettingsStore::GetString(key));
            // Compares as plain text here: ParseValue would read 007 as the number 7, which does
            // not match the stored text 007.
            want = Value(arg(2));
        }
        check(l, valuesMatch(want, got), neg, what + " " + key + " = " + show(want), show(got));
    } else if (what == "active" || what == "inactive" || what == "exists" || what == "missing") {
        if (!need(1) || !needRunning(l)) return;
        std::string tg = arg(1), err;
        GameObject* go = lookup(tg, err);
        // For exists and missing a failed lookup is the answer itself. For active and inactive it
        // is a failure, with or without "not".
        if (!go && (what == "active" || what == "inactive")) {
            fail(l, err);
            return;
        }
        bool ok = false;
        std::string found;
        if (what == "active") ok = go->activeInHierarchy(), found = ok ? "active" : "inactive";
        else if (what == "inactive") ok = !go->activeInHierarchy(), found = ok ? "inactive" : "active";
        else if (what == "exists") ok = go != nullptr, found = ok ? "it exists" : "it is missing";
        else ok = go == nullptr, found = ok ? "it is missing" : "it exists";
        check(l, ok, neg, tg + " " + what, found);
    } else if (what == "playing" || what == "silent") {
        if (!need(1) || !needRunning(l)) return;
        GameObject* go = target(l, arg(1), false);
        if (!go) return;
        bool playing = IsObjectPlaying(*go);
        bool ok = what == "playing" ? playing : !playing;
        check(l, ok, neg, arg(1) + " " + what, playing ? "playing" : "silent");
    } else if (what == "link") {
        if (!need(1)) return;
        bool found = false;
        std::string seen;
        // Looks at the recorded calls, not at the process, so a link can still be checked after
        // the process has ended. Part of the address is enough to match.
        for (auto& call : Platform::Calls())
            if (call.what == "link") {
                seen += (seen.empty() ? "" : ", ") + call.arg;
                if (call.arg.find(arg(1)) != std::string::npos) found = true;
            }
        check(l, found, neg, "a link containing \"" + arg(1) + "\"", seen.empty() ? "no link opened" : seen);
    } else if (what == "static") {
        if (!need(2)) return;
        const StaticFieldInfo* f = StaticFields::Find(arg(1));
        if (!f) {
            fail(l, "no process-wide field \"" + arg(1) + "\"");
            return;
        }
        // write() gives the field's present value, the counterpart of the read() that set uses.
        Value want = ParseValue(t[at + 2]), got = f->write();
        check(l, valuesMatch(want, got), neg, arg(1) + " = " + show(want), show(got));
    } else if (what == "field") {
        if (!need(3) || !needRunning(l)) return;
        GameObject* go = target(l, arg(1), false);
        if (!go) return;
        std::string fname = arg(2);
        auto dot = fname.rfind('.');
        const TypeInfo* type = dot == std::string::npos ? nullptr : TypeRegistry::Find(fname.substr(0, dot));
        const FieldInfo* f = type ? type->findField(fname.substr(dot + 1)) : nullptr;
        Component* comp = type ? go->GetComponent(*type) : nullptr;
        if (!f || !comp) {
            fail(l, "no field \"" + fname + "\" on \"" + arg(1) + "\"");
            return;
        }
        Value want, got = f->write(static_cast<const void*>(comp));
        if (!value(l, t[at + 3], want)) return;
        check(l, valuesMatch(want, got), neg, fname + " = " + show(want), show(got));
    } else if (what == "anim") {
        if (!need(2) || !needRunning(l)) return;
        GameObject* go = target(l, arg(1), false);
        if (!go) return;
        std::string cur;
        // The skeleton is asked first, so on an object with both it decides the name.
        if (auto* skeleton = go->GetComponent<SkeletonPlayer>()) cur = skeleton->CurrentAnimationName();
        else if (auto* animator = go->GetComponent<Animator>()) cur = animator->CurrentStateName();
        else {
            fail(l, "object \"" + arg(1) + "\" has no skeleton and no animator");
            return;
        }
        check(l, cur == arg(2), neg, "animation \"" + arg(2) + "\"", "\"" + cur + "\"");
    } else if (what == "scale" || what == "position") {
        bool pos = what == "position";
        // A position needs both X and Y, while a scale may be given as one number.
        if (!need(pos ? 3 : 2) || !needRunning(l)) return;
        constexpr double kBig = 1e9;
        // Position takes its own tolerance as an optional last number; scale keeps 0.001. With the
        // defaults, 2.005 passes for a wanted position of 2 but not for a scale of 2.
        double x, y, tol = pos ? 0.01 : 0.001;
        if (!number(l, t[at + 2], -kBig, kBig, x)) return;
        y = x;  // one number: a uniform scale
        if (at + 3 < t.size() && !number(l, t[at + 3], -kBig, kBig, y)) return;
        if (pos && at + 4 < t.size() && !number(l, t[at + 4], 0, kBig, tol)) return;
        GameObject* go = target(l, arg(1), false);
        if (!go) return;
        Vec3 v = pos ? go->position() : go->localScale;
        // Z is not compared.
        bool ok = std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol;
        check(l, ok, neg, what + " (" + fmt(x) + ", " + fmt(y) + ")", "(" + fmt(v.x) + ", " + fmt(v.y) + ")");
    } else if (what == "alpha") {
        if (!need(2) || !needRunning(l)) return;
        double a;
        if (!number(l, t[at + 2], 0, 1, a)) return;
        GameObject* go = target(l, arg(1), false);
        if (!go) return;
        auto* c = go->GetComponent<ColorTarget>();
        if (!c) {
            fail(l, "object \"" + arg(1) + "\" has nothing coloured (no sprite, graphic or skeleton)");
            return;
        }
        float got = c->tweenColor().a;
        // The tolerance is wider than one step of an 8-bit channel, about 0.0039, so 0.5 matches
        // an alpha stored as 128/255, about 0.502.
        check(l, std::fabs(got - a) <= 0.005, neg, "alpha " + fmt(a), fmt(got));
    } else {
        fail(l, "unknown expectation \"" + what + "\"");
    }
}

}  // namespace tt
