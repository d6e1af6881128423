// Typed writes and checked reads of the game-save records of rooms, layers and cameras. The reader
// remembers the first short read: every later read gives 0 and the record counts as broken, so a
// truncated or hostile record is refused as a whole.
#pragma once

#include <cstdint>
#include <string>

#include "runner/script/memory/memory.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/value/rvalue.h"

namespace save_io {

inline void Write(IBuffer* b, int32_t type, double v) {
    RValue r;
    r.InitReal(v);
    b->Write(type, &r);
}
inline void S32(IBuffer* b, int32_t v) { Write(b, BUFFER_S32, v); }
inline void U32(IBuffer* b, uint32_t v) { Write(b, BUFFER_U32, v); }
inline void F32(IBuffer* b, float v) { Write(b, BUFFER_F32, v); }
inline void Text(IBuffer* b, const std::string& text) { b->WriteString(text.c_str()); }

class Reader {
public:
    explicit Reader(IBuffer* buffer) : b_(buffer) {}
    bool ok() const { return ok_; }
    void Fail() { ok_ = false; }
    int32_t S32() { return int32_t(Number(BUFFER_S32)); }
    uint32_t U32() { return uint32_t(Number(BUFFER_U32)); }
    float F32() { return float(Number(BUFFER_F32)); }
    bool Bool() { return S32() != 0; }
    std::string Text() {
        if (!ok_) return {};
        char* text = b_->ReadString();
        if (!text) {
            ok_ = false;
            return {};
        }
        std::string s(text);
        Mem_Free(text);
        return s;
    }
    // A count of records that follow: a negative one, or one beyond the limit, breaks the record.
    int32_t Count(int32_t limit) {
        const int32_t n = S32();
        if (n < 0 || n > limit) ok_ = false;
        return ok_ ? n : 0;
    }

private:
    double Number(int32_t type) {
        if (!ok_) return 0;
        RValue r;
        if (b_->Read(type, &r) != 0) {
            ok_ = false;
            return 0;
        }
        const double v = r.AsReal();
        r.Free();
        return v;
    }
    IBuffer* b_;
    bool ok_ = true;
};

}  // namespace save_io
