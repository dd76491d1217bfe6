// SceneDesc -> node tree, and the file-level conveniences.
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/SceneFile.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Timeline.h"
#include "scene/ScenePictures.h"

namespace engine {
namespace {

// Can return null when a create() call does, and buildNode() handles that. The return after the
// switch covers a type value that matches no case, which becomes a plain node.
Node* makeNode(const SceneNodeDesc& d) {
  switch (d.type) {
    case SceneNodeType::Node: return Node::create();
    case SceneNodeType::Sprite: return d.picture.empty() ? Sprite::create() : Sprite::create(d.picture);
    case SceneNodeType::Label: return Label::create(d.font, d.text);
    case SceneNodeType::Progress: {
      ProgressBar* bar = ProgressBar::create(d.picture);
      if (bar) bar->setPercent(d.percent);
      return bar;
    }
    case SceneNodeType::Particle: {
      if (!d.particle.empty()) return ParticleSystem::create(d.particle);
      // No definition named: an emitter that never emits.
      ParticleDef none;
      none.maxParticles = 0;
      return ParticleSystem::create(none);
    }
  }
  return Node::create();
}

// Builds depth first: a node gets its own properties before its children are built and attached. A
// node that cannot be created takes its whole subtree with it, since its children are never
// reached, but its siblings are still built.
Node* buildNode(const SceneNodeDesc& d) {
  Node* n = makeNode(d);
  if (!n) return nullptr;
  n->setName(d.name);
  n->setTag(d.tag);
  n->setLocalZOrder(d.z);
  n->setAnchor(d.anchor);
  // A label's size is its text's; everything else takes the file's size.
  if (d.hasSize && d.type != SceneNodeType::Label) n->setContentSize(d.size);
  n->setPosition(d.position);
  n->setScale(d.scaleX, d.scaleY);
  n->setRotation(d.rotation);
  n->setVisible(d.visible);
  n->setOpacity(d.opacity);
  n->setColor(d.color);
  n->setCascadeOpacity(d.cascadeOpacity);
  n->setCascadeColor(d.cascadeColor);
  for (const auto& c : d.children) {
    Node* child = buildNode(c);
    if (child) n->addChild(child, c.z);
  }
  return n;
}

}  // namespace

// Comparing file names first means that asking for the picture already shown does no work. A null
// node fails both casts, so nothing happens.
void setScenePicture(Node* node, const std::string& picture) {
  if (auto* sprite = dynamic_cast<Sprite*>(node)) {
    if (sprite->pictureFile() != picture) sprite->setPicture(picture, true);
  } else if (auto* bar = dynamic_cast<ProgressBar*>(node)) {
    if (bar->pictureFile() != picture) bar->setPicture(picture, true);
  }
}

namespace {
void collectPictures(const SceneNodeDesc& d, std::vector<std::string>* out) {
  if (!d.picture.empty()) out->push_back(d.picture);
  for (const auto& c : d.children) collectPictures(c, out);
}
}  // namespace

std::vector<std::string> SceneFile::pictures(const SceneDesc& desc) {
  std::vector<std::string> names;
  collectPictures(desc.root, &names);
  return names;
}

Node* SceneFile::build(const SceneDesc& desc) {
  // The scene's pictures decoded together, several at a time, before its
  // nodes ask for them one by one (at once, when they were decoded ahead).
  TextureCache::instance().preload(pictures(desc));
  return buildNode(desc.root);
}

// Null means the file could not be read or parsed, or the root node could not be created.
Node* SceneFile::load(const std::string& path) {
  SceneDesc desc;
  if (!read(path, &desc)) return nullptr;
  return build(desc);
}

// The node tree is parsed too, because track paths are checked against it, and is then dropped. A
// file without a timeline is no error: desc.timeline keeps its default contents.
Timeline* SceneFile::loadTimeline(const std::string& path, bool loop) {
  SceneDesc desc;
  if (!read(path, &desc)) return nullptr;
  return Timeline::create(desc.timeline, loop);
}

}  // namespace engine
