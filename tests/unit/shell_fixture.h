/*
 * Gives each test a stepped world and puts back the static state that the shell components share,
 * since many tests can run in one process. SetUp points the audio, log and scene-source hooks at
 * members of the fixture; a test then adds scenes to the content, loads one and advances time with
 * Frames or Seconds. TearDown detaches the log and audio hooks before those members are destroyed.
 * The remaining helpers read back what was recorded: analytics events, started clips and log
 * lines. A derived fixture has to run this SetUp before it writes any of the static fields, or its
 * values are wiped.
 */
#pragma once
// A fresh process for the shell's tests: world and in-memory content, an empty settings store,
// recorded sound, analytics and platform calls, and the process-wide fields at their start values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analytics/InitializeAnalytics_CB.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "shell/LoadingHandler.h"
#include "shell/Loadscene.h"
#include "shell/MultiRez.h"
#include "shell/ResCheck.h"
#include "shell/SwipeBgIn.h"
#include "shell/mainmenuclick.h"
#include "shell/soundref.h"
#include "shell/splash.h"

namespace tt::shelltest {

struct ShellTest : ::testing::Test {
    Content content;
    World world;
    RecordingAudioBackend audio;
    std::vector<std::string> logged;

    void SetUp() override {
        Time::Reset();
        Random::Seed(7);
        Synth::SetRenderingEnabled(false);
        Audio::SetBackend(&audio);
        SettingsStore::Close();  // in-memory store
        SettingsStore::DeleteAll();
        Analytics::ClearMemory();
        Platform::ClearCalls();
        Screen::width = 1920;
        Screen::height = 1080;
        LoadingHandler::_LoadsceneName.reset();
        LoadingHandler::backPressed = false;
        Loadscene::levelloaded = 0;
        soundref::instance.reset();
        ResCheck::instance.reset();
        MultiRez::Res_Value = 0;
        mainmenuclick::checkGo = false;
        SwipeBgIn::isplayedAnim = false;
        splash::istab = false;
        InitializeAnalytics_CB::_Instance.reset();
        // The sink captures this, so it must not outlive the fixture. TearDown removes it before
        // clearing the world, so lines logged during that clearing do not reach the vector.
        Log::setSink([this](LogLevel, std::string_view line) { logged.emplace_back(line); });
        world.SetSceneSource(&content);
    }
    void TearDown() override {
        Log::setSink(nullptr);
        world.Clear();
        Audio::SetBackend(nullptr);
        Audio::mixer().StopAll();
        Screen::width = 1920;
        Screen::height = 1080;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
    }
    // Rounds to whole frames of 1/60 s: 2.1 s is 126 frames, while 0.52 s is 31.2 and becomes 31.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }

    GameObject* Find(const std::string& path) { return world.Find(path); }
    std::string SceneName() { return world.activeScene().name; }

    void LoadBank(const char* key, const std::string& json) {
        std::vector<std::string> errors;
        const BankLoader* loader = AssetBanks::Find(key);
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the null loader
        // from being dereferenced below.
        ASSERT_NE(loader, nullptr) << key;
        (*loader)(ParseJson(json), "test", errors);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }

    bool EventLogged(const std::string& name) const {
        for (auto& e : Analytics::Events())
            if (e.name == name) return true;
        return false;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (auto& e : Analytics::Events()) out.push_back(e.name);
        return out;
    }
    // Clip names started since the last ClearEvents, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& e : audio.Events()) out.push_back(e.clip);
        return out;
    }
    bool LogHas(const std::string& text) const {
        for (auto& l : logged)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace tt::shelltest
