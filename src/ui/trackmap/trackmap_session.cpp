/*
 * Keeps one TrackMapSession per main window, found as its direct child or created on first use,
 * holding the map lap's data, the built map, the selected sample and a stamp of the test it came
 * from. build clears everything first, then reduces the current test, clamps the lap, requests
 * that lap's data and makes the map. It stores both and emits rebuilt only when every step
 * succeeds. builtFromCurrentTest compares the stored stamp with a fresh one, so a new test path or
 * new .DAT/.LAP write times mark the data as stale.
 */
#include "ui/trackmap/trackmap_session.h"

#include <algorithm>

#include "core/reduction/lap_file.h"
#include "core/reduction/output_builder.h"

namespace vnx::ui {

TrackMapSession::TrackMapSession(shell::AppState& state, common::Prompts& prompts, QObject* parent)
    : QObject(parent), state_(state), prompts_(prompts) {
  setObjectName(QStringLiteral("trackMapSession"));
}

TrackMapSession* TrackMapSession::of(QObject* mainWindow, shell::AppState& state,
                                     common::Prompts& prompts) {
  // Only direct children of the window are searched, so a session belonging to a nested widget is
  // not reused.
  if (auto* s = mainWindow->findChild<TrackMapSession*>(QString(), Qt::FindDirectChildrenOnly))
    return s;
  return new TrackMapSession(state, prompts, mainWindow);
}

bool TrackMapSession::build(int lap) {
  // Clearing comes before any check, so every failed build leaves ready() false and map() null.
  data_.reset();
  map_.reset();
  selected_ = 0;
  if (!state_.testLoaded || state_.CurrentTestPath.empty()) return false;
  auto test = reduction::PREPMAKEOUT(state_.CurrentTestPath, state_, prompts_);
  if (!test) return false;
  lapCount_ = test->runs().count();
  // For example, lap 0 becomes 1, lap 9 of 4 laps becomes 4, and with no laps max(1, 0) forces lap
  // 1.
  lap_ = std::clamp(lap, 1, std::max(1, lapCount_));
  auto data = trackmap::requestMapData(*test, lap_, prompts_);
  if (!data.data) {
    prompts_.message(" ", trackmap::makeMapErrorText(data.error), common::Icon::Warning);
    return false;
  }
  auto made = trackmap::makeMap(*data.data);
  if (!made.map) {
    prompts_.message(" ", trackmap::makeMapErrorText(made.error), common::Icon::Warning);
    return false;
  }
  data_ = std::move(data.data);
  map_ = std::move(made.map);
  // The stamp is taken only on success, so a failed build keeps whatever stamp the last good build
  // left.
  built_ = stampOf(state_);
  emit rebuilt();
  return true;
}

TrackMapSession::Stamp TrackMapSession::stampOf(const shell::AppState& state) {
  Stamp s;
  if (!state.testLoaded || state.CurrentTestPath.empty()) return s;
  s.path = state.CurrentTestPath;
  const std::filesystem::path cfg(state.CurrentTestPath);
  // The error code absorbs missing files; a failed last_write_time then yields
  // file_time_type::min(), and such stamps still compare equal.
  std::error_code ec;
  s.written[0] = std::filesystem::last_write_time(reduction::testFile(cfg, ".DAT"), ec);
  s.written[1] = std::filesystem::last_write_time(reduction::testFile(cfg, ".LAP"), ec);
  return s;
}

bool TrackMapSession::builtFromCurrentTest() const {
  // An empty built_.path means the session was never built or was reset, which always counts as
  // stale.
  return data_ && !built_.path.empty() && stampOf(state_) == built_;
}

void TrackMapSession::reset() {
  data_.reset();
  map_.reset();
  selected_ = 0;
  built_ = {};
}

double TrackMapSession::gmax() const {
  return trackmap::frictionRange(state_.settings.trackMapSettings[2]);
}

void TrackMapSession::select(int sample) {
  if (!data_) return;
  // The sample is clamped to 0..lastSample, and the signal fires even when the value is unchanged.
  selected_ = std::clamp(sample, 0, data_->lastSample());
  emit selectedChanged(selected_);
}

}  // namespace vnx::ui
