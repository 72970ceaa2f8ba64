/*
 * Runs the CLI binary at BRIXA_CLI_PATH as a child process with the given arguments, and returns
 * its exit status and everything it wrote. Two TTempFile objects receive the child's stdout and
 * stderr through their descriptors. Both are read back by path only after the child has been
 * reaped. Their destructors close and unlink both files whether RunCli returns or throws.
 */
#include "cli/CliRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace brixa::testing {

namespace {

// A temporary file that is removed again when the object goes away.
struct TTempFile {
  std::string Path;
  int Fd = -1;
  TTempFile() {
    const char* dir = std::getenv("TMPDIR");
    Path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/brixa-cli-test-XXXXXX";
    // mkstemp fills in the XXXXXX suffix in place, which is why the writable buffer of Path is
    // passed; afterwards Path holds the real name.
    Fd = mkstemp(Path.data());
    if (Fd < 0) throw std::runtime_error("mkstemp failed for " + Path);
  }
  ~TTempFile() {
    if (Fd >= 0) close(Fd);
    unlink(Path.c_str());
  }
  std::string Read() const {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

}  // namespace

TCliResult RunCli(const std::vector<std::string>& args) {
  TTempFile out;
  TTempFile err;

  std::vector<std::string> storage;
  storage.push_back(BRIXA_CLI_PATH);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Stdin comes from /dev/null, so a command that reads input sees end of file at once instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.Fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.Fd, STDERR_FILENO);
  pid_t pid = 0;
  // argv[0] is used both as the program path and as the child's first argument; storage keeps the
  // strings alive while argv points into them.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error(std::string("cannot start ") + BRIXA_CLI_PATH);

  int status = 0;
  // A wait interrupted by a signal returns -1; the loop repeats until the child's status is
  // collected.
  while (waitpid(pid, &status, 0) < 0) {
  }
  TCliResult result;
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = out.Read();
  result.Err = err.Read();
  return result;
}

}  // namespace brixa::testing
