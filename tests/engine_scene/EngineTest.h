// Fixture of the scene tests: a clean director, a private asset folder for pictures and sheets written by
// the test, logs collected.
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
#include "engine/core/ReleasePool.h"
#include "support/AssetFolderTest.h"

class EngineTest : public AssetFolderTest {
protected:
    // One frame of dt seconds, which also drains the release pool.
    static void step(float dt = 1.0f / 60) { ve::Director::getInstance()->stepFrame(dt); }
};
