/*
 * Passes once a World can be built and destroyed without crashing.
 */
#include <gtest/gtest.h>
#include "engine/core/World.h"
TEST(Core, Builds) { tt::World w; SUCCEED(); }
