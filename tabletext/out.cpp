/*
 * Hands the buffered text to the string, file or sink; after a failure, file and sink text is
 * discarded.
 */
#include "tabletext/out.h"

namespace tabletext {

void Out::Flush() {
    if (buffer_.empty()) return;
    if (target_) {
        target_->append(buffer_);
    } else if (file_ && ok_) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) ok_ = false;
    } else if (sink_ && ok_) {
        ok_ = sink_(buffer_);
    }
    buffer_.clear();
}

}  // namespace tabletext
