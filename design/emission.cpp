#include "design/emission.h"

#include <charconv>
#include <cmath>

#include "calc/numtext.h"

namespace design {

std::optional<double> ReadPositive(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

namespace {

std::optional<long double> Shown(std::string_view totalText) {
    std::size_t end = 0;
    const long double total = calc::ParseReal(totalText, end);
    if (end == 0) return std::nullopt;
    return total;
}

}  // namespace

std::optional<double> OutletOf(double inlet, std::string_view totalText) {
    const std::optional<long double> total = Shown(totalText);
    if (!total) return std::nullopt;
    return static_cast<double>(1000.0L * inlet * (1.0L - *total));
}

std::string LimitTarget(double inlet, double limit) {
    return ShortText(static_cast<double>(1.0L - static_cast<long double>(limit) / (1000.0L * inlet)));
}

std::optional<bool> Meets(std::string_view totalText, double inlet, double limit) {
    const std::optional<long double> total = Shown(totalText);
    if (!total) return std::nullopt;
    return *total >= calc::ParseReal(LimitTarget(inlet, limit));
}

std::string ShortText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace design
