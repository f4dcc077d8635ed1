/*
 * Starts the program. runAnalyzer parses the command line, prepares the program folder, and then
 * either renders one screenshot off screen or runs the interactive window. ShellApp holds the
 * AppState, the Prompts and frmMain. Given no Prompts, it creates QtPrompts parented to the main
 * window; the screenshot path passes UnattendedPrompts, which print each question to stderr and
 * answer at once. In interactive mode start() shows the splash with a wait cursor and the main
 * window disabled. splashDone then enables and shows the main window, closes the splash, opens the
 * --open test and shows the start-up tips, in that order.
 */
#include "ui/shell/shell_app.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <string_view>
#include <utility>

#include "core/common/atomic_file.h"
#include "core/shell/program_folder.h"
#include "core/shell/run_grid_actions.h"
#include "ui/shell/frm_main.h"
#include "ui/shell/frm_splash.h"
#include "ui/shell/program_icon.h"
#include "ui/shell/qt_prompts.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

using common::Answer;
using common::Buttons;

// Each question goes to stderr. ask returns cautiousAnswer for the offered buttons, input and
// pickFile act as if cancelled, and infoPage reports that "don't show again" was not ticked.
class UnattendedPrompts : public common::Prompts {
 public:
  Answer ask(std::string_view title, std::string_view text, Buttons buttons,
             common::Icon) override {
    report(title, text);
    return common::cautiousAnswer(buttons);
  }
  std::optional<std::string> input(std::string_view title, std::string_view prompt,
                                   std::string_view) override {
    report(title, prompt);
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest& request) override {
    // Only the title is reported; a file request has no message text.
    report(request.title, {});
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }

 private:
  static void report(std::string_view title, std::string_view text) {
    QTextStream err(stderr);
    err << fromCp1252(title) << ": " << fromCp1252Lines(text) << '\n';
  }
};

std::filesystem::path pathFromQt(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

std::unique_ptr<common::Prompts> ShellApp::unattendedPrompts() {
  return std::make_unique<UnattendedPrompts>();
}

ShellApp::ShellApp(std::filesystem::path programFolder, std::unique_ptr<common::Prompts> prompts)
    : prompts_(std::move(prompts)) {
  state_.programFolder = std::move(programFolder);
  // Kept only to set the dialogs' parent once main_ exists, since frmMain needs the prompts when
  // it is constructed.
  QtPrompts* boxes = nullptr;
  if (!prompts_) {
    auto qtPrompts = std::make_unique<QtPrompts>();
    boxes = qtPrompts.get();
    prompts_ = std::move(qtPrompts);
  }
  main_ = std::make_unique<frmMain>(state_, *prompts_);
  main_->setWindowIcon(programIcon());
  if (boxes) boxes->setParentWidget(main_.get());
  // Let the close event finish before the event loop ends.
  connect(
      main_.get(), &frmMain::programEnded, this, [] { QCoreApplication::quit(); },
      Qt::QueuedConnection);
}

ShellApp::~ShellApp() {
  // Balances the override cursor if ShellApp is destroyed before splashDone restored it.
  if (cursorBusy_) QApplication::restoreOverrideCursor();
}

void ShellApp::start(int splashMs) {
  splash_ = std::make_unique<frmSplash>();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = splash_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    splash_->move(frame.topLeft());
  }
  splash_->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  cursorBusy_ = true;
  main_->setEnabled(false);
  // Sets the maximized state while the window is still hidden behind the splash; the window is
  // shown in splashDone.
  main_->setWindowState(Qt::WindowMaximized);
  // Bound to this object, so the timer does not fire after ShellApp is gone.
  QTimer::singleShot(splashMs, this, &ShellApp::splashDone);
}

void ShellApp::splashDone() {
  main_->setEnabled(true);
  if (cursorBusy_) QApplication::restoreOverrideCursor();
  cursorBusy_ = false;
  // The main window goes up before the splash goes, so the program never
  // looks closed in between.
  main_->showMaximized();
  main_->raise();
  main_->activateWindow();
  splash_->close();
  splash_.reset();
  // Not left to the window manager: some refuse to activate a new window.
  main_->firstActivation();
  // Opens the requested test after the first activation and before the start-up tips.
  openRequestedTest();
  main_->showStartupTips();
}

void ShellApp::openRequestedTest() {
  if (testToOpen_.empty()) return;
  // std::exchange empties testToOpen_, so a second call does nothing.
  const std::string path = std::exchange(testToOpen_, {});
  // Refresh runs only when openAsCurrentTest reports success.
  if (shell::openAsCurrentTest(state_, *prompts_, path)) main_->Refresh();
}

