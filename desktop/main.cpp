#include <cstdio>

#include "engine/Director.h"

int main() {
  std::printf("game: starting\n");
  return 0;
}
