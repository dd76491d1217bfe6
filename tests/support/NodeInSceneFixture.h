// A running scene with one node in it, stepped in exact 1/60 s frames.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

  // `count` nodes added to the scene, each started by start(node, i), then
  // all but every third removed with clean-up (their places here null): the
  // holes a screen torn down in part leaves in the tables of its services.
  std::vector<engine::Node*> thinnedCrowd(int count, const std::function<void(engine::Node*, int)>& start) {
    std::vector<engine::Node*> crowd;
    for (int i = 0; i < count; ++i) {
      engine::Node* n = engine::Node::create();
      scene_->addChild(n);
      start(n, i);
      crowd.push_back(n);
    }
    for (int i = 0; i < count; ++i) {
      if (i % 3 == 0) continue;
      crowd[i]->removeFromParent();
      crowd[i] = nullptr;
    }
    return crowd;
  }
  // Who is left of a thinned crowd: 0, 3, 6, ... below count.
  static std::vector<int> everyThird(int count) {
    std::vector<int> left;
    for (int i = 0; i < count; i += 3) left.push_back(i);
    return left;
  }

  engine::Scene* scene_ = nullptr;
  engine::Node* node_ = nullptr;
};
