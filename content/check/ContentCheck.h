// The content check: validates a content folder against the manifest.
//
// Every problem is one line naming exactly the item, in one of these forms:
//   missing file: common/hui.png
//   missing file: kaichang/title.png (used by kaichang.csb: title)
//   missing node: kaichang.csb: start
//   wrong type: kaichang.csb: start: expected sprite, got node
//   wrong tag: kaichang.csb: start: expected 3, got 4
//   unintended lock: 3_ui.csb: tool/tool2/jiemao1: tag 2 locks it as ...
//   size mismatch: logo.png: 600x1000, expected 680x1024
//   missing glyph: fonts/num.fnt: "7"
//   wrong anchor: / broken file: / broken manifest: ... (with the reason)
// followed by one summary line starting with "content check:".
//
// The manifest is read from the manifest folder of the source tree, whose
// path is baked in at build time (contentManifestDir()).
#pragma once
#include <ostream>
#include <string>

// Checks `dir` against the built-in manifest. Prints the problems and a
// summary to `out`. Returns 0 when everything holds, 1 otherwise (also for a
// missing folder or a broken manifest). Never throws.
int runContentCheck(const std::string& dir, std::ostream& out);

// The same against the manifest folder `manifestDir`.
int runContentCheck(const std::string& dir, const std::string& manifestDir, std::ostream& out);

// The manifest folder baked in at build time.
std::string contentManifestDir();
