// The updater's built-in texts and file names (GBK bytes in the program).
#pragma once

namespace updater::texts {

inline constexpr char kArchiveName[] = "vantrelclip.zip";
inline constexpr char kSeparator[] = "\\";
inline constexpr char kSecondExecutable[] = "\\vantrelclip.exe";
inline constexpr char kApplication[] = "\\Vantrel.exe";
inline constexpr char kApplicationImage[] = "Vantrel.exe";
inline constexpr char kEndApplication[] = "Taskkill /f /im Vantrel.exe";
inline constexpr char kQuote[] = "\"";

inline constexpr char kSuccessTitle[] = "恭喜";
inline constexpr char kSuccessText[] = "更新成功！确定后返回程序！";
inline constexpr char kFailureTitle[] = "提示";
inline constexpr char kFailureText[] = "自动更新失败！确定后返回程序！";

}  // namespace updater::texts
