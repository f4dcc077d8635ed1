/*
 * Runs a program directly through posix_spawn, with an argument list and no shell, and returns its
 * exit code together with everything it wrote. Standard output goes through a pipe that the parent
 * reads to end of file. Standard error goes to a temporary file that is read back after the child
 * has exited. If the pipe cannot be made or the spawn fails, exitCode stays at -1.
 */
#pragma once
// Runs a program with an argument list (no shell) and collects what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vnx::test {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Reads until end of file or a read error, then closes fd, so the caller must not use the
// descriptor again.
inline std::string drain(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

// stderr goes to a temporary file so that a full pipe can never block the child.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args) {
  ProgramRun run;
  int outPipe[2];
  // If the pipe cannot be created, the run is returned with exitCode -1 and empty out and err.
  if (pipe(outPipe) != 0) return run;
  char errName[] = "/tmp/vnx-e2e-err-XXXXXX";
  const int errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  // The child has no use for the read end, so it is closed there; the child only writes through
  // descriptor 1.
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its own write end before draining; otherwise read would never see end of
  // file and drain would block even after the child exits.
  close(outPipe[1]);
  run.out = drain(outPipe[0]);
  if (spawned == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal is reported in the shell convention of 128 plus the signal
    // number, so SIGKILL (9) gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The child wrote through the shared file offset, so the file is rewound before it is read back.
  lseek(errFd, 0, SEEK_SET);
  run.err = drain(errFd);
  unlink(errName);
  return run;
}

}  // namespace vnx::test
