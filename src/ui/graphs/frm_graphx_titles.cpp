// The graph screen's titles, printed comments and information area.

#include <QLabel>

#include "core/graphs/graph_info.h"
#include "ui/graphs/frm_graph_comments.h"
#include "ui/graphs/frm_graph_titles.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/text_codec.h"

namespace vnx::graphs {

// Only pointers are kept, so the titles and comments must outlive this screen. Clearing edited
// lets takeComments refill the list from the tests before restyle draws the standard names.
void FrmGraphx::setDecorations(GraphTitles& titles, GraphComments& comments) {
  titles_ = &titles;
  comments_ = &comments;
  comments_->edited = false;  // each screen starts from the tests' own comments
  takeStandardNames(*titles_, graph_);
  takeComments();
  restyle();
}

void FrmGraphx::takeComments() {
  auto& list = comments_->testComment;
  // The list only ever grows to one entry per source, and it does so before the edited check. This
  // keeps indexing by source in range even when the user's edits are kept.
  if (list.size() < sources_.size()) list.resize(sources_.size());
  if (comments_->edited) return;
  // When a program state is set, source 0 takes the current test's comment from it; every other
  // source takes its own comment.
  for (std::size_t k = 0; k < sources_.size(); ++k)
    list[k] = k == 0 && state_ ? state_->comments.TestComments : sources_[k].comment;
}

void FrmGraphx::takeProgramDecorations() {
  // The user's curve colours (curve n takes line n), the current test's
  // comment and the run-type names of the program folder.
  if (state_) {
    const GraphColours colours = loadGraphColours(state_->prefs, style_.background);
    for (std::size_t c = 0; c < graph_.curves.size(); ++c)
      graph_.curves[c].colour = colours.curveColour(static_cast<int>(c) + 1, style_.background);
  }
  takeComments();
  restyle();
  updateInfo();
}

void FrmGraphx::applyTitles() {
  restyle();
}

void FrmGraphx::editTitles() {
  cursorOff();
  // The editor gets at least one type, even when typesDrawn is 0.
  FrmGraphTitles editor(*titles_, static_cast<int>(graph_.testLabels.size()),
                        std::max(1, graph_.typesDrawn), helpFolder_, this);
  editor.exec();
  applyTitles();
}

void FrmGraphx::editComments() {
  cursorOff();
  // Refilled first, so the window opens with one entry per source.
  takeComments();
  FrmGraphComments window(
      *comments_, *titles_, static_cast<int>(std::max<std::size_t>(1, sources_.size())),
      [this] {
        FrmGraphTitles editor(*titles_, static_cast<int>(graph_.testLabels.size()),
                              std::max(1, graph_.typesDrawn), helpFolder_, this);
        editor.exec();
      },
      helpFolder_, prompts_, this);
  // Edits to the current test's comment go straight into the program state and mark the test as
  // changed.
  connect(&window, &FrmGraphComments::currentTestCommentEdited, this,
          [this](const std::string& text) {
            // The current test's comment is the test's own: the main screen shows it.
            if (!state_) return;
            state_->comments.TestComments = text;
            state_->TestChanged = 1;
          });
  window.exec();
  applyTitles();
}

QStringList FrmGraphx::infoTexts() const {
  QStringList out;
  if (sources_.empty()) return out;
  // A negative or out-of-range highlighted test falls back to test 0.
  const int test =
      timing_.highlightedTest >= 0 && timing_.highlightedTest < static_cast<int>(sources_.size())
          ? timing_.highlightedTest
          : 0;
  auto& source = sources_[static_cast<std::size_t>(test)];
  if (!source.test) return out;
  std::string run = "All";
  // The first curve of that test decides: a positive lap shows its number, while lap 0 or no curve
  // for the test keeps "All".
  for (const auto& c : graph_.curves)
    if (c.test == test) {
      if (c.lap > 0) run = std::to_string(c.lap);
      break;
    }
  const auto block =
      testInfoBlock(source.test->specs().specs, state_ ? state_->programFolder : helpFolder_, run,
                    source.test->runs().count());
  for (const auto& text : block)
    out << ui::fromCp1252(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

void FrmGraphx::updateInfo() {
  const QStringList texts = infoTexts();
  // Hidden when there is no info or in keep mode. Labels past the end of the texts are emptied, so
  // text left from an earlier test does not stay.
  info_->setVisible(!texts.isEmpty() && !keepMode_);
  for (std::size_t k = 0; k < infoLabels_.size(); ++k)
    infoLabels_[k]->setText(static_cast<int>(k) < texts.size() ? texts[static_cast<int>(k)]
                                                               : QString());
}

}  // namespace vnx::graphs
