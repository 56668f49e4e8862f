// What a test process starts must not outlive it, even when it ends without
// running another line of its own: a crash, or the SIGKILL of a time-out.
// Each process a test starts leads a process group of its own, watched here
// while it runs. A reaper process, forked once per test process, learns the
// watched groups through a pipe, and once the test process has ended, however
// (the pipe's far end closes with it), kills every group still watched.
#pragma once

namespace support_test::reaper {

// Kills process group `group` should this process end before forget(group).
// Called by the parent, after its child has started: for a child that runs
// only a program that ends by itself.
void watch(int group);

// Before a fork: the pipe to this process's reaper, for the child to call
// watch_own_group() with.
int pipe_for_child();

// First of all in a child forked after pipe_for_child(): makes it the leader
// of a new process group and puts the group on the watch before a line of the
// child's own runs, so that nothing it does (ending this process, say) can
// come first. Only system calls: the parent may have other threads. A child
// that cannot reach the reaper ends at once, with status 125.
void watch_own_group(int pipe);

// Takes `group` off the watch: call it before its leader is reaped, while the
// group's number cannot yet be another's.
void forget(int group);

}  // namespace support_test::reaper
