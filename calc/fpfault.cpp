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
    if (status & kOverflow)
        kind = FpKind::Overflow;
    else if (status & kDivByZero)
        kind = FpKind::DivByZero;
    RaiseKind(kind);
}

SavedFlags Save() { return {Status()}; }

void Restore(SavedFlags f) {
    // fldenv would be needed to set bits; clearing and raising the saved ones
    // through the C library keeps both x87 and SSE views consistent.
    Clear();
    int e = 0;
    if (f.status & kInvalid) e |= FE_INVALID;
    if (f.status & kDivByZero) e |= FE_DIVBYZERO;
    if (f.status & kOverflow) e |= FE_OVERFLOW;
    if (f.status & 0x10) e |= FE_UNDERFLOW;
    if (f.status & 0x20) e |= FE_INEXACT;
    if (e) std::feraiseexcept(e);
}

}  // namespace fpu
}  // namespace calc
