// Readers for the file formats of the content pack: PNG size and MP3
// signature from the first bytes, a full decode of pictures and sounds with
// the libraries the game decodes with (SDL2_image; libmpg123, which
// SDL2_mixer plays MP3 with), AngelCode text fonts and XML particle
// definitions.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace content {

// Reads the whole file. Returns false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string* out);

// Width and height from a PNG's header. Returns false for anything that is
// not a PNG (wrong signature, no IHDR, zero size, a side beyond an int).
bool readPngSize(const std::string& bytes, int* width, int* height);

// Decodes a whole PNG as the game does. False with *why (the decoder's
// message) when the body is damaged or cut short. Check the size from
// readPngSize() against the game's limits first: this allocates it.
bool decodePng(const std::string& bytes, std::string* why);

// True when the bytes start like an MP3 stream: an ID3v2 tag or an MPEG
// audio frame header.
bool looksLikeMp3(const std::string& bytes);

// Decodes the first MPEG audio frame. False with *why when there is none
// (a tag with nothing after it, a cut or damaged stream).
bool decodeMp3Frame(const std::string& bytes, std::string* why);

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
