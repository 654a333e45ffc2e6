/*
 * Rewrites a single status line in place, and stays silent when the stream is no terminal.
 */
#include "design/progress.h"

#include <unistd.h>

namespace design {

Progress::Progress(std::FILE* terminal)
    : out_(terminal && isatty(fileno(terminal)) ? terminal : nullptr), start_(Clock::now()), last_(start_) {}

void Progress::Show(std::string_view text) {
    if (!out_) return;
    const Clock::time_point now = Clock::now();
    // After Clear the next text appears at once, even within 100 ms.
    if (now - start_ < std::chrono::seconds(1) || (shown_ && now - last_ < std::chrono::milliseconds(100))) return;
    last_ = now;
    shown_ = true;
    // The precision bounds the text, which need not be null-terminated.
    std::fprintf(out_, "\r\x1b[K%.*s", static_cast<int>(text.size()), text.data());
    std::fflush(out_);
}

void Progress::Clear() {
    if (!shown_) return;
    std::fprintf(out_, "\r\x1b[K");
    std::fflush(out_);
    shown_ = false;
}

}  // namespace design
