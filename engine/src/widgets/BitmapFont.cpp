#include "engine/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {
namespace {

// The value has its enclosing quotes removed, so a quoted and an unquoted number look the same to
// LineReader.
struct Field {
  std::string key;
  std::string value;
};

// Splits `tag key=value key="a b"` into its tag and fields. A quoted value
// ends at a quote followed by a blank or the end of the line, so a value may
// hold a quote (`letter="""`). A word without '=' is an unknown field and is
// skipped. Returns false with a reason for an unterminated quote.
bool splitLine(const std::string& line, std::string* tag, std::vector<Field>* fields, std::string* why) {
  std::size_t i = 0, n = line.size();
  // Counting '\r' as blank makes files with CRLF line ends parse the same. The index is not
  // checked here, so callers test it against n first.
  auto blank = [&](std::size_t k) { return line[k] == ' ' || line[k] == '\t' || line[k] == '\r'; };
  auto skipSpace = [&] {
    while (i < n && blank(i)) ++i;
  };
  skipSpace();
  std::size_t start = i;
  while (i < n && !blank(i)) ++i;
  *tag = line.substr(start, i - start);
  while (true) {
    skipSpace();
    if (i >= n) return true;
    std::size_t keyStart = i;
    while (i < n && line[i] != '=' && !blank(i)) ++i;
    // The word has already been consumed, so the loop moves on and cannot stall.
    if (i >= n || line[i] != '=') continue;  // a lone word: not a field we know
    Field f;
    f.key = line.substr(keyStart, i - keyStart);
    ++i;  // '='
    if (i < n && line[i] == '"') {
      std::size_t close = std::string::npos;
      for (std::size_t k = i + 1; k < n; ++k) {
        // For letter=""" the second quote is followed by a third, so it is not the end; the third
        // ends the line and closes the value, which is a single quote character. In letter=" " the
        // blank inside is passed over in the same way.
        if (line[k] == '"' && (k + 1 == n || blank(k + 1))) {
          close = k;
          break;
        }
      }
      if (close == std::string::npos) {
        *why = "unterminated quote in field \"" + f.key + "\"";
        return false;
      }
      f.value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      std::size_t valueStart = i;
      while (i < n && !blank(i)) ++i;
      f.value = line.substr(valueStart, i - valueStart);
    }
    fields->push_back(std::move(f));
  }
}

class LineReader {
public:
  LineReader(const std::string& file, int line, const std::string& tag, const std::vector<Field>& fields)
      : file_(file), line_(line), tag_(tag), fields_(fields) {}

  bool fail(const std::string& reason) const {
    logFileProblem("FONT", file_, "\"" + file_ + "\": line " + std::to_string(line_) + ": " + reason);
    return false;
  }

  // If a key is repeated on a line, the first one counts. The pointer is into the caller's field
  // list.
  const Field* find(const char* key) const {
    for (const auto& f : fields_) {
      if (f.key == key) return &f;
    }
    return nullptr;
  }

  // An integer field within [lo, hi]; absent fields keep *out when optional.
  bool integer(const char* key, long lo, long hi, int* out, bool required = false) const {
    const Field* f = find(key);
    if (!f) return required ? fail(tag_ + " " + key + ": missing") : true;
    const char* s = f->value.c_str();
    char* end = nullptr;
    // strtol() sets errno only on failure, so an old ERANGE would otherwise be taken for this
    // number's.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    // An empty value needs its own test, because strtol() then stops at the terminator and looks
    // successful. "12px" fails on the leftover 'p'.
    if (f->value.empty() || *end != '\0' || errno == ERANGE)
      return fail(tag_ + " " + key + ": expected an integer, got \"" + f->value + "\"");
    // Compared as long before the cast, so a large number is refused instead of being cut down to
    // an int.
    if (v < lo || v > hi)
      return fail(tag_ + " " + key + ": " + std::to_string(v) + " is out of range " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    *out = static_cast<int>(v);
    return true;
  }

private:
  const std::string& file_;
  int line_;
  const std::string& tag_;
  const std::vector<Field>& fields_;
};

// "fonts/a.fnt" gives "fonts", and a bare "a.fnt" gives an empty string, which get() takes as no
// folder to prepend.
std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Never destroyed, so no font is released by static destruction at exit.
std::unordered_map<std::string, BitmapFont*>& fontCache() {
  static auto* cache = new std::unordered_map<std::string, BitmapFont*>();
  return *cache;
}

// Every get() calls this, and the flag keeps the hook from being added more than once.
void hookPurge() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  Director::instance().addPurgeHook([] { BitmapFont::purgeUnused(); });
}

}  // namespace

