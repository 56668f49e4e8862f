#include "process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

std::string slurp(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
  return bytes;
}

int scratch_file() {
  char name[] = "/tmp/capture-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  unlink(name);
  return fd;
}

int decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Forks with fd 1 and 2 captured in scratch files; `child` must not return.
Outcome fork_captured(const std::function<void()>& child, const std::function<void(int)>& parent) {
  const int out = scratch_file();
  const int err = scratch_file();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    child();
    _exit(254);
  }
  if (parent) parent(pid);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  Outcome outcome{decode(status), slurp(out), slurp(err)};
  close(out);
  close(err);
  return outcome;
}

}  // namespace

TempDir::TempDir() {
  char name[] = "/tmp/batch-test-XXXXXX";
  if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> TempDir::read(const std::string& name) const {
  std::ifstream file(path_ / name, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string program_path(const std::string& name) { return std::string(PROGRAMS_DIR) + "/" + name; }

Outcome run_program_with(const std::string& name, const std::filesystem::path& dir,
                         const std::vector<std::string>& env,
                         const std::function<void()>& prepare,
                         const std::function<void(int pid)>& while_running) {
  const std::string path = program_path(name);
  std::vector<char*> envp;
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  return fork_captured(
      [&] {
        const int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, 0);
        close(null_input);
        if (chdir(dir.c_str()) != 0) _exit(253);
        if (prepare) prepare();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        execve(path.c_str(), argv, envp.data());
        _exit(252);
      },
      while_running);
}

Outcome run_program(const std::string& name, const std::filesystem::path& dir,
                    const std::vector<std::string>& env) {
  return run_program_with(name, dir, env, nullptr, nullptr);
}

Outcome run_in_child(const std::filesystem::path& dir, const std::function<void()>& body) {
  return fork_captured(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(253);
        body();
      },
      nullptr);
}

std::string report(std::uint16_t code, runtime::Location where) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n", code % 256u,
                where.segment, where.offset);
  return line;
}

}  // namespace testing_support
