#pragma once
// Prompts answered by the person at the keyboard: message boxes, input boxes,
// file dialogs and the tip window.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/common/prompts.h"

namespace vnx::ui {

class QtPrompts : public common::Prompts {
 public:
  // parent: the window the dialogs belong to; none means the active window.
  explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void setParentWidget(QWidget* parent) { parent_ = parent; }

  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override;
  std::optional<std::string> input(std::string_view title, std::string_view prompt,
                                   std::string_view defaultText) override;
  std::optional<std::string> pickFile(const common::FileDialogRequest& request) override;
  bool infoPage(int page, std::string_view text) override;

  // True while one of these dialogs is up. The main window then has lost
  // activation only to a question of the flow it is running, which must not
  // count as leaving it (an auto-save there would overrule the answer).
  static bool dialogOpen() { return openDialogs_ > 0; }

  // Counts a window of ours shown outside these prompts (help, messages) as
  // one of these dialogs while it lives.
  struct DialogGuard {
    DialogGuard() { ++openDialogs_; }
    ~DialogGuard() { --openDialogs_; }
    DialogGuard(const DialogGuard&) = delete;
    DialogGuard& operator=(const DialogGuard&) = delete;
  };

 private:
  QWidget* parentWidget() const;

  QPointer<QWidget> parent_;
  static inline int openDialogs_ = 0;
  friend struct DialogScope;
};

// "Desc|pattern|Desc|pattern" as the program writes file filters, in the form
// of Qt's file dialogs ("Desc (pattern);;Desc (pattern)").
QString qtFileFilter(std::string_view programFilter);

}  // namespace vnx::ui