std::optional<QString> ShellApp::screenshot(const QString& file, QSize size) {
  // The window is laid out and painted but never appears on a screen.
  main_->setAttribute(Qt::WA_DontShowOnScreen);
  main_->menuBar()->setNativeMenuBar(false);  // a desktop's global menu would not be in the picture
  main_->resize(size);
  main_->show();
  main_->firstActivation();
  openRequestedTest();
  // Lets pending layout and paint events run before the window is grabbed.
  QCoreApplication::processEvents();
  const QPixmap picture = main_->grab();
  // The error comes back as text; nullopt means the picture was written.
  if (picture.isNull()) return QStringLiteral("Can't render the main window");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Through a temporary file: never written through a link under the name.
  const auto written =
      picture.save(&buffer, "PNG")
          ? common::writeFileAtomic(
                QFile::encodeName(file).toStdString(),
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
          : common::FileResult{};
  if (!written) return QStringLiteral("Can't write the picture to ") + file;
  return std::nullopt;
}

namespace {

struct CommandLine {
  QCommandLineParser parser;
  QCommandLineOption folder{QStringLiteral("program-folder"),
                            QStringLiteral("The program folder (default "
                                           "~/.local/share/varnix-analyzer)."),
                            QStringLiteral("DIR")};
  QCommandLineOption screenshot{
      QStringLiteral("screenshot"),
      QStringLiteral("Start up, render the main window to a PNG file and exit."),
      QStringLiteral("FILE")};

  QCommandLineOption open{QStringLiteral("open"),
                          QStringLiteral("Make this test current after start-up."),
                          QStringLiteral("TEST.CFG")};
  QCommandLineOption size{QStringLiteral("size"),
                          QStringLiteral("Size of the --screenshot picture (default 1280x800)."),
                          QStringLiteral("WxH")};

  CommandLine() {
    parser.setApplicationDescription(
        QStringLiteral("Varnix Data Analyzer: downloads and analyses data-logger recordings."));
    parser.addHelpOption();
    parser.addOption(folder);
    parser.addOption(screenshot);
    parser.addOption(open);
    parser.addOption(size);
  }
};

void nameTheApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("varnix-analyzer"));
  QCoreApplication::setApplicationVersion(QStringLiteral("3.2"));
}

}  // namespace

int runAnalyzer(int& argc, char** argv) {
  bool help = false;
  bool screenshot = false;
  // argv is scanned by hand before any application object exists, because a QApplication needs a
  // display.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    // Matches every spelling of help that the parser's help option answers.
    help = help || arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all";
    screenshot = screenshot || arg == "--screenshot" || arg.starts_with("--screenshot=");
  }
  // Neither the help nor a screenshot needs a display.
  if (help) {
    QCoreApplication app(argc, argv);
    nameTheApplication();
    CommandLine cl;
    cl.parser.process(app);  // prints the help and ends the process
    return 0;
  }
  // Switches to the offscreen platform only if the user did not pick one.
  if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  nameTheApplication();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Varnix Data Analyzer"));
  QGuiApplication::setDesktopFileName(QStringLiteral("varnix-analyzer"));
  CommandLine cl;
  cl.parser.process(app);  // a mistake in the options ends the process here
  // Usage mistakes exit with 2; failures at run time exit with 1.
  if (!cl.parser.positionalArguments().isEmpty()) {
    QTextStream(stderr) << "varnix-analyzer: unexpected argument "
                        << cl.parser.positionalArguments().constFirst() << '\n';
    return 2;
  }

  std::optional<std::filesystem::path> given;
  if (cl.parser.isSet(cl.folder)) given = pathFromQt(cl.parser.value(cl.folder));
  const std::filesystem::path folder = shell::programFolderFor(given);
  // prepareProgramFolder returns an error text on failure, and then the program stops before any
  // window is made.
  if (auto error = shell::prepareProgramFolder(folder, shell::findSeedFolder())) {
    QTextStream(stderr) << "varnix-analyzer: " << QString::fromStdString(*error) << '\n';
    return 1;
  }
  QApplication::setWindowIcon(programIcon());

  std::string testToOpen;
  if (cl.parser.isSet(cl.open)) {
    // Relative to where the command was given, not to the program folder.
    const QFileInfo given(cl.parser.value(cl.open));
    // absoluteFilePath resolves a relative name against the current directory.
    testToOpen = QFile::encodeName(given.absoluteFilePath()).toStdString();
  }
  QSize pictureSize{1280, 800};
  if (cl.parser.isSet(cl.size)) {
    const QStringList wh = cl.parser.value(cl.size).split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = wh.size() == 2 ? wh[0].toInt(&okW) : 0;
    const int h = wh.size() == 2 ? wh[1].toInt(&okH) : 0;
    // "1920x1080" passes. "800" has no second part, and "100x100" is below 320x240, so both fail.
    if (!okW || !okH || w < 320 || h < 240 || w > 8000 || h > 8000) {
      QTextStream(stderr) << "varnix-analyzer: --size takes WxH, from 320x240 to 8000x8000\n";
      return 2;
    }
    pictureSize = {w, h};
  }

  if (cl.parser.isSet(cl.screenshot)) {
    // The screenshot runs without the event loop, the splash or any dialog waiting for an answer.
    ShellApp shell(folder, ShellApp::unattendedPrompts());
    shell.setTestToOpen(testToOpen);
    if (auto error = shell.screenshot(cl.parser.value(cl.screenshot), pictureSize)) {
      QTextStream(stderr) << "varnix-analyzer: " << *error << '\n';
      return 1;
    }
    return 0;
  }

  ShellApp shell(folder);
  shell.setTestToOpen(testToOpen);
  shell.start();
  // exec returns once programEnded has queued QCoreApplication::quit.
  return QApplication::exec();
}

}  // namespace vnx::ui
