// The bounds of the program's built-in constant texts, recorded at start and released at the end.
// Internal to the core runtime. UI thread.
#pragma once

namespace core::detail {

void RecordConstantTextBounds();
void ForgetConstantTextBounds();

}  // namespace core::detail
