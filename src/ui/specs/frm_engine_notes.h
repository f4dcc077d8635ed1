#pragma once
// frmEngineNotes: the general engine notes. The spec-screen window with the
// engine's volumes computed from bore, stroke, cylinders and compression, the
// engine number (a click asks, then the engine number picker), the engine
// comments, File New Engine, and calculator buttons that open the engine log
// book on the rows it fills.

#include <QPointer>

#include "core/specs/engine_notes_screen.h"
#include "ui/specs/frm_spec_screen.h"

class QPlainTextEdit;

namespace vnx::ui {

class frmEngineLog;

class frmEngineNotes : public frmSpecScreen {
  Q_OBJECT

 public:
  frmEngineNotes(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  specs::EngineNotesScreen& notes();
  QPlainTextEdit* commentBox() const { return comments_; }
  // "cid", "ccs" or "chamber".
  QLabel* volumeLabel(const QString& which) const;
  // The engine log book opened from a calculator button, while it is open.
  frmEngineLog* engineLog() const;

  // File menu New Engine.
  void NewEngine();

 protected:
  void done(int result) override;
  void redrawExtra() override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool ownCalculator(int field) override;
  bool hasOwnCalculator(int field) const override;

 private:
  void buildMenus();
  void buildVolumes();
  void buildComments();
  void logClosed();

  QPlainTextEdit* comments_ = nullptr;
  QLabel* cid_ = nullptr;
  QLabel* ccs_ = nullptr;
  QLabel* chamber_ = nullptr;
  QPointer<frmEngineLog> log_;
};

}  // namespace vnx::ui
