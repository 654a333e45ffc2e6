#pragma once
// A line of progress on a terminal: shown only when the stream is a
// terminal and the work has gone on for more than a second, rewritten in
// place a few times a second, and cleared at the end.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace design {

class Progress {
public:
    explicit Progress(std::FILE* terminal);
    ~Progress() { Clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Shows the text, when due.
    void Show(std::string_view text);
    // Removes the line, if one is shown.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* out_;  // null when not a terminal
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
};

}  // namespace design
