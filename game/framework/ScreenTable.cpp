/*
 * Holds the installed rows in one static table and searches it in order, so the first of duplicate
 * rows wins.
 */
#include "framework/ScreenTable.h"

namespace {
std::vector<ScreenRow>& rows() {
  static std::vector<ScreenRow> table;
  return table;
}
}  // namespace

// Row pointers from an earlier find() dangle after this.
void ScreenTable::install(std::vector<ScreenRow> table) { rows() = std::move(table); }

const ScreenRow* ScreenTable::find(CURRENTSCENE screen) {
  for (const ScreenRow& row : rows()) {
    if (row.screen == screen) return &row;
  }
  return nullptr;
}
