// Room for the income text in the WebAssembly module's own memory: a host
// outside the module (JavaScript) writes the text there and hands its
// address to TaxCalculator. The room is everything above the module's stack
// and static data, so it needs no allocator and no state of its own: the
// memory grows only when a text comes that is longer than it holds.
#include <cstddef>
#include <cstdint>

#include "levorant.h"

// Set by the linker: the first address above the stack and the static data.
// The linker gives it this reserved name.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" unsigned char __heap_base;

namespace {

constexpr std::uint64_t PageSize = 65536;  // WebAssembly's unit of memory

}  // namespace

// Returns room for `length` code units and the terminating zero, or null
// when the memory cannot grow that far.
extern "C" LevorantChar* IncomeBuffer(std::uint32_t length) noexcept {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(&__heap_base);
  static_assert(alignof(std::max_align_t) % alignof(LevorantChar) == 0);
  const std::uint64_t end = start + (std::uint64_t{length} + 1) * sizeof(LevorantChar);
  const std::uint64_t size = std::uint64_t{__builtin_wasm_memory_size(0)} * PageSize;
  if (end > size) {
    const std::uint64_t pages = (end - size + PageSize - 1) / PageSize;
    if (__builtin_wasm_memory_grow(0, static_cast<std::size_t>(pages)) == SIZE_MAX) return nullptr;
  }
  return reinterpret_cast<LevorantChar*>(&__heap_base);
}
