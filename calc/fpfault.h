#pragma once
// Floating-point faults. Invalid operation, division by zero and overflow end
// the handler in which they occur; underflow, denormal and precision results
// are quiet. They are detected from the x87 status flags, tested after each
// step that can fault, so that the first fault in evaluation order is the one
// reported.

#include <cstdint>
#include <exception>

namespace calc {

enum class FpKind : std::uint8_t { Invalid, DivByZero, Overflow };

class FpFault : public std::exception {
public:
    explicit FpFault(FpKind kind) : kind_(kind) {}
    FpKind kind() const noexcept { return kind_; }
    const char* what() const noexcept override;

private:
    FpKind kind_;
};

namespace fpu {

// x87 status word bits of the three faults.
constexpr std::uint16_t kInvalid = 0x01;
constexpr std::uint16_t kDivByZero = 0x04;
constexpr std::uint16_t kOverflow = 0x08;
constexpr std::uint16_t kFaults = kInvalid | kDivByZero | kOverflow;

// The flags of both units: the x87 status word, and the SSE status register,
// where the C library's extended logarithm raises its faults. The fault bits
// sit at the same positions in both.
inline std::uint16_t Status() {
    std::uint16_t sw;
    std::uint32_t mxcsr;
    asm volatile("fnstsw %0" : "=am"(sw));
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return static_cast<std::uint16_t>(sw | (mxcsr & 0x3F));
}

inline void Clear() {
    std::uint32_t mxcsr;
    asm volatile("fnclex");
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~0x3Fu;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

// Keeps the compiler from moving the computation of v past a later flag
// test: the value must exist before the (volatile) test reads the flags.
inline void Pin(long double& v) { asm volatile("" : "+t"(v)); }
inline void Pin(double& v) { asm volatile("" : "+x"(v)); }

// Raises the fault whose flag is set, clearing the flags, as the floating-point
// unit is reset before a fault is reported. Within one tested step only one
// fault can be the first; when several flags are set the order below is the
// order in which they can follow each other (an overflow's infinity can make a
// later operation invalid, never the reverse).
[[noreturn]] void Raise(std::uint16_t status);

inline void Check() {
    std::uint16_t s = Status();
    if (s & kFaults) [[unlikely]]
        Raise(s);
}

// Pins v, then checks the flags.
inline void Check(long double& v) {
    Pin(v);
    Check();
}
inline void Check(double& v) {
    Pin(v);
    Check();
}

[[noreturn]] void RaiseKind(FpKind kind);

}  // namespace fpu
}  // namespace calc
