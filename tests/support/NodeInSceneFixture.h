// A running scene with one node in it, stepped in exact 1/60 s frames.
#pragma once
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Node.h"

class NodeInSceneFixture : public ::testing::Test {
protected:
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override {
    engine::Director::instance().reset();
    scene_ = engine::Scene::create();
    engine::Director::instance().runScene(scene_);
    node_ = engine::Node::create();
    scene_->addChild(node_);
  }
  void TearDown() override { engine::Director::instance().reset(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().frame(kDt);
  }

  engine::Scene* scene_ = nullptr;
  engine::Node* node_ = nullptr;
};
