// The xerv-sim program itself: how it ends when its script cannot be read.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_env.h"

extern char** environ;

namespace simtest {
namespace {

struct SimRun {
  int status = -1;  // the exit status; -1 when it did not exit by itself within 10 s
  std::string errors;
};

// Runs xerv-sim with `args` (no prompt, in the test's port folder) and waits for it to end.
SimRun run_sim(std::vector<std::string> args) {
  const std::string dir = xtest::com_dir();
  args.insert(args.begin(), {XERV_SIM, "--no-prompt", "--dir", dir, "--com", "40"});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int err[2];
  if (::pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  ::posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, XERV_SIM, &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  SimRun run;
  if (spawned != 0) {
    ::close(err[0]);
    return run;
  }
  int status = 0;
  for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 20) {
    if (waited >= 10000) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ::close(err[0]);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  char buf[256];
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) run.errors.append(buf, n);
  ::close(err[0]);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

TEST(SimProgram, AScriptItCannotReadIsNamedAndEndsItWithAFailure) {
  const std::string dir = xtest::com_dir();
  for (const std::string& script : {dir + "/no-such-script", dir}) {
    const SimRun run = run_sim({"--script", script});
    EXPECT_EQ(run.status, 1) << script;
    EXPECT_NE(run.errors.find("xerv-sim: cannot read " + script + ": "), std::string::npos)
        << run.errors;
  }
  // A script that ends the session on purpose still ends it with success.
  const std::string quitting = dir + "/quit.txt";
  std::ofstream(quitting) << "# a short session\nquit\n";
  const SimRun run = run_sim({"--script", quitting});
  EXPECT_EQ(run.status, 0) << run.errors;
}

}  // namespace
}  // namespace simtest
