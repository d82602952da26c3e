// An owner for the runtime's heap texts (NewText, JoinTexts, GetProgramDirectory, ...): the
// text is released with FreeMemory when the owner goes. A record slot that must hold a raw
// text takes it with release().
#pragma once

#include <memory>

#include "core/runtime.h"

namespace core {

struct TextDeleter {
  void operator()(const char* text) const { FreeMemory(text); }
};

using OwnedText = std::unique_ptr<char, TextDeleter>;

}  // namespace core
