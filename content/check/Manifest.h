// The content manifest: the list of every file the game opens, read from the
// JSON files of a manifest folder (one file per screen plus pack.json).
//
// Shared by the content check (which validates a pack against it) and the
// generator (which builds the placeholder pack from it). Loading expands
// numbered families, validates every entry once and turns each scene entry
// into the exact scene document the generator writes.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

using Json = nlohmann::ordered_json;

enum class FileKind { Picture, Sound, Scene, Font, Particle };

// "picture", "sound", ... for messages.
const char* kindName(FileKind kind);

// A node of a scene file that the game's code finds by its path of names.
struct NodeEntry {
  std::string path;  // "a/b": child b of the root's child a
  std::string type;  // node, sprite, label, progress, particle
  bool checkTag = false;
  int tag = -1;
  // The node shows its picture at one point per pixel: scale 1 along the
  // whole chain from the root, and a content size equal to the picture's.
  bool onePointPerPixel = false;
};

struct FileEntry {
  std::string path;  // relative to the pack root, with '/' separators
  FileKind kind = FileKind::Picture;
  std::string screen;  // the manifest group (file stem) it came from
  std::string origin;  // "startup.json: entries/3", for messages
  // True for files the manifest lists itself. Pictures drawn only because a
  // scene node, a particle or a font uses them are not required by name: the
  // check follows the references of the files it finds instead.
  bool required = true;
  int number = 0;  // place in a numbered family, 0 for single files
  std::string about;

  // Pictures: the exact size the code relies on (0 = free) and/or a picture
  // that this one must match in size (a paint picture and its canvas).
  int width = 0, height = 0;
  std::string sameSizeAs;
  Json look;  // pictures and sounds: how the placeholder looks / sounds

  // Scenes: the document to write and the nodes the code relies on.
  Json scene;
  std::vector<NodeEntry> nodes;

  // Fonts: glyphs that must exist; generation settings are in `look`.
  std::string glyphs;

  // Particles: key overrides of the definition and the texture picture.
  Json particle;
  std::string texture;      // pack path of the texture picture
  std::string textureName;  // as written in the definition (relative to it)
};

// A tray tool that a scene file locks on purpose: its node name and tag make
// one of the locked pairs.
struct LockedTool {
  std::string scene;  // the tray's scene file
  std::string name;   // the tool's node name on a page (tool/toolN/name or tool3/name)
  int tag = 0;
  std::string origin;  // for messages
};

struct Manifest {
  int designWidth = 680, designHeight = 1024;
  std::vector<std::string> searchPaths;  // in lookup order, before the root
  std::vector<FileEntry> files;          // manifest order, then inline files
  // Scene files that together make one screen, bottom to top, by screen:
  // the contact sheet composes them into a preview of the whole screen.
  std::vector<std::pair<std::string, std::vector<std::string>>> previews;
  std::vector<std::string> errors;  // one line per problem found
  // The game's locked pairs (list or tool name, icon number or tag), and
  // the tools that the scene files must lock by their tags.
  std::vector<std::pair<std::string, int>> lockPairs;
  std::vector<LockedTool> lockedTools;

  // The entry for a pack path, or null.
  const FileEntry* find(const std::string& path) const;
  bool isLockPair(const std::string& name, int number) const;
};

// Reads every *.json file of `dir` (sorted by name). Each problem is logged
// once with the tag "CONTENT" and kept in `errors`. Returns false when the
// manifest has errors (the entries that were valid are still filled in).
bool loadManifest(const std::string& dir, Manifest* out);

// The kind of a pack path by its extension; false for an unknown extension.
bool kindOfPath(const std::string& path, FileKind* kind);

// FNV-1a of a string: the generator's seed for per-file variation.
unsigned hashName(const std::string& s);

}  // namespace content
