#pragma once
// The activities as the menus and the mini-games hub read them: one folder per activity under
// content/activities with a manifest (see docs/ARCHITECTURE.md, "Adding an activity").
//
//   id          folder name, also the object name of its tile or button
//   title       the name a child sees on its tile or button; titleSize: its font size on the tile
//   colour      tile colour ("#RRGGBB"), icon: sprite of the tile's picture; the tile draws the
//               skeleton of the same name (a rig that breathes and blinks, or the sprite breathing)
//   scene | template   what it opens: a scene name, or a template path ("Mini_Games/DogBath")
//   analytics   the name its events carry
//   rotation    place in the mini-games rotation (0 to 11), for the twelve mini-games
//   category    the category it belongs to ("Games", "Piano", ...)
//   buttons     its sub-selection buttons: [{"panel", "slot", "label", "picture", "arg"}]; a
//               button draws the skeleton named as its picture
//   planned     true while its scene or template is still to be built (its buttons stay; a tap
//               logs the missing scene and the screen stays)
#include <optional>
#include <string>
#include <vector>

namespace tt {

class Content;

namespace Activities {

struct MiniGame {
    std::string id;
    std::string templatePath;
    std::string analytics;
};

// The mini-games rotation of the loaded content, in rotation order.
std::vector<MiniGame> Rotation();
// The game at a rotation index; nullopt when there is none.
std::optional<MiniGame> RotationAt(int index);

// Manifest fields, scene and template presence, rotation and buttons; errors name the manifest
// file and the field.
void Validate(const Content& content, std::vector<std::string>& errors);

}  // namespace Activities
}  // namespace tt
