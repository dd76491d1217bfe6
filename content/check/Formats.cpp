#include "Formats.h"

#include <SDL.h>
#include <SDL_image.h>
#include <mpg123.h>
#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace content {

bool readWholeFile(const std::string& path, std::string* out) {
  // Binary mode keeps line-end translation from altering picture and sound bytes on platforms that
  // do it.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // An empty file inserts nothing and sets the fail bit on s, but s.str() is still empty, so the
  // result is true with empty contents.
  s << in.rdbuf();
  *out = s.str();
  return true;
}

namespace {
unsigned bigEndian32(const std::string& b, size_t at) {
  return (unsigned(uint8_t(b[at])) << 24) | (unsigned(uint8_t(b[at + 1])) << 16) | (unsigned(uint8_t(b[at + 2])) << 8) |
         unsigned(uint8_t(b[at + 3]));
}
}  // namespace

bool readPngSize(const std::string& b, int* width, int* height) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // The 24 bytes are the signature (8), chunk length (4), "IHDR" (4), width (4) and height (4).
  // The size test must come first, since the reads below reach byte 23.
  if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
  unsigned w = bigEndian32(b, 16), h = bigEndian32(b, 20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
  *width = int(w);
  *height = int(h);
  return true;
}

bool decodePng(const std::string& bytes, std::string* why) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands rw to SDL_image, which closes it on failure too, so it must not be closed here. rw
  // only points into bytes, which outlives the call.
  SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!s) {
    const char* e = IMG_GetError();
    *why = e && *e ? e : "cannot decode";
    return false;
  }
  SDL_FreeSurface(s);
  return true;
}

bool decodeMp3Frame(const std::string& bytes, std::string* why) {
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) {
    *why = std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(err);
    return false;
  }
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  bool ok = false;
  if (mpg123_open_feed(mh) == MPG123_OK &&
      mpg123_feed(mh, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == MPG123_OK) {
    // The first call normally reports MPG123_NEW_FORMAT without audio, so the loop asks again. All
    // input was fed at once, so MPG123_NEED_MORE here means the data ended before a whole frame.
    for (;;) {
      off_t frame = 0;
      unsigned char* audio = nullptr;
      size_t size = 0;
      const int r = mpg123_decode_frame(mh, &frame, &audio, &size);
      if (r == MPG123_NEW_FORMAT) continue;
      ok = r == MPG123_OK && size > 0;
      if (!ok) {
        *why = r == MPG123_NEED_MORE || r == MPG123_DONE ? "no complete MPEG audio frame"
                                                         : std::string("cannot decode: ") + mpg123_strerror(mh);
      }
      break;
    }
  } else {
    *why = std::string("cannot decode: ") + mpg123_strerror(mh);
  }
  mpg123_delete(mh);
  return ok;
}

bool looksLikeMp3(const std::string& b) {
  if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0) return true;
  if (b.size() < 4) return false;
  uint8_t b0 = uint8_t(b[0]), b1 = uint8_t(b[1]), b2 = uint8_t(b[2]);
  // A header starts with 11 set bits. For FF FB 90, b1 & 0xE0 is 0xE0, the layer bits are 1 (Layer
  // III), the bitrate index is 9 and the sample rate index 0, so it passes; 15 and 3 are the
  // invalid indexes.
  bool sync = b0 == 0xFF && (b1 & 0xE0) == 0xE0;
  bool layer3 = ((b1 >> 1) & 3) == 1;
  bool validRate = (b2 >> 4) != 0xF && ((b2 >> 2) & 3) != 3;
  return sync && layer3 && validRate;
}

