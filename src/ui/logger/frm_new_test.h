#pragma once
// "Starting a New Test": names the new test and its folder, the run number,
// type, track, description and comments, which groups of specs are carried
// over, then downloads it (or saves what live readings recorded).

#include <QDialog>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/logger/live_readings.h"
#include "core/logger/new_test_form.h"
#include "core/shell/app_state.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vnx::ui {

class frmNewTest : public QDialog {
  Q_OBJECT
 public:
  frmNewTest(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  // A new test was made and is the current one.
  bool started() const { return started_; }
  logger::NewTestForm& form() { return form_; }
  // Hands a program-side recording to the screen, which asks "Save Data?"
  // (what live readings opened from here do).
  void offerRecording(logger::LiveRecording recording);
  // Cancel (and Esc): the current test as it was.
  void reject() override;

 private:
  QWidget* buildFields();
  QWidget* buildKeepBoxes();
  void fillFromForm();
  void readIntoForm();
  void updateGroupLines();
  void getData();
  void cancel();
  void openWeather();
  void currentReadings();
  void seeSpecs(int group);
  void askSaveData();
  bool download(const std::filesystem::path& cfg);
  bool saveRecording(const std::filesystem::path& cfg);

  shell::AppState& state_;
  common::Prompts& prompts_;
  logger::NewTestForm form_;
  QLineEdit* name_ = nullptr;
  QComboBox* folder_ = nullptr;
  QLineEdit* run_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* track_ = nullptr;
  QComboBox* description_ = nullptr;
  QPlainTextEdit* comments_ = nullptr;
  // Varnix, Vehicle, Log Book, Track Conds, Test Comments.
  std::array<QCheckBox*, 5> keep_{};
  std::array<QLabel*, 5> lines_{};
  QCheckBox* keepAllLogBook_ = nullptr;
  QAction* getData_ = nullptr;
  QAction* weather_ = nullptr;
  std::optional<logger::LiveRecording> recording_;
  bool busy_ = false;  // a See Specs window or the download is open
  bool started_ = false;
};

// File > New after its save question: the screen, modal. True when a new test
// became the current one (the caller refreshes).
bool runNewTest(QWidget* parent, shell::AppState& state, common::Prompts& prompts);

// The download screen on the specs' Com port (then ports 1..4) into cfg.
bool downloadNewTest(QWidget* parent, shell::AppState& state, common::Prompts& prompts,
                     const std::filesystem::path& cfg, bool replace, bool runNumberOffered);

}  // namespace vnx::ui
