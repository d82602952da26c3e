/*
 * Runs a program as a child process with stdout and stderr sent to one scratch file, waits for it,
 * then reads that file back as the output. Windows and POSIX each have their own RunTool, and the
 * Windows one first maps the program path through FromHostPath. Each run truncates the scratch
 * file, so runs that share one must not overlap.
 */
#include "run_tool.h"

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace signtest {
namespace {

// A file that cannot be opened gives an empty string. Binary mode keeps line ends as the program
// wrote them.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string FromHostPath(const std::string& hostPath) {
  std::string path = hostPath;
#ifdef _WIN32
  // For example, /tmp/a becomes Z:\tmp\a, while a path that starts with a drive letter is left
  // alone.
  if (!path.empty() && path[0] == '/') {
    path = "Z:" + path;
    for (char& c : path)
      if (c == '/') c = '\\';
  }
#endif
  return path;
}

#ifdef _WIN32
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& scratch) {
  const std::string path = FromHostPath(program);
  std::string commandLine = "\"" + path + "\"";
  for (const std::string& arg : args) commandLine += " \"" + arg + "\"";
  // The child can use the file as its output only if the handle is inheritable and CreateProcessA
  // is told to inherit.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(scratch.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ToolRun run;
  if (out == INVALID_HANDLE_VALUE) return run;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  run.output = ReadAll(scratch);
  return run;
}
#else
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& scratch) {
  ToolRun run;
  // O_CLOEXEC closes this descriptor at execv. The copies dup2 makes as 1 and 2 lack the flag and
  // stay open.
  int out = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return run;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    dup2(out, 1);
    dup2(out, 2);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  close(out);
  int status = 0;
  // A child ended by a signal has no exit code, so -1 remains.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.output = ReadAll(scratch);
  return run;
}
#endif

}  // namespace signtest
