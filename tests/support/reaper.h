// What a test process starts must not outlive it, even when it ends without
// running another line of its own: a crash, or the SIGKILL of a time-out.
// Each process a test starts leads a process group of its own, watched here
// while it runs. A reaper process, forked once per test process, learns the
// watched groups through a pipe, and once the test process has ended, however
// (the pipe's far end closes with it), kills every group still watched.
#pragma once

namespace testing_support::reaper {

// Kills process group `group` should this process end before forget(group).
void watch(int group);

// Takes `group` off the watch: call it before its leader is reaped, while the
// group's number cannot yet be another's.
void forget(int group);

}  // namespace testing_support::reaper
