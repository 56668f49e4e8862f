// Running programs and program bodies in child processes, in scratch
// directories, with their status and output captured.
//
// Every child leads a process group of its own, so that it ends with all it
// started in turn: once it has ended, what is left of its group is killed,
// and should this process end first (a crash, a time-out), its reaper
// (reaper.h) kills the group.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/check_points.h"
#include "tests/support/program_host.h"
#include "tests/support/temp_dir.h"

namespace support_test {

struct Outcome {
  int status = -1;  // exit status, or 128 + signal number if a signal ended it
  std::string out;  // bytes written to standard output
  std::string err;  // bytes written to standard error
};

// Path of a program built by this project.
std::string program_path(const std::string& name);

// The emulator that runs a cross build's programs, or "" in a native build.
const char* program_emulator();

// Runs a built program with `dir` as its current directory and /dev/null as
// its standard input, with the signal dispositions of a user's shell. `env`
// ("K=V" strings) is its whole environment. Where another host's programs are
// under test (program_host.h), its runner runs instead, with `env` and then
// the program's path as its arguments.
Outcome run_program(const std::string& name, const std::filesystem::path& dir,
                    const std::vector<std::string>& env = {});

// Like run_program, but always this build's own program: what another host's
// is compared with.
Outcome run_own_program(const std::string& name, const std::filesystem::path& dir,
                        const std::vector<std::string>& env = {});

// Like run_program, but the child first runs `prepare` (after chdir, before
// exec) and the parent runs `while_running(pid)` once the child has exec'd
// the program, before it waits for its end.
Outcome run_program_with(const std::string& name, const std::filesystem::path& dir,
                         const std::vector<std::string>& env, const std::function<void()>& prepare,
                         const std::function<void(int pid)>& while_running);

// Forks; the child changes to `dir` and runs `body`, which must end the
// process (a return counts as status 254). Children start with every signal at
// its default action and none blocked, as from a user's shell, and with
// /dev/null as standard input.
Outcome run_in_child(const std::filesystem::path& dir, const std::function<void()>& body);

// For a child spawned otherwise, as the leader of a new process group, that
// runs a program which ends by itself: puts it under the reaper's watch. (A
// child that runs the test's own code puts itself under it as it starts:
// reaper::watch_own_group.)
void watch_child(int pid);

// Waits until child `pid` (watched) has ended, kills what is left of its
// group and reaps it: its wait status.
int end_child(int pid);

// Each wait below lasts as long as it takes, or until process `pid` has
// ended: a program that never gets there hangs the test, which its time
// limit ends, rather than go on from the wrong moment.

// Waits until process `pid`, a program, handles the break signals
// (platform::break_signals) itself, that is until it has installed its
// handlers.
void wait_for_break_handler(int pid);

// Waits until process `pid`, a program, sleeps in the open or a read of a
// FIFO input.txt (its handlers are in place by then).
void wait_until_blocked(int pid);

// Waits until process `pid`, a program, has a file called `name` open.
void wait_for_open(int pid, const std::string& name);

}  // namespace support_test
