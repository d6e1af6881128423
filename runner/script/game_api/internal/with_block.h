// The range a with-block loops over, restoring self and other however it ends. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

class WithBlock {
public:
    WithBlock(QZObjectBase*& self, QZObjectBase*& other, const RValue& target) : self_(self), other_(other) {
        more_ = iterator_.Begin(self_, other_, target) > 0;
    }
    ~WithBlock() { iterator_.End(self_, other_); }
    WithBlock(const WithBlock&) = delete;
    WithBlock& operator=(const WithBlock&) = delete;

    struct End {};
    struct Cursor {
        WithBlock* block;
        Obj operator*() const { return Obj(block->self_); }
        void operator++() { block->more_ = block->iterator_.Next(block->self_); }
        bool operator!=(End) const { return block->more_; }
    };
    Cursor begin() { return Cursor{this}; }
    End end() { return End{}; }

private:
    WithIterator iterator_;
    QZObjectBase*& self_;
    QZObjectBase*& other_;
    bool more_;
};

}  // namespace zvs
