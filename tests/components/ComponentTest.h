// Fixture of the component tests: a clean director running an empty scene, the hand-written files of
// tests/data/components searched behind a private folder for pictures the test writes, logs collected.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "support/AssetFolderTest.h"

class ComponentTest : public AssetFolderTest {
protected:
    static constexpr float kFrame = 1.0f / 60;

    ComponentTest() { alsoSearch(std::string(VELMORA_TEST_DATA) + "/components"); }

    void SetUp() override {
        AssetFolderTest::SetUp();
        ve::Random::seed(7);
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
    }

    ve::Scene* scene = nullptr;
    std::vector<std::string>& logs = _logs;
};
