// The catalogue of scene names and process-wide fields against content and registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Catalogue.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"

using namespace tt;

TEST(Catalogue, ValidationNamesMissingScenesAndBuiltPlannedOnes) {
    Content content;
    World world;
    for (const CatalogueScene& s : CatalogueScenes())
        if (!s.planned && std::string(s.name) != Scenes::MiniGames) content.AddSceneText(s.name, R"({"objects": []})");
    content.AddSceneText(Scenes::Lullabies, R"({"objects": []})");
    std::vector<std::string> errors;
    ValidateCatalogue(content, errors);
    // Every catalogued field is registered, so only the two scene faults show.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "app/Catalogue.cpp: the code needs scene \"MiniGames\", which is not in the build list",
                          "app/Catalogue.cpp: scene \"Lullabies\" is in the build list but still marked planned"}));
}
