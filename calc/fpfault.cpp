/*
 * Turns floating-point status bits into thrown faults: Raise chooses one kind and RaiseKind clears
 * the flags first, so that a handler starts with none pending.
 */
#include "calc/fpfault.h"

#include <cfenv>

namespace calc {

const char* FpFault::what() const noexcept {
    switch (kind_) {
    case FpKind::Invalid: return "Invalid floating point operation";
    case FpKind::DivByZero: return "Floating point division by zero";
    case FpKind::Overflow: return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

namespace fpu {

void RaiseKind(FpKind kind) {
    Clear();
    std::feclearexcept(FE_ALL_EXCEPT);
    throw FpFault(kind);
}

void Raise(std::uint16_t status) {
    FpKind kind = FpKind::Invalid;
    // Invalid is only the fallback: a status of 0x09, overflow and invalid together, is reported
    // as Overflow.
    if (status & kOverflow)
        kind = FpKind::Overflow;
    else if (status & kDivByZero)
        kind = FpKind::DivByZero;
    RaiseKind(kind);
}

}  // namespace fpu
}  // namespace calc
