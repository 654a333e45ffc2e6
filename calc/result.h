#pragma once
// The result of a function whose failure its caller must tell: the value,
// or the problem why there is none, as a value of its own (a kind and its
// numbers, never a sentence: the programs put it in words). No Qt here.

#include <utility>
#include <variant>

namespace calc {

template <class T, class Problem>
class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Problem problem) : v_(std::in_place_index<1>, std::move(problem)) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return std::get<0>(v_); }
    T& operator*() { return std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    T value_or(T fallback) const { return has_value() ? std::get<0>(v_) : std::move(fallback); }
    const Problem& problem() const { return std::get<1>(v_); }

private:
    std::variant<T, Problem> v_;
};

}  // namespace calc
