#pragma once
// A throw-away content folder with its own catalogue, a running engine with a ResManager,
// and the game's log switched on and captured: what table and settings loading needs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "assets/ResManager.h"
#include "config/DataManager.h"
#include "core/LogUtil.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace nktest {

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Nine small, valid tables; tests replace the ones they are about.
    static std::map<std::string, std::string> ValidTables();

    void AddAsset(const std::string& key, const std::string& type, const std::string& text);
    void AddTables(const std::map<std::string, std::string>& tables);
    // Writes the catalogue and starts the engine and the resource manager.
    void Start();
    void Frames(int count);
    // Load(false) and frames until every table is in (at most `limit` frames).
    void LoadAll(int limit = 10);
    // Error and warning lines captured so far.
    int Problems() const;

    std::filesystem::path folder_;
    std::string catalog_;
    std::unique_ptr<nk::LogCapture> log_;
    std::unique_ptr<nk::Engine> engine_;
};

}  // namespace nktest
