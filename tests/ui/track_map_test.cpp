// The Track Map and Friction Circle windows on a copy of the road-course
// example: the map is drawn, segments are found and kept with the test, a
// click picks a sample that the friction circle follows, and the editor.

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "core/reduction/segment_finder.h"
#include "core/store/spec_file.h"
#include "ui/trackmap/frm_friction_circle.h"
#include "ui/trackmap/frm_track_map.h"

using namespace vnx;

namespace {

class RecordingPrompts : public common::Prompts {
 public:
  common::Answer ask(std::string_view, std::string_view text, common::Buttons b,
                     common::Icon) override {
    texts.emplace_back(text);
    if (!answers.empty()) {
      const auto a = answers.front();
      answers.erase(answers.begin());
      return a;
    }
    return common::cautiousAnswer(b);
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
  std::vector<std::string> texts;
  std::vector<common::Answer> answers;
};

std::filesystem::path exampleFolder() {
  return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." /
         "seed" / "vnxdata" / "EXAMPLES";
}

}  // namespace

class TrackMapTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  RecordingPrompts prompts_;
  shell::AppState state_;
  std::filesystem::path cfg_;

 private slots:
  void initTestCase() {
    const std::filesystem::path folder = dir_.path().toStdString();
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      std::filesystem::copy_file(exampleFolder() / (std::string("Road Course Practice") + ext),
                                 folder / (std::string("Road") + ext));
    cfg_ = folder / "Road.CFG";
    state_.programFolder = folder / "prog";
    std::filesystem::create_directories(state_.programFolder);
    QVERIFY(!store::OpenSpecFile(state_, store::OpenMode::Named, cfg_.string(), prompts_).failed);
    state_.testLoaded = true;
    state_.CurrentTestPath = cfg_.string();
  }

  void opensFindsSegmentsAndPicks() {
    QWidget main;
    auto* map = ui::openTrackMap(&main, state_, prompts_);
    QVERIFY(map);
    QVERIFY(map->view()->isVisible());
    // Find segments: the question first, then they are kept with the test.
    prompts_.answers = {common::Answer::Yes};
    map->findSegments(true);
    QVERIFY(map->ends().size() >= 3);
    QCOMPARE(map->segmentList()->count(), static_cast<int>(map->ends().size()));
    QVERIFY(map->segmentList()->item(0)->text().startsWith(QStringLiteral("1=")));
    store::SpecTable saved{};
    {
      shell::AppState other;
      other.programFolder = state_.programFolder;
      QVERIFY(!store::OpenSpecFile(other, store::OpenMode::Named, cfg_.string(), prompts_).failed);
      saved = other.specs;
    }
    QVERIFY(!reduction::segmentEndsOf(saved).empty());

    // A click on the map picks the sample there; the friction circle follows.
    auto* friction = ui::openFrictionCircle(&main, state_, prompts_);
    QVERIFY(friction);
    const int target = map->ends().front();
    const QPoint at = map->view()->pixelOf(target).toPoint();
    QTest::mouseClick(map->view(), Qt::LeftButton, {}, at);
    auto* session = main.findChild<ui::TrackMapSession*>();
    QVERIFY(session);
    QVERIFY(session->selected() > 0);
    QVERIFY(std::abs(session->selected() - target) < session->data().lastSample() / 50);
    QCOMPARE(friction->view()->marker, session->selected());

    // The editor: a right click far from every end does nothing; a left click adds an end.
    map->editSegments();
    const auto before = map->ends();
    const int last = session->data().lastSample();
    int far = 0;
    for (int s = 1; s <= last && far == 0; ++s) {
      bool near = false;
      for (int e : before)  // the editor's search wraps round the lap ends
        near = near || std::min(std::abs(e - s), last - std::abs(e - s)) <= last * 0.035;
      if (!near) far = s;
    }
    QVERIFY(far > 0);
    const auto questions = prompts_.texts.size();
    map->pick(far, Qt::RightButton);
    QCOMPARE(map->ends(), before);
    QCOMPARE(prompts_.texts.size(), questions);
    map->pick(far, Qt::LeftButton);
    QCOMPARE(map->ends().size(), before.size() + 1);
    map->doneEditing(false);  // Cancel drops it
    QCOMPARE(map->ends(), before);

    grab(map, QSize(420, 340), "track_map_small.png");
    grab(map, QSize(1200, 900), "track_map_large.png");
    grab(friction, QSize(300, 320), "friction_small.png");
    grab(friction, QSize(900, 900), "friction_large.png");
  }

  // A map window never shows a test that is no longer current: another test
  // reloads it (the segments are that test's), no test closes it.
  void windowsFollowTheCurrentTest() {
    QWidget main;
    auto* map = ui::openTrackMap(&main, state_, prompts_);
    QVERIFY(map);
    QPointer<ui::frmFrictionCircle> friction = ui::openFrictionCircle(&main, state_, prompts_);
    QVERIFY(friction);
    ui::followCurrentTest(&main);  // unchanged: nothing happens
    QVERIFY(map->isVisible());

    const std::filesystem::path other = cfg_.parent_path() / "Other.CFG";
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      std::filesystem::copy_file(exampleFolder() / (std::string("Road Course Practice") + ext),
                                 other.parent_path() / (std::string("Other") + ext),
                                 std::filesystem::copy_options::overwrite_existing);
    // The other test has no segments of its own.
    const auto keptSpecs = state_.specs;
    QVERIFY(!store::OpenSpecFile(state_, store::OpenMode::Named, other.string(), prompts_).failed);
    reduction::storeSegmentEnds(state_.specs, {});
    state_.CurrentTestPath = other.string();
    map->view()->ends = {5, 10};
    ui::followCurrentTest(&main);
    QVERIFY(map->isVisible());
    QVERIFY(map->ends().empty());
    QVERIFY(ui::TrackMapSession::of(&main, state_, prompts_)->builtFromCurrentTest());

    state_.testLoaded = false;
    ui::followCurrentTest(&main);
    QTRY_VERIFY(!friction);
    QVERIFY(main.findChildren<ui::frmTrackMap*>().isEmpty() ||
            !main.findChild<ui::frmTrackMap*>()->isVisible());

    // Back as it was for the other cases.
    state_.specs = keptSpecs;
    state_.testLoaded = true;
    state_.CurrentTestPath = cfg_.string();
  }

 private:
  static void grab(QWidget* w, QSize size, const char* name) {
    w->resize(size);
    QApplication::processEvents();
    if (const char* out = std::getenv("VNX_GRAB_DIR"))
      w->grab().save(QString::fromLocal8Bit(out) + "/" + QString::fromLatin1(name));
  }
};

QTEST_MAIN(TrackMapTest)
#include "track_map_test.moc"
