#pragma once
// A running engine with fixture content, a temporary data folder and a fresh ResManager.

#include <gtest/gtest.h>

#include <string>

#include "assets/ResManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ContentFixture.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"

namespace Core::test {

class ResManagerFixture : public ::testing::Test {
protected:
    ResManagerFixture() : previousData_(nk::Files::DataFolder()) {
        nk::AssetSystem::SetContentDir(content.dir());
        nk::Files::SetDataFolder(data.path());
        ResManager::ResetForTests();
    }
    ~ResManagerFixture() override {
        nk::AssetSystem::SetContentDir("");
        nk::Files::SetDataFolder(previousData_);
        ResManager::ResetForTests();
    }

    // A manager whose `label` is set before it is created, as scene data would set it.
    ResManager& MakeManager(ResourceLabel label = ResourceLabel::None) {
        nk::GameObject* o = engine.scene().CreateObject("ResManager");
        o->SetActive(false);
        ResManager* m = o->AddComponent<ResManager>();
        m->label = label;
        o->SetActive(true);
        return *m;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
    }

    nk::test::ContentFixture content;
    nk::test::TempFolder data;
    nk::Engine engine;

private:
    std::string previousData_;
};

}  // namespace Core::test
