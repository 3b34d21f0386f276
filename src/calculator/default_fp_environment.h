// The default floating-point environment for the length of a call, and
// the caller's own back afterwards.
//
// A library call runs on its caller's thread, in the caller's
// floating-point control state: a host may round toward an infinity or
// zero, unmask exceptions (classic Windows hosts built with Delphi or
// C++Builder unmask invalid, divide-by-zero and overflow), or flush
// subnormals to zero. The reader's short path, the rounding to single
// precision and the tax product each follow that state. So the estimate is
// made in the default state (round to nearest with ties to even, every
// exception masked, subnormals kept) and the caller's control state is put
// back before returning, exactly as it was. Where the caller's state is
// already the default, nothing is written.
//
// Per processor, what is saved and set:
//  - x86-64 and 32-bit x86: MXCSR, the SSE control and status register
//    (all of the library's arithmetic is SSE; the build keeps the x87 unit
//    out of it, so the x87 control word plays no part);
//  - AArch64: FPCR, the control register (the flags are in FPSR);
//  - s390x: the FPC register;
//  - ARM soft-float: nothing, the arithmetic is in software, always to
//    nearest and never trapping;
//  - WebAssembly: nothing, its arithmetic always rounds to nearest and
//    never traps;
//  - any other processor: the C library's fegetenv / fesetenv.
#ifndef LEVORANT_CALCULATOR_DEFAULT_FP_ENVIRONMENT_H
#define LEVORANT_CALCULATOR_DEFAULT_FP_ENVIRONMENT_H

#include <cstdint>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#if !defined(__SSE2__) || (defined(__i386__) && !defined(__SSE2_MATH__) && defined(__GNUC__))
#error "the arithmetic must be SSE2 (on 32-bit x86: -msse2 -mfpmath=sse)"
#endif
#define LEVORANT_FP_ENVIRONMENT_MXCSR 1
#elif defined(__aarch64__)
#define LEVORANT_FP_ENVIRONMENT_FPCR 1
#elif defined(__s390x__)
#define LEVORANT_FP_ENVIRONMENT_FPC 1
#elif defined(__wasm__) || (defined(__arm__) && defined(__SOFTFP__))
#define LEVORANT_FP_ENVIRONMENT_NONE 1
#else
#include <cfenv>
#define LEVORANT_FP_ENVIRONMENT_CFENV 1
#endif

namespace levorant::calculator {

// An empty volatile statement that takes `value` and gives it back in a
// floating-point register: called inside a DefaultFpEnvironment on the
// operand of its first operation, the operation comes after the
// environment is set; on its last result, before it is put back (volatile
// statements keep their order). It costs no instruction.
template <typename Value>
inline void HeldInEnvironment([[maybe_unused]] Value& value) noexcept {
  static_assert(std::is_same_v<Value, float> || std::is_same_v<Value, double>,
                "a value of the floating-point unit's registers");
#if defined(LEVORANT_FP_ENVIRONMENT_MXCSR)
  __asm__ __volatile__("" : "+x"(value));
#elif defined(LEVORANT_FP_ENVIRONMENT_FPCR)
  __asm__ __volatile__("" : "+w"(value));
#elif defined(LEVORANT_FP_ENVIRONMENT_FPC)
  __asm__ __volatile__("" : "+f"(value));
#elif defined(LEVORANT_FP_ENVIRONMENT_CFENV)
  __asm__ __volatile__("" : "+m"(value));
#endif
}

// Sets the default floating-point control state when made, if the
// caller's differs, and puts the caller's back when destroyed. The
// register accesses are volatile and clobber memory, so the compiler keeps
// them in place; arithmetic on values in registers is not tied to them
// (compilers treat it as free of side effects, and clang moves a product
// past the destructor), so the arithmetic between holds its first operand
// and its last result with HeldInEnvironment.
class DefaultFpEnvironment {
 public:
#if defined(LEVORANT_FP_ENVIRONMENT_MXCSR)
  // Every exception masked (bits 7 to 12), round to nearest (bits 13 and
  // 14 clear), no flush-to-zero (bit 15) or denormals-are-zero (bit 6).
  static constexpr std::uint32_t Default = 0x1F80;
  static constexpr std::uint32_t Flags = 0x3F;  // bits 0 to 5, status only

  DefaultFpEnvironment() noexcept {
    __asm__ __volatile__("stmxcsr %0" : "=m"(saved_) : : "memory");
    changed_ = (saved_ & ~Flags) != Default;
    if (changed_) {
      const std::uint32_t value = Default;
      __asm__ __volatile__("ldmxcsr %0" : : "m"(value) : "memory");
    }
  }
  ~DefaultFpEnvironment() {
    if (changed_) __asm__ __volatile__("ldmxcsr %0" : : "m"(saved_) : "memory");
  }

 private:
  std::uint32_t saved_;
  bool changed_;
#elif defined(LEVORANT_FP_ENVIRONMENT_FPCR)
  // FPCR 0: round to nearest, no traps, no flush-to-zero, no default NaN.
  DefaultFpEnvironment() noexcept {
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(saved_) : : "memory");
    if (saved_ != 0) __asm__ __volatile__("msr fpcr, %0" : : "r"(std::uint64_t{0}) : "memory");
  }
  ~DefaultFpEnvironment() {
    if (saved_ != 0) __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_) : "memory");
  }

 private:
  std::uint64_t saved_;
#elif defined(LEVORANT_FP_ENVIRONMENT_FPC)
  // The FPC's mask bits (the top byte), flags and data exception code
  // (the next two) and rounding mode (the low bits): 0 masks every
  // exception and rounds to nearest.
  static constexpr std::uint32_t Flags = 0x00FFFF00;

  DefaultFpEnvironment() noexcept {
    __asm__ __volatile__("efpc %0" : "=d"(saved_) : : "memory");
    changed_ = (saved_ & ~Flags) != 0;
    if (changed_) __asm__ __volatile__("sfpc %0" : : "d"(0u) : "memory");
  }
  ~DefaultFpEnvironment() {
    if (changed_) __asm__ __volatile__("sfpc %0" : : "d"(saved_) : "memory");
  }

 private:
  std::uint32_t saved_;
  bool changed_;
#elif defined(LEVORANT_FP_ENVIRONMENT_CFENV)
  DefaultFpEnvironment() noexcept {
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~DefaultFpEnvironment() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
#else
  // Nothing to save or set.
  DefaultFpEnvironment() noexcept {}
#endif

 public:
  DefaultFpEnvironment(const DefaultFpEnvironment&) = delete;
  DefaultFpEnvironment& operator=(const DefaultFpEnvironment&) = delete;
};

}  // namespace levorant::calculator

#endif
