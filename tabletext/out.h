#pragma once
// Collects text and hands it on in large pieces, to a file, a string or a
// function of the caller's.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tabletext {

class Out {
public:
    explicit Out(std::FILE* file) : file_(file) {}
    explicit Out(std::string* target) : target_(target) {}
    // `sink` returns false when it could not take a piece; nothing more is
    // handed to it then.
    explicit Out(std::function<bool(std::string_view)> sink) : sink_(std::move(sink)) {}
    ~Out() { Flush(); }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    void Put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kChunk) Flush();
    }
    void Put(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kChunk) Flush();
    }
    void Flush();
    // Whether every byte reached the file or the sink so far.
    bool Ok() const { return ok_; }
    // Marks the output as failed: a part of it was lost before it reached
    // this (a temporary file that could not be written).
    void Fail() { ok_ = false; }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::FILE* file_ = nullptr;
    std::string* target_ = nullptr;
    std::function<bool(std::string_view)> sink_;
    std::string buffer_;
    bool ok_ = true;
};

}  // namespace tabletext
