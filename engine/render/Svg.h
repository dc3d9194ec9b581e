#pragma once
// SVG pictures: parsed once by librsvg and drawn with cairo into the sprite rasters (Raster.h).
//
// Pictures are hand-drawn plain SVG 1.1 in a small subset, checked when the file is loaded:
//   elements   svg g defs path rect circle ellipse polygon line linearGradient radialGradient stop
//   attributes geometry (d x y width height cx cy r rx ry x1 y1 x2 y2 points fx fy), id, viewBox,
//              transform, fill, stroke, stroke-width, opacity, fill-opacity, stroke-opacity,
//              fill-rule, stroke-linecap / stroke-linejoin (only "round"), gradient attributes
//              (offset stop-color stop-opacity gradientUnits gradientTransform spreadMethod and
//              href="#other-gradient"), preserveAspectRatio, version, xmlns; a `style` attribute
//              may set the same properties.
//   a viewBox on the root; no text, filters, images, scripts or references outside the file
//   (a url(#id) or href names a gradient of the same file).
// Anything else is an error naming the file, the line and the element or attribute.
//
// A picture's coordinates are its viewBox units, y down. A "part" is the group (or shape) with
// that id, drawn where it sits in the whole picture; its extent is the bounding box of its ink.
#include <cstdint>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.h"

typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo cairo_t;

namespace tt {

class SvgDocument {
public:
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // Checks the file against the subset and parses it; nullptr with every problem in `errors`.
    static std::shared_ptr<const SvgDocument> Load(const std::string& path, std::vector<std::string>& errors,
                                                   bool reveal = false);
    // The same from memory; `name` stands for the file in messages.
    static std::shared_ptr<const SvgDocument> Parse(const std::string& text, const std::string& name,
                                                    std::vector<std::string>& errors, bool reveal = false);
    // Loads each file once; later calls return the same document until ClearCache().
    // With `reveal`, elements with an id and opacity="0" (parts an editor shows hidden, such as
    // closed eyelids) are drawn at full opacity and listed in hiddenIds(): a rig shows them.
    static std::shared_ptr<const SvgDocument> Cached(const std::string& path, std::vector<std::string>& errors,
                                                     bool reveal = false);
    static void ClearCache();
    // Lets go of the parsed form (librsvg's tree, most of a document's memory) of every cached
    // document not drawn or measured since the last call, and starts the next period: the
    // window calls it as each scene's first frame is shown, so a document stays parsed while
    // the shown scene or the one before it draws from it. A document let go keeps its ids,
    // extents and viewBox, and is read from its file and parsed again when next drawn.
    // Returns how many were let go.
    static int ReleaseIdle();
    // Parsed now (tests).
    bool parsed() const;
    // A rig's picture file and the ids of its parts.
    struct RigPicture {
        std::string path;
        std::vector<std::string> parts;
    };
    // Reads rig pictures into the cache (as Cached with `reveal` does) several at once, their
    // parts measured (partExtent), ahead of the scene that builds them: its build then finds
    // them read. A file that does not load is left for Cached to report.
    static void PrefetchRigs(const std::vector<RigPicture>& rigs);
    // Opens librsvg (with the libxml2, GLib and the rest it brings: about 10 ms) now, e.g. on a
    // thread of its own beside other start-up work; the first picture read waits for it.
    static void OpenLibrary();

    const std::string& name() const { return name_; }
    Rect viewBox() const { return viewBox_; }
    // Element ids in document order (the order they are painted).
    const std::vector<std::string>& ids() const { return ids_; }
    bool hasId(const std::string& id) const;
    const std::vector<std::string>& hiddenIds() const { return hiddenIds_; }
    // Ink extent of the element with `id` in viewBox units; empty when it draws nothing.
    // Worked out once an element.
    Rect partExtent(const std::string& id) const;

    // Draws the picture (or only the part `id`) so that the viewBox rectangle `box` lands on
    // (0, 0, w, h) of the context's current user space. Pass viewBox() for the whole picture or
    // partExtent(id) for a part.
    void Render(cairo_t* cr, Rect box, double w, double h, const std::string& id = "") const;

private:
    SvgDocument() = default;
    std::string name_;
    RsvgHandle* handle() const;  // parsed on first use (read again once let go); callers hold mutex_
    mutable std::string text_;   // until parsed
    std::string path_;           // the file, for documents that can be read again (Load)
    bool reveal_ = false;
    mutable uint64_t lastUse_ = 0;  // the ReleaseIdle period it was last drawn or measured in
    mutable RsvgHandle* handle_ = nullptr;
    mutable bool failed_ = false;
    Rect viewBox_;
    std::vector<std::string> ids_;
    std::vector<std::string> hiddenIds_;
    mutable std::map<std::string, Rect, std::less<>> extents_;
    mutable std::mutex mutex_;  // librsvg handles are not safe to render from two threads at once
};

// Only the subset check, for the content validator and tests: problems appended to `errors`.
void CheckSvgSubset(const std::string& text, const std::string& name, std::vector<std::string>& errors,
                    std::vector<std::string>* ids = nullptr, Rect* viewBox = nullptr);

}  // namespace tt