namespace {
// Splits `char id=48 x=0 file="a b.png"` into its word and key/value pairs.
bool splitFontLine(const std::string& line, std::string* word, std::map<std::string, std::string>* kv) {
  size_t i = 0, n = line.size();
  while (i < n && line[i] == ' ') ++i;
  size_t start = i;
  while (i < n && line[i] != ' ') ++i;
  *word = line.substr(start, i - start);
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\r' || line[i] == '\t')) ++i;
    if (i >= n) break;
    size_t k = i;
    while (i < n && line[i] != '=' && line[i] != ' ') ++i;
    // A bare word without "=" makes the whole line malformed.
    if (i >= n || line[i] != '=') return false;
    std::string key = line.substr(k, i - k);
    ++i;
    std::string value;
    // Quotes let a value contain spaces; an unclosed quote fails the line. A repeated key keeps
    // its last value.
    if (i < n && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      size_t v = i;
      while (i < n && line[i] != ' ' && line[i] != '\r') ++i;
      value = line.substr(v, i - v);
    }
    (*kv)[key] = value;
  }
  return true;
}

bool toInt(const std::map<std::string, std::string>& kv, const char* key, int* out) {
  auto it = kv.find(key);
  if (it == kv.end() || it->second.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(it->second.c_str(), &end, 10);
  // Trailing characters are refused, so "12px" fails. strtol clamps on overflow, which the range
  // test then catches. On failure *out keeps its old value.
  if (*end != '\0' || v < -100000 || v > 100000) return false;
  *out = int(v);
  return true;
}
}  // namespace

bool parseFontFile(const std::string& text, FontFile* out, std::string* reason) {
  *out = FontFile();
  std::istringstream in(text);
  std::string line;
  bool common = false;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    std::string word;
    std::map<std::string, std::string> kv;
    if (!splitFontLine(line, &word, &kv)) {
      *reason = "line " + std::to_string(lineNo) + ": malformed";
      return false;
    }
    if (word == "common") {
      if (!toInt(kv, "lineHeight", &out->lineHeight) || !toInt(kv, "scaleW", &out->scaleW) ||
          !toInt(kv, "scaleH", &out->scaleH) || out->scaleW <= 0 || out->scaleH <= 0) {
        *reason = "line " + std::to_string(lineNo) + ": \"common\" needs lineHeight, scaleW and scaleH";
        return false;
      }
      common = true;
    } else if (word == "page") {
      int id;
      if (!toInt(kv, "id", &id) || !kv.count("file") || kv["file"].empty()) {
        *reason = "line " + std::to_string(lineNo) + ": \"page\" needs id and file";
        return false;
      }
      out->pages[id] = kv["file"];
    } else if (word == "char") {
      FontGlyph g;
      if (!toInt(kv, "id", &g.id) || !toInt(kv, "x", &g.x) || !toInt(kv, "y", &g.y) || !toInt(kv, "width", &g.width) ||
          !toInt(kv, "height", &g.height)) {
        *reason = "line " + std::to_string(lineNo) + ": \"char\" needs id, x, y, width and height";
        return false;
      }
      toInt(kv, "page", &g.page);
      out->glyphs.push_back(g);
    }
  }
  if (!common) {
    *reason = "no \"common\" line";
    return false;
  }
  if (out->pages.empty()) {
    *reason = "no \"page\" line";
    return false;
  }
  return true;
}

bool parsePlistDict(const std::string& text, std::map<std::string, PlistValue>* out, std::string* reason) {
  out->clear();
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    *reason = std::string("not valid XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error");
    return false;
  }
  const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
  const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
  if (!dict) {
    *reason = "expected <plist><dict>...</dict></plist>";
    return false;
  }
  // Keys and values are siblings, so each pass consumes two elements: <key>a</key><real>1</real>
  // stores "a" with type "real" and text "1".
  for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (std::string(e->Name()) != "key") {
      *reason = std::string("expected <key>, got <") + e->Name() + ">";
      return false;
    }
    const tinyxml2::XMLElement* v = e->NextSiblingElement();
    if (!v) {
      *reason = std::string("key \"") + (e->GetText() ? e->GetText() : "") + "\" has no value";
      return false;
    }
    PlistValue pv;
    pv.type = v->Name();
    // GetText() returns null for elements such as <true/>, whose meaning lies in the type alone.
    pv.text = v->GetText() ? v->GetText() : "";
    (*out)[e->GetText() ? e->GetText() : ""] = pv;
    // Moves onto the value so that the loop's own step lands on the next key; without it the value
    // would be refused as a non-key.
    e = v;
  }
  return true;
}

}  // namespace content
