// What the string built-ins share: the text result and the builder of long texts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace string_builtin {

inline void SetText(RValue& result, std::string_view text) { RValue_SetString(&result, text.data(), text.size()); }

// Text built piece by piece: a short one stays inside the object, a longer one moves to the
// heap. The result is then copied once into its string record.
class TextOut {
public:
    TextOut() = default;
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;
    ~TextOut() {
        if (data_ != inline_) std::free(data_);
    }

    void Append(const char* p, size_t n) {
        if (n > capacity_ - size_) Grow(n);
        std::memcpy(data_ + size_, p, n);
        size_ += n;
    }
    const char* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    void Grow(size_t n) {
        size_t wanted = capacity_ * 2;
        if (wanted < size_ + n) wanted = size_ + n;
        char* bigger = static_cast<char*>(data_ == inline_ ? std::malloc(wanted) : std::realloc(data_, wanted));
        if (!bigger) throw std::bad_alloc();
        if (data_ == inline_) std::memcpy(bigger, inline_, size_);
        data_ = bigger;
        capacity_ = wanted;
    }

    char inline_[256];
    char* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = sizeof inline_;
};

}  // namespace string_builtin
