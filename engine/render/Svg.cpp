/*
 * Reads SVG pictures, checks them against a small subset of the format, and measures and draws
 * them with librsvg. Load reads a file and Parse checks its text, but the librsvg handle is made
 * only when a part is measured or something is drawn. Cached keeps documents by path, and
 * ReleaseIdle drops the handles of those not used lately, to be rebuilt from the file on the next
 * use. Each document's mutex guards its handle, text and extents, while one cache mutex guards the
 * map; where both are held, the cache mutex is taken first.
 */
#include "engine/render/Svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/RuntimeLibrary.h"

namespace tt {
namespace {

// librsvg, with the libxml2 and GLib it brings, is opened on first use instead of linked
// (RuntimeLibrary): about twenty libraries the window's start need not wait for, since pictures
// are first read on the start-up worker. Every function this file calls, in one table.
#define TT_SVG_FUNCTIONS(X)                                                                                 \
    X(rsvg_handle_new_from_data) X(rsvg_handle_get_geometry_for_layer) X(rsvg_handle_render_document)      \
    X(rsvg_handle_render_layer) X(g_object_unref) X(g_error_free) X(xmlReaderForMemory) X(xmlFreeTextReader) \
    X(xmlTextReaderRead) X(xmlTextReaderNext) X(xmlTextReaderNodeType) X(xmlTextReaderGetParserLineNumber)   \
    X(xmlTextReaderConstName) X(xmlTextReaderConstValue) X(xmlTextReaderIsEmptyElement)                     \
    X(xmlTextReaderMoveToNextAttribute) X(xmlTextReaderMoveToElement) X(xmlGetLastError) X(xmlInitParser)

// Each member has the name and type of the C function it points to, so a call reads as usual with
// the table in front. The members may be called only while `error` is empty, which CheckSvgSubset
// and handle() test before their first call.
struct SvgLibrary {
#define TT_SVG_MEMBER(name) decltype(&::name) name = nullptr;
    TT_SVG_FUNCTIONS(TT_SVG_MEMBER)
#undef TT_SVG_MEMBER
    std::string error;  // empty when it opened
};

// The table, opened on the first call from any thread; its error names the library.
const SvgLibrary& Lib() {
    // A static local is initialised once while other threads wait for it. A failed opening is kept
    // as well, so it is logged once and not tried again.
    static const SvgLibrary lib = [] {
        SvgLibrary l;
        RuntimeLibrary so(TT_RSVG_SONAME);
// The function's name serves both as the member and, made into a string, as the symbol to look up,
// so adding a function to the list above is enough.
#define TT_SVG_BIND(name) l.name = reinterpret_cast<decltype(l.name)>(so.symbol(#name));
        TT_SVG_FUNCTIONS(TT_SVG_BIND)
#undef TT_SVG_BIND
        if (!so.ok()) {
            l.error = so.error() + ": no picture can be read or drawn (install it with: apt-get install librsvg2-2)";
            Log::error("pictures: ", l.error);
        } else {
            l.xmlInitParser();  // once, before pictures are read on several threads
        }
        return l;
    }();
    return lib;
}

// Elements a picture may hold; CheckSvgSubset reports others. The views in these sets point at
// string literals, which live as long as the program.
const std::set<std::string_view> kElements = {"svg",  "g",       "defs",    "path",           "rect",
                                              "circle", "ellipse", "polygon", "line",           "linearGradient",
                                              "radialGradient",    "stop"};

// Properties that may be attributes or `style` entries.
const std::set<std::string_view> kPaint = {"fill",           "stroke",          "stroke-width",   "opacity",
                                           "fill-opacity",   "stroke-opacity",  "fill-rule",      "stroke-linecap",
                                           "stroke-linejoin", "stop-color",     "stop-opacity",   "stroke-miterlimit"};

// Attributes allowed in their own right but not as `style` entries. "style" is in neither set, as
// attribute() takes it apart before looking here.
const std::set<std::string_view> kOther = {"id",      "viewBox", "transform", "d",  "x",  "y",  "width",
                                           "height",  "cx",      "cy",        "r",  "rx", "ry", "x1",
                                           "y1",      "x2",      "y2",        "points", "fx", "fy", "offset",
                                           "gradientUnits", "gradientTransform", "spreadMethod", "href",
                                           "xlink:href", "xmlns", "xmlns:xlink", "version", "preserveAspectRatio"};

// Text of nothing but blanks has no first character to find and gives an empty string. For "  a b
// " the ends are 2 and 4, so three characters are kept: "a b".
std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

bool IsGradient(std::string_view element) { return element == "linearGradient" || element == "radialGradient"; }

// Gathers what one pass over a picture finds. Errors go straight to the caller's list, while
// references wait in `refs`, because a gradient may be defined after the shape that uses it.
struct Checker {
    const std::string& name;
    std::vector<std::string>& errors;
    std::vector<std::string> ids;
    std::set<std::string> gradients;
    // (line, element, referenced id) to resolve once every gradient is known
    std::vector<std::tuple<int, std::string, std::string>> refs;

