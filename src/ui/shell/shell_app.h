#pragma once
// The start-up of the desktop program: program state, prompts, splash and main
// window, wired together. main() only parses the command line; tests build a
// ShellApp with scripted prompts.

#include <QObject>
#include <QSize>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::ui {

class frmMain;
class frmSplash;

class ShellApp : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSplashMs = 3000;

  // programFolder must already be prepared. Without prompts, questions go to
  // message boxes.
  explicit ShellApp(std::filesystem::path programFolder,
                    std::unique_ptr<common::Prompts> prompts = nullptr);
  ~ShellApp() override;

  shell::AppState& state() { return state_; }
  frmMain& mainWindow() { return *main_; }
  frmSplash* splash() { return splash_.get(); }

  // The splash for splashMs with the busy pointer, then the main window and
  // its first activation.
  void start(int splashMs = kSplashMs);

  // Starts up without the splash, renders the main window at size into a PNG
  // file and returns nothing, or the reason it could not.
  std::optional<QString> screenshot(const QString& file, QSize size = {1280, 800});

  // A test to make current after the first activation (--open).
  void setTestToOpen(std::string path) { testToOpen_ = std::move(path); }

  // Answers every question with its most cautious choice and writes its text to
  // stderr, for runs with nobody at the keyboard.
  static std::unique_ptr<common::Prompts> unattendedPrompts();

 private:
  void splashDone();

  shell::AppState state_;
  std::unique_ptr<common::Prompts> prompts_;  // outlives main_, which holds a reference
  std::unique_ptr<frmMain> main_;
  std::unique_ptr<frmSplash> splash_;
  bool cursorBusy_ = false;
  std::string testToOpen_;

  void openRequestedTest();
};

// varnix-analyzer [--program-folder DIR] [--open TEST.CFG] [--screenshot FILE]
// [--size WxH] [--help]: makes
// the application object and runs the program; returns the exit code.
int runAnalyzer(int& argc, char** argv);

}  // namespace vnx::ui
