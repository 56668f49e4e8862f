// run_guarded COMMAND [ARGUMENT...]: runs a test that is a script, such as
// the page's test in a browser, as the end-to-end test binaries run programs
// (process.h): the command leads a process group of its own, and whatever it
// leaves running there is killed when it ends, or by the reaper should this
// process be killed first. Its exit status is the command's, or 128 plus the
// number of the signal that ended it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/process.h"
#include "tests/support/reaper.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: run_guarded COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const int reaper = support_test::reaper::pipe_for_child();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("run_guarded: fork");
    return 125;
  }
  if (pid == 0) {
    support_test::reaper::watch_own_group(reaper);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  const int status = support_test::end_child(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
