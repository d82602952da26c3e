// The texts of the fatal runtime error's report box (GBK bytes in the program). Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr char kFatalReportTitle[] = "错误";
inline constexpr char kFormDataUnreadable[] = "载入窗口模板数据段出错!";
inline constexpr char kStartupWindowFailed[] = "载入启动窗口失败";

// "运行时出错!", then "错误代码：" with the code when there is one, "错误信息：" with the message
// when it is not empty, then the location lines; lines end in CR LF.
std::string FormatFatalReport(std::optional<int> errorCode, std::string_view message, std::string_view location);

// "分配 %d 字节内存失败!" with the byte count asked for (as an unsigned number: a request of more
// than 2 GiB must not read as negative).
std::string FormatAllocationFailure(std::size_t bytes);

}  // namespace core
