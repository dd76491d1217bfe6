// Particle definitions as XML property lists: a flat <dict> of the usual key
// set, defaults below overridden by the manifest entry's "particle" object.
#pragma once
#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

// The plist text for a particle entry. Returns false with a reason for a key
// that is not part of the definition or a value of the wrong type.
bool makeParticleFile(const content::FileEntry& particle, std::string* xml, std::string* reason);

// Every key the generator writes, in file order.
std::vector<std::string> particleKeys();

}  // namespace gen
