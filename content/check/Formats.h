// Small readers for the file formats of the content pack, just deep enough to
// validate a file without the engine's loaders: PNG size, MP3 signature,
// AngelCode text fonts and XML particle definitions.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace content {

// Reads the whole file. Returns false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string* out);

// Width and height from a PNG's header. Returns false for anything that is
// not a PNG (wrong signature, no IHDR, zero size).
bool readPngSize(const std::string& bytes, int* width, int* height);

// True when the bytes start like an MP3 stream: an ID3v2 tag or an MPEG
// audio frame header.
bool looksLikeMp3(const std::string& bytes);

struct FontGlyph {
  int id = 0, x = 0, y = 0, width = 0, height = 0, page = 0;
};
struct FontFile {
  int lineHeight = 0, scaleW = 0, scaleH = 0;
  std::map<int, std::string> pages;  // page id -> file name (relative to the .fnt)
  std::vector<FontGlyph> glyphs;
};
// Parses an AngelCode text font. Returns false with a reason for a file
// without "common", without pages, or with malformed lines.
bool parseFontFile(const std::string& text, FontFile* out, std::string* reason);

// A flat particle definition: key -> value as text, with its XML type
// ("real", "integer", "string", "true", "false").
struct PlistValue {
  std::string type, text;
};
// Parses <plist><dict><key/>value...</dict></plist>. Returns false with a
// reason for malformed XML or an unexpected structure.
bool parsePlistDict(const std::string& text, std::map<std::string, PlistValue>* out, std::string* reason);

}  // namespace content
