/*
 * Builds the report texts by appending part after part, so that an absent code, an empty message
 * or an empty location leaves out its label and line ends too.
 */
#include "core/fatal_report.h"

namespace core {

std::string FormatFatalReport(std::optional<int> errorCode, std::string_view message, std::string_view location) {
  std::string text = "运行时出错!\r\n";
  if (errorCode) text += "错误代码：" + std::to_string(*errorCode) + "\r\n";
  if (!message.empty()) {
    text += "错误信息：";
    text += message;
    text += "\r\n";
  }
  if (!location.empty()) {
    text += "\r\n";
    text += location;
  }
  return text;
}

std::string FormatAllocationFailure(std::size_t bytes) {
  return "分配 " + std::to_string(bytes) + " 字节内存失败!";
}

}  // namespace core
