#pragma once
// Tools for the people who draw: one picture rasterized exactly as the game draws it, and a
// contact sheet of every picture at thumbnail size.
#include <string>
#include <utility>
#include <vector>

namespace tt {

struct Image;

// `tapatune --render-svg IN.svg OUT.png [WxH]`: the picture at its viewBox size or at WxH
// (fitted and centred, as a sprite of that size shows it). 0 on success, 1 with the problems
// printed otherwise.
int RunRenderSvg(const std::string& in, const std::string& out, int w, int h);

// `tapatune --contact-sheet OUT.png [DIR ...]`: every .svg under the folders (default: the
// content folder's art/ and activities/*/art/) at 96 px in a grid, each with its file name
// under it; a picture that fails to load is a red cell and its problems are printed (exit 1).
int RunContactSheet(const std::string& out, std::vector<std::string> dirs, const std::string& contentDir);

// Every .svg under the folders (default as above), sorted, as (name relative to the folder's
// parent, path).
std::vector<std::pair<std::string, std::string>> ArtFiles(const std::string& contentDir,
                                                          std::vector<std::string> dirs = {});
// The content validator's check of every picture file; problems appended to `errors` (each once).
void ValidateArt(const std::string& contentDir, std::vector<std::string>& errors);

// The sheet itself, for tests: `files` in the given order, `columns` wide.
Image ContactSheet(const std::vector<std::string>& files, const std::vector<std::string>& names, int cell,
                   int columns, std::vector<std::string>& errors);

}  // namespace tt
