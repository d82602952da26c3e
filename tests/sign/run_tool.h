// Runs a program as a real process and collects its exit code and what it printed.
#pragma once

#include <string>
#include <vector>

namespace signtest {

struct ToolRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// A Unix path as this program opens it: under Wine mapped to drive Z:, natively as it is.
std::string FromHostPath(const std::string& hostPath);

// `program` may be a Unix path under Wine (it is mapped to drive Z:). `scratch` names a file
// that receives the output.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& scratch);

}  // namespace signtest
