// Fixture of the action tests: a clean director with a running scene, and frame steps of 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

class ActionFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        ve::Director::getInstance()->reset();
        scene = ve::Scene::create();
        ve::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { ve::Director::getInstance()->reset(); }

    // A plain node on stage at the origin.
    ve::Node* onStage(const std::string& name = "n") {
        ve::Node* node = ve::Node::create();
        node->setName(name);
        scene->addChild(node);
        return node;
    }

    static void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) ve::Director::getInstance()->stepFrame(dt);
    }

    ve::Scene* scene = nullptr;
};
