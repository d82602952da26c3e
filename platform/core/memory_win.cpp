// The runtime's blocks come from the process heap. The program's built-in constant texts lie in
// its own image; releasing one of them (or null) does nothing.
#include <windows.h>

#include <cstdint>

#include "core/fatal_report.h"
#include "core/memory_bounds.h"
#include "core/runtime.h"

namespace core {

namespace {

struct Bounds {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};
Bounds g_constantTexts;

Bounds ImageBounds() {
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto begin = reinterpret_cast<std::uintptr_t>(base);
  return {begin, begin + nt->OptionalHeader.SizeOfImage};
}

bool IsConstantText(const void* block) {
  // Asked before StartRuntime (or after the end released them): the image is still where it was.
  const Bounds bounds = g_constantTexts.begin != 0 ? g_constantTexts : ImageBounds();
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  return address >= bounds.begin && address < bounds.end;
}

}  // namespace

namespace detail {

void RecordConstantTextBounds() { g_constantTexts = ImageBounds(); }
void ForgetConstantTextBounds() { g_constantTexts = {}; }

}  // namespace detail

void* AllocateMemory(std::size_t bytes) {
  void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
  if (block == nullptr) FatalRuntimeError(FormatAllocationFailure(bytes).c_str());
  return block;
}

void FreeMemory(const void* block) {
  if (block == nullptr || IsConstantText(block)) return;
  HeapFree(GetProcessHeap(), 0, const_cast<void*>(block));
}

}  // namespace core