bool BitmapFont::parse(const std::string& text, const std::string& fileName, FontDesc* out) {
  FontDesc desc;
  bool haveCommon = false;
  int declaredPages = -1;
  int lineNo = 0;
  std::size_t pos = 0;
  const long px = kMaxPixels;
  {
    std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && text[first] == '<') {
      logFileProblem("FONT", fileName, "\"" + fileName + "\": XML .fnt is not supported; export the text format");
      return false;
    }
  }
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (line.find('\0') != std::string::npos) {
      LineReader(fileName, lineNo, "", {}).fail("contains a NUL byte (not a text .fnt file)");
      return false;
    }
    std::string tag, why;
    std::vector<Field> fields;
    if (!splitLine(line, &tag, &fields, &why)) {
      LineReader(fileName, lineNo, tag, fields).fail(why);
      return false;
    }
    LineReader r(fileName, lineNo, tag, fields);
    if (tag == "common") {
      if (!r.integer("lineHeight", 0, px, &desc.lineHeight, true) || !r.integer("base", -px, px, &desc.base) ||
          !r.integer("scaleW", 0, px, &desc.scaleW) || !r.integer("scaleH", 0, px, &desc.scaleH) ||
          !r.integer("pages", 0, kMaxPages, &declaredPages))
        return false;
      haveCommon = true;
    } else if (tag == "page") {
      int id = -1;
      if (!r.integer("id", 0, kMaxPages - 1, &id, true)) return false;
      const Field* file = r.find("file");
      if (!file || file->value.empty()) return r.fail("page file: missing");
      if (static_cast<std::size_t>(id) >= desc.pages.size()) desc.pages.resize(id + 1);
      desc.pages[id] = file->value;
    } else if (tag == "char") {
      FontGlyph g;
      int x = 0, y = 0, w = 0, h = 0;
      if (!r.integer("id", 0, 0x10FFFF, &g.id, true) || !r.integer("x", 0, px, &x) || !r.integer("y", 0, px, &y) ||
          !r.integer("width", 0, px, &w) || !r.integer("height", 0, px, &h) ||
          !r.integer("xoffset", -px, px, &g.xOffset) || !r.integer("yoffset", -px, px, &g.yOffset) ||
          !r.integer("xadvance", -px, px, &g.xAdvance) || !r.integer("page", 0, kMaxPages - 1, &g.page))
        return false;
      g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
      if (desc.glyphs.size() >= static_cast<std::size_t>(kMaxGlyphs) && !desc.glyph(g.id))
        return r.fail("more than " + std::to_string(kMaxGlyphs) + " glyphs");
      desc.glyphs[g.id] = g;
    } else if (tag == "kerning") {
      int first = 0, second = 0, amount = 0;
      if (!r.integer("first", 0, 0x10FFFF, &first, true) || !r.integer("second", 0, 0x10FFFF, &second, true) ||
          !r.integer("amount", -px, px, &amount, true))
        return false;
      if (desc.kerning.size() >= static_cast<std::size_t>(kMaxGlyphs) * 4) return r.fail("too many kerning pairs");
      desc.kerning[{first, second}] = amount;
    }
  }
  auto failFile = [&](const std::string& reason) {
    logFileProblem("FONT", fileName, "\"" + fileName + "\": " + reason);
    return false;
  };
  if (!haveCommon) return failFile("no \"common\" line (not a text .fnt file)");
  if (desc.pages.empty()) return failFile("no \"page\" line");
  for (std::size_t i = 0; i < desc.pages.size(); ++i) {
    if (desc.pages[i].empty()) return failFile("page " + std::to_string(i) + " is not declared");
  }
  for (const auto& entry : desc.glyphs) {
    if (static_cast<std::size_t>(entry.second.page) >= desc.pages.size())
      return failFile("glyph " + std::to_string(entry.first) + " is on page " + std::to_string(entry.second.page) +
                      ", which is not declared");
  }
  *out = std::move(desc);
  return true;
}

BitmapFont* BitmapFont::get(const std::string& file) {
  hookPurge();
  std::string full = Files::instance().find(file);
  if (full.empty()) {
    logFileProblem("FONT", file, "\"" + file + "\": file not found");
    return nullptr;
  }
  // Keyed by the file found: the same name may mean another file once the
  // search paths change.
  auto& cache = fontCache();
  auto hit = cache.find(full);
  if (hit != cache.end()) return hit->second;

  std::string text;
  if (!Files::instance().read(file, &text, "FONT")) return nullptr;
  FontDesc desc;
  if (!parse(text, file, &desc)) return nullptr;

  BitmapFont* font = new (std::nothrow) BitmapFont();
  if (!font) return nullptr;
  font->desc_ = std::move(desc);
  font->file_ = file;
  const std::string folder = folderOf(file);
  for (const auto& pageFile : font->desc_.pages) {
    std::string name = folder.empty() ? pageFile : joinPath(folder, pageFile);
    if (!Files::instance().exists(name)) name = pageFile;
    font->pages_.emplace_back(Texture::createFromFile(name));
  }
  cache[full] = font;  // the cache keeps the creation reference
  return font;
}

// Returns how many fonts were dropped. A later get() for one of them loads it from disk again.
std::size_t BitmapFont::purgeUnused() {
  auto& cache = fontCache();
  std::size_t dropped = 0;
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of one means that only the cache still refers to the font.
    if (it->second->referenceCount() == 1) {
      it->second->release();
      it = cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

// Gives null for an index outside the pages, so callers must test the result.
Texture* BitmapFont::page(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return nullptr;
  return pages_[index].get();
}

}  // namespace engine
