#include "framework/ScreenTable.h"

#include "state/Progress.h"

namespace {
std::vector<ScreenRow>& table() {
  static std::vector<ScreenRow> rows;
  return rows;
}
}  // namespace

void ScreenTable::install(std::vector<ScreenRow> rows) {
  table() = std::move(rows);
  std::vector<Progress::Declared> steps;
  for (const ScreenRow& row : table()) {
    if (row.progress.step) steps.push_back({row.progress.step, row.progress.key ? row.progress.key : ""});
  }
  Progress::instance().declare(steps);
}

const std::vector<ScreenRow>& ScreenTable::rows() { return table(); }

const ScreenRow* ScreenTable::find(CURRENTSCENE screen) {
  for (const ScreenRow& row : table()) {
    if (row.screen == screen) return &row;
  }
  return nullptr;
}

std::string ScreenTable::name(int screen) {
  const ScreenRow* row = find(static_cast<CURRENTSCENE>(screen));
  if (row && row->name) return row->name;
  return "screen " + std::to_string(screen);
}

void ScreenTable::reach(CURRENTSCENE screen) {
  const ScreenRow* row = find(screen);
  if (!row || !row->progress.step) return;
  const ScreenRow* before = row->progress.after == kNoScreen ? nullptr : find(row->progress.after);
  if (before && before->progress.step && !Progress::instance().isReached(before->progress.step)) return;
  Progress::instance().reach(row->progress.step, row->progress.celebrates);
}

void ScreenTable::onBuilt(const ScreenRow& row) {
  if (row.progress.when == Reach::OnEnter) reach(row.screen);
}

const char* ScreenTable::opener(CURRENTSCENE screen) {
  const ScreenRow* row = find(screen);
  if (!row || row->place.openedBy == kNoScreen) return nullptr;
  const ScreenRow* by = find(row->place.openedBy);
  return by ? by->progress.step : nullptr;
}

bool ScreenTable::isOpen(CURRENTSCENE screen) {
  const char* step = opener(screen);
  return !step || Progress::instance().isReached(step);
}

bool ScreenTable::justOpened(CURRENTSCENE screen) {
  const char* step = opener(screen);
  return step && Progress::instance().justOpened(step);
}

void ScreenTable::clearJustOpened(CURRENTSCENE screen) {
  if (const char* step = opener(screen)) Progress::instance().setJustOpened(step, false);
}