    void fail(int line, const std::string& what) { errors.push_back(name + ":" + std::to_string(line) + ": " + what); }

    // Looks at the values of line caps, line joins, fill and stroke only; other properties are
    // accepted by name, whatever their value.
    void property(int line, const std::string& element, const std::string& prop, const std::string& value) {
        if ((prop == "stroke-linecap" || prop == "stroke-linejoin") && value != "round")
            fail(line, "<" + element + "> " + prop + "=\"" + value + "\": only \"round\" (rounded everything)");
        if (prop == "fill" || prop == "stroke") {
            size_t u = value.find("url(");
            if (u == std::string::npos) return;
            size_t close = value.find(')', u);
            // For "url(#g1)" the bracket closes at 7, so three characters from 4 give "#g1", and
            // "g1" is noted for the later check. A missing bracket gives an empty target, refused
            // with the same message as a link to elsewhere.
            std::string target = close == std::string::npos ? "" : Trim(value.substr(u + 4, close - u - 4));
            if (target.size() < 2 || target[0] != '#')
                fail(line, "<" + element + "> " + prop + "=\"" + value + "\": only url(#id) of a gradient in this file");
            else
                refs.emplace_back(line, element, target.substr(1));
        }
    }

    // Sorts an attribute into one of three cases: `style`, split into its declarations; a paint
    // property, checked like such a declaration; or one of the other known names, of which only
    // the links need a look at their value.
    void attribute(int line, const std::string& element, const std::string& attr, const std::string& value) {
        if (attr == "style") {
            std::stringstream ss(value);
            std::string decl;
            while (std::getline(ss, decl, ';')) {
                // A closing semicolon leaves blanks at most after it, which is no error.
                if (Trim(decl).empty()) continue;
                size_t colon = decl.find(':');
                // Without a colon the whole declaration is taken as the property's name, with an
                // empty value. A value with further colons stays whole, as the first one splits.
                std::string prop = Trim(decl.substr(0, colon)), v = colon == std::string::npos ? "" : Trim(decl.substr(colon + 1));
                if (!kPaint.count(prop))
                    fail(line, "<" + element + "> style property \"" + prop + "\" is outside the picture subset");
                else
                    property(line, element, prop, v);
            }
            return;
        }
        if (kPaint.count(attr)) return property(line, element, attr, value);
        if (!kOther.count(attr)) return fail(line, "<" + element + "> attribute \"" + attr + "\" is outside the picture subset");
        if (attr == "href" || attr == "xlink:href") {
            if (!IsGradient(element))
                fail(line, "<" + element + "> " + attr + ": references are only for gradients");
            else if (value.size() < 2 || value[0] != '#')
                fail(line, "<" + element + "> " + attr + "=\"" + value + "\": only #id of a gradient in this file");
            else
                refs.emplace_back(line, element, value.substr(1));
        }
    }
};

// Commas and blanks both separate the numbers, so "0,0,300,200" and "0 0 300 200" are the same.
// `out` is written only on success.
bool ParseViewBox(const std::string& v, Rect& out) {
    std::string s = v;
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    double x, y, w, h;
    // Comparing as !(w > 0) refuses NaN along with zero and negative sizes.
    if (!(in >> x >> y >> w >> h) || !(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
    out = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// The cast is needed because isalnum is undefined for negative values, which a plain char can have
// in UTF-8 text.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Drops ` opacity="0"` (with the spaces before it) from each element's opening tag that also has
// an id, whichever comes first, and lists those ids in order. One scan of each tag: a regular
// expression doing the same was a fifth of building a screen of characters.
std::string RevealHidden(const std::string& text, std::vector<std::string>& hidden) {
    // For <g id="a" opacity="0"> the result is <g id="a">, with "a" listed. At most one mark is
    // dropped from a tag, and a tag without an id keeps its own.
    static constexpr std::string_view kId = "id=\"", kOpacity = "opacity=\"0\"";
    std::string out;
    // End of the part of `text` already dealt with. Text is appended only when a mark is cut out,
    // so 0 at the end means that nothing was removed and the text is returned as it came.
    size_t copied = 0;
    for (size_t lt = text.find('<'); lt != std::string::npos; lt = text.find('<', lt + 1)) {
        size_t name = lt + 1;
        while (name < text.size() && std::isalpha(static_cast<unsigned char>(text[name]))) ++name;
        // Closing tags, comments and declarations have no letter right after the bracket and are
        // passed over here.
        if (name == lt + 1 || (name < text.size() && IsWordChar(text[name]))) continue;  // no element's tag
        // The view starts at the beginning of the text, not of the tag, so positions found in it
        // can be used in `text` without conversion. For a tag that never closes it runs to the
        // end.
        const std::string_view tag(text.data(), std::min(text.find('>', name), text.size()));  // the text's offsets
        // The tag's ids (`id=` starting a word, with a value) and hidden marks (after a space).
        struct Id {
            size_t at, value, close;
        };
        struct Mark {
            size_t from, to;
        };
        std::vector<Id> ids;
        std::vector<Mark> marks;
        for (size_t at = tag.find(kId, name); at != std::string_view::npos; at = tag.find(kId, at + 1)) {
            size_t close = text.find('"', at + kId.size());
            // The character before must not belong to a word, so the end of a name such as "grid"
            // is not taken for an id. An empty id is left out, since nothing could refer to it.
            if (!IsWordChar(text[at - 1]) && close != std::string::npos && close > at + kId.size())
                ids.push_back({at, at + kId.size(), close + 1});
        }
        for (size_t at = tag.find(kOpacity, name); at != std::string_view::npos; at = tag.find(kOpacity, at + 1)) {
            size_t from = at;
            while (from > name && std::isspace(static_cast<unsigned char>(text[from - 1]))) --from;
            // Without a blank before it the match is the tail of a longer name, such as
            // fill-opacity, and has to stay.
            if (from < at) marks.push_back({from, at + kOpacity.size()});
        }
        const Id* id = nullptr;
        const Mark* mark = nullptr;
        // Takes the first id that has a mark behind it, together with the nearest such mark. In
        // the example above the id closes at 9 and the mark starts at 9, blank included, so they
        // pair up.
        for (size_t i = 0; !id && i < ids.size(); ++i) {  // an id before its mark first
            auto m = std::find_if(marks.begin(), marks.end(), [&](const Mark& k) { return k.from >= ids[i].close; });
            if (m != marks.end()) id = &ids[i], mark = &*m;
        }
        // Reached without a pair only when no mark follows an id, as in <g opacity="0" id="a">.
        for (size_t k = 0; !id && k < marks.size(); ++k) {  // then a mark before its id
            auto i = std::find_if(ids.begin(), ids.end(), [&](const Id& d) { return d.at >= marks[k].to; });
            if (i != ids.end()) id = &*i, mark = &marks[k];
        }
        if (!id) continue;
        // `close` lies one past the quote, so the length leaves it out: 9 - 1 - 7 gives the one
        // letter of "a".
        hidden.push_back(text.substr(id->value, id->close - 1 - id->value));
        out.append(text, copied, mark->from - copied);
        copied = mark->to;
    }
    return copied ? out.append(text, copied) : text;
}

}  // namespace

void CheckSvgSubset(const std::string& text, const std::string& name, std::vector<std::string>& errors,
                    std::vector<std::string>* ids, Rect* viewBox) {
    Checker c{name, errors, {}, {}, {}};
    // The list may already hold errors of other pictures; this tells them from the ones added
    // here.
    size_t before = errors.size();
    const SvgLibrary& x = Lib();
    if (!x.error.empty()) {
        c.fail(0, x.error);
        return;
    }
    // No network, no entity substitution, no DTD loading: a picture is only its own text.
    xmlTextReaderPtr r = x.xmlReaderForMemory(text.data(), static_cast<int>(text.size()), name.c_str(), nullptr,
                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!r) {
        c.fail(0, "cannot be read as XML");
        return;
    }
    bool root = true, sawViewBox = false;
    int status;
    // The reader returns 1 for a node, 0 at the end and a negative number for malformed input,
    // which is told apart after the loop.
    while ((status = x.xmlTextReaderRead(r)) == 1) {
        int type = x.xmlTextReaderNodeType(r);
        // Taken once at the element and used for its attributes as well.
        int line = x.xmlTextReaderGetParserLineNumber(r);
        if (type == XML_READER_TYPE_DOCUMENT_TYPE || type == XML_READER_TYPE_ENTITY_REFERENCE) {
            c.fail(line, "document types and entities are not allowed");
            continue;
        }
        if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
            const char* t = reinterpret_cast<const char*>(x.xmlTextReaderConstValue(r));
            // Indentation between elements arrives as blank text and is let through.
            if (t && !Trim(t).empty()) c.fail(line, "text in a picture (labels are drawn by the engine)");
            continue;
        }
        if (type == XML_READER_TYPE_PROCESSING_INSTRUCTION) {
            c.fail(line, "processing instructions are not allowed");
            continue;
        }
        if (type != XML_READER_TYPE_ELEMENT) continue;
        std::string element = reinterpret_cast<const char*>(x.xmlTextReaderConstName(r));
        if (root && element != "svg") c.fail(line, "the root element is <" + element + ">, expected <svg>");
        if (!kElements.count(element)) {
            c.fail(line, "<" + element + "> is outside the picture subset");
            if (!x.xmlTextReaderIsEmptyElement(r)) x.xmlTextReaderNext(r);  // its content is reported once, here
            root = false;
            continue;
        }
        while (x.xmlTextReaderMoveToNextAttribute(r) == 1) {
            std::string attr = reinterpret_cast<const char*>(x.xmlTextReaderConstName(r));
            const char* raw = reinterpret_cast<const char*>(x.xmlTextReaderConstValue(r));
            // Copied at once, because the reader owns the string and may reuse it when it moves
            // on.
            std::string value = raw ? raw : "";
            c.attribute(line, element, attr, value);
            if (attr == "id") {
                // A rig's part and a gradient of one name would be one element to librsvg.
                if (std::find(c.ids.begin(), c.ids.end(), value) != c.ids.end())
                    c.fail(line, "id=\"" + value + "\" is taken by an earlier element");
                // A repeated id is listed again after its error. Gradients are noted separately,
                // as they alone may be the target of a reference.
                c.ids.push_back(value);
                if (IsGradient(element)) c.gradients.insert(value);
            }
            // Only the root's viewBox counts.
            if (root && attr == "viewBox") {
                Rect vb;
                sawViewBox = ParseViewBox(value, vb);
                if (sawViewBox && viewBox) *viewBox = vb;
                if (!sawViewBox) c.fail(line, "viewBox=\"" + value + "\": expected four numbers, width and height above 0");
            }
        }
        // Moves the reader from the last attribute back to its element before the walk goes on.
        x.xmlTextReaderMoveToElement(r);
        // Said only when the picture has no error so far, so a viewBox that is present but
        // malformed is not reported a second time as missing.
        if (root && element == "svg" && !sawViewBox && c.errors.size() == before) c.fail(line, "<svg> has no viewBox");
        root = false;
    }
    // The message is copied into a string here, before the reader is freed.
    if (status != 0) {
        const xmlError* e = x.xmlGetLastError();
        std::string msg = e && e->message ? Trim(e->message) : "malformed XML";
        c.fail(e ? e->line : 0, "not well-formed XML: " + msg);
    }
    x.xmlFreeTextReader(r);
    // Still set when no element was met at all.
    if (root) c.fail(0, "empty file");
    // By now the gradients of the whole file are known, so one defined below its first use is
    // found.
    for (auto& [line, element, id] : c.refs)
        if (!c.gradients.count(id)) c.fail(line, "<" + element + "> names \"#" + id + "\", which is no gradient of this file");
    if (ids) *ids = std::move(c.ids);
}

// A handle exists only if the library opened, so the table can be used here without a test.
SvgDocument::~SvgDocument() {
    if (handle_) Lib().g_object_unref(handle_);
}

namespace {
// The current ReleaseIdle period; documents note it when used.
std::atomic<uint64_t> gPeriod{1};

// `ok` tells a file that cannot be opened from one that is merely empty.
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    if (ok) ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// Gives the librsvg handle, building it if needed; the caller must hold mutex_. The document is in
// one of three states: text waiting to be parsed, a live handle, or failed. Failure is final, so a
// broken picture is logged once and later calls return null.
RsvgHandle* SvgDocument::handle() const {
    // Noted before the early return, so a document whose handle already exists also counts as used
    // in this period.
    lastUse_ = gPeriod.load(std::memory_order_relaxed);
    if (handle_ || failed_) return handle_;
    // Only documents from Load have a path, so one made by Parse alone is not sought on disk.
    if (text_.empty() && !path_.empty()) {  // let go by ReleaseIdle: read again, as Load did
        bool ok = false;
        text_ = ReadFile(path_, ok);
        if (!ok) {
            failed_ = true;
            Log::error(path_, ": no such picture");
            return nullptr;
        }
        if (reveal_) {
            // The ids were stored when the document was first parsed, so this list is dropped.
            std::vector<std::string> hidden;
            text_ = RevealHidden(text_, hidden);
        }
    }
    if (!Lib().error.empty()) {  // said when it was opened
        failed_ = true;
        return nullptr;
    }
    GError* err = nullptr;
    handle_ = Lib().rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text_.data()), text_.size(), &err);
    if (!handle_) {
        failed_ = true;
        Log::error(name_, ": ", err ? err->message : "cannot be parsed");
    }
    if (err) Lib().g_error_free(err);
    // The handle has what it needs, so the text is given up; clear alone would keep its memory. An
    // empty text_ is also what sends a later call to the file again after ReleaseIdle.
    text_.clear();
    text_.shrink_to_fit();
    return handle_;
}

// Returns null if the check added any error; those already in the list do not count. The check
// sees the original text, so its line numbers fit the file even when RevealHidden removes a line
// break.
std::shared_ptr<const SvgDocument> SvgDocument::Parse(const std::string& original, const std::string& name,
                                                      std::vector<std::string>& errors, bool reveal) {
    size_t before = errors.size();
    std::shared_ptr<SvgDocument> doc(new SvgDocument);
    doc->name_ = name;
    CheckSvgSubset(original, name, errors, &doc->ids_, &doc->viewBox_);
    if (errors.size() != before) return nullptr;
    std::string text = original;
    if (reveal) text = RevealHidden(text, doc->hiddenIds_);
    // librsvg parses the picture the first time it is drawn or measured: loading content
    // (before the first frame) only reads and checks the text.
    doc->text_ = std::move(text);
    return doc;
}

std::shared_ptr<const SvgDocument> SvgDocument::Load(const std::string& path, std::vector<std::string>& errors,
                                                     bool reveal) {
    bool ok = false;
    std::string text = ReadFile(path, ok);
    if (!ok) {
        errors.push_back(path + ": no such picture");
        return nullptr;
    }
    auto doc = Parse(text, path, errors, reveal);
    if (!doc) return nullptr;
    // The fields are set while this function is still the only owner of the document. The path
    // makes it eligible for ReleaseIdle, and `reveal` lets handle() treat the text the same way
    // when it reads the file again.
    auto own = std::const_pointer_cast<SvgDocument>(doc);
    own->path_ = path;
    own->reveal_ = reveal;
    return doc;
}

namespace {
// Held around any use of DocumentCache. A thread that also needs a document's mutex_ takes this
// one first, as ReleaseIdle does; the opposite order could deadlock.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
// A document read with its hidden parts shown is another document than the one read as it is.
std::string CacheKey(const std::string& path, bool reveal) { return (reveal ? "reveal:" : "") + path; }

// A plain and a revealed reading of "a.svg" have the keys "a.svg" and "reveal:a.svg" and so live
// side by side.
std::map<std::string, std::shared_ptr<const SvgDocument>>& DocumentCache() {
    static std::map<std::string, std::shared_ptr<const SvgDocument>> cache;
    return cache;
}
}  // namespace

// The lock stays held during the load, so two callers asking for one file get the same document. A
// failed load is not stored: the next call tries again and reports its errors to that caller.
std::shared_ptr<const SvgDocument> SvgDocument::Cached(const std::string& path, std::vector<std::string>& errors,
                                                       bool reveal) {
    std::lock_guard lock(CacheMutex());
    auto& cache = DocumentCache();
    std::string key = CacheKey(path, reveal);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto doc = Load(path, errors, reveal);
    if (doc) cache[key] = doc;
    return doc;
}

// Only the cache's share is given up; a document that a sprite still holds stays usable.
void SvgDocument::ClearCache() {
    std::lock_guard lock(CacheMutex());
    DocumentCache().clear();
}

// Drops the handles not used since the last call and returns how many. A document used in period 1
// survives the call that ends period 1 and, if left alone, loses its handle in the call that ends
// period 2. The document itself stays cached, with its ids and measured extents.
int SvgDocument::ReleaseIdle() {
    std::lock_guard lock(CacheMutex());
    const uint64_t period = gPeriod.load();
    int released = 0;
    for (auto& [_, doc] : DocumentCache()) {
        // Waits for a drawing or measurement under way, so a handle is not freed while in use.
        std::lock_guard docLock(doc->mutex_);
        // A document without a path could not be read again, so its handle is kept.
        if (!doc->handle_ || doc->lastUse_ >= period || doc->path_.empty()) continue;
        Lib().g_object_unref(doc->handle_);
        doc->handle_ = nullptr;
        ++released;
    }
    gPeriod.store(period + 1);
    return released;
}

// False before the first use, after a failure and after ReleaseIdle let the handle go.
bool SvgDocument::parsed() const {
    std::lock_guard lock(mutex_);
    return handle_ != nullptr;
}

// Answers from the list made by the check, without making librsvg parse the picture.
bool SvgDocument::hasId(const std::string& id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

void SvgDocument::OpenLibrary() { Lib(); }

// Loads and measures several rig pictures in parallel and returns when all are done. The list
// holds pointers into `rigs`, which is fine because the threads end before the call does. When two
// entries name one file the first is taken; parts named only by the other are measured when asked
// for.
void SvgDocument::PrefetchRigs(const std::vector<RigPicture>& rigs) {
    std::vector<const RigPicture*> todo;
    {
        std::lock_guard lock(CacheMutex());
        for (auto& r : rigs)
            if (!DocumentCache().count(CacheKey(r.path, true)) &&
                std::none_of(todo.begin(), todo.end(), [&](const RigPicture* t) { return t->path == r.path; }))
                todo.push_back(&r);
    }
    if (todo.empty()) return;
    Lib();  // opened once, before the threads (unless OpenLibrary did)
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each thread takes the next free index, so one busy with a large picture does not hold up
        // the rest.
        for (size_t i; (i = next++) < todo.size();) {
            std::vector<std::string> errors;  // Cached reads it again and reports them
            auto doc = Load(todo[i]->path, errors, true);
            if (!doc) continue;
            // Called for its effect: it parses the picture and stores the extents. This slow work
            // is done before the cache lock is taken, so the threads do not wait for each other.
            for (auto& part : todo[i]->parts) doc->partExtent(part);
            std::lock_guard lock(CacheMutex());
            // emplace keeps an entry that another caller stored meanwhile, so a document already
            // handed out remains the cached one.
            DocumentCache().emplace(CacheKey(todo[i]->path, true), std::move(doc));
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. Three pictures on sixteen
    // cores use 3 threads, twelve use 8.
    const size_t threads = std::min<size_t>(todo.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share itself.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The threads use locals of this function by reference, so it must not return before they
    // finish.
    for (auto& t : pool) t.join();
}

// Gives the ink rectangle of one part in viewBox units, measured once and then remembered. An
// unknown id or a failed measurement gives an empty rectangle.
Rect SvgDocument::partExtent(const std::string& id) const {
    if (!hasId(id)) return {};
    std::lock_guard lock(mutex_);
    if (auto known = extents_.find(id); known != extents_.end()) return known->second;
    // The entry is made before measuring, so a failure leaves an empty one behind and is not tried
    // again.
    Rect& extent = extents_[id];
    if (!handle()) return {};
    // A viewport equal to the viewBox gives a scale of 1, so the result needs no conversion.
    RsvgRectangle vp{viewBox_.x, viewBox_.y, viewBox_.w, viewBox_.h}, ink, logical;
    GError* err = nullptr;
    std::string ref = "#" + id;
    if (!Lib().rsvg_handle_get_geometry_for_layer(handle(), ref.c_str(), &vp, &ink, &logical, &err)) {
        if (err) Lib().g_error_free(err);
        return {};
    }
    extent = {static_cast<float>(ink.x), static_cast<float>(ink.y), static_cast<float>(ink.width),
              static_cast<float>(ink.height)};
    return extent;
}

// Draws the picture, or one part of it, so that `box` fills w by h from the context's origin. The
// axes are scaled separately: a target of another shape stretches the picture, and keeping its
// proportions is up to the caller.
void SvgDocument::Render(cairo_t* cr, Rect box, double w, double h, const std::string& id) const {
    if (box.w <= 0 || box.h <= 0 || w <= 0 || h <= 0) return;
    std::lock_guard lock(mutex_);
    if (!handle()) return;
    cairo_save(cr);
    // With a box of {50, 20, 100, 40} and a target of 200 by 80 the scale is 2. A viewBox of 300
    // by 200 from the origin is then placed at (-50, -20), which brings the box's corner to 0, 0.
    cairo_scale(cr, w / box.w, h / box.h);
    // In viewBox units now: the viewport puts the viewBox so that `box` starts at the origin.
    RsvgRectangle vp{viewBox_.x - box.x, viewBox_.y - box.y, viewBox_.w, viewBox_.h};
    GError* err = nullptr;
    std::string ref = id.empty() ? std::string() : "#" + id;
    bool ok = id.empty() ? Lib().rsvg_handle_render_document(handle_, cr, &vp, &err)
                         : Lib().rsvg_handle_render_layer(handle_, cr, ref.c_str(), &vp, &err);
    // A drawing error is dropped without a message. The restore below runs either way, so the
    // caller gets its context back with the transform it had.
    if (!ok && err) Lib().g_error_free(err);
    cairo_restore(cr);
}

}  // namespace tt
