// The frames of game functions: what a body runs in and calls. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

// ---------------------------------------------------------------------------------------------
// Frames: the prologue and epilogue of every compiled function, and what its body calls.

// The frame of the game function running now (null outside game code): a call made on a value
// passes its self as other.
extern Frame* g_CurrentFrame;

class Frame {
public:
    Frame(const char* name, QZObjectBase* selfObject, QZObjectBase* otherObject)
        : self(selfObject), other(otherObject), owner_(selfObject), savedFrame_(g_CurrentFrame) {
        trace_.Push(name);
        g_CurrentFrame = this;
    }
    ~Frame() {
        trace_.Pop();
        g_CurrentFrame = savedFrame_;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The source line of the statement about to run (error reports show it).
    void Line(int32_t line) { trace_.line = line; }

    // script(args...): a known compiled script, called directly with this self and other.
    template <class... A>
    Value Call(At<ScriptName> script, const A&... args) {
        ArgPack pack(args...);
        Value result;
        Line(script.line);
        script.what.Function()(self.ptr, other.ptr, result.Raw(), pack.count, pack.pointers);
        return result;
    }
    // A function by its link record: a built-in, a script or an extension function.
    template <class... A>
    Value Call(At<FunctionName> function, const A&... args) {
        ArgPack pack(args...);
        Line(function.line);
        return CallFunction(function.what.Id(), pack.count, pack.pointers);
    }
    // callee(args...) for a method value (or a function index) held in a value.
    template <class... A>
    Value Invoke(At<Value> callee, const A&... args) {
        ArgPack pack(args...);
        Value result;
        Line(callee.line);
        Method_Call(self.ptr, other.ptr, result.Raw(), pack.count, callee.what.Raw(), pack.pointers);
        return result;
    }
    // new Constructor(args...): a new struct whose prototype is the constructor's static
    // struct, built by the constructor with this self as other.
    template <class... A>
    Value New(At<ScriptName> constructor, const A&... args) {
        ArgPack pack(args...);
        Line(constructor.line);
        return NewStruct(constructor.what, self.ptr, pack.count, pack.pointers);
    }
    // new of a constructor held in a value (a method value, a script reference or a script's
    // function index, as a catalogue entry keeps its item type); a value that is no constructor
    // raises the runtime's error.
    template <class... A>
    Value NewFrom(At<Value> constructor, const A&... args) {
        ArgPack pack(args...);
        Line(constructor.line);
        return NewFromValue(constructor.what, pack.count, pack.pointers);
    }
    // A struct literal with interned member names: Struct({{v<"code">, 7}, {v<"name">, "x"}}).
    struct Field {
        template <detail::NameText N>
        Field(const detail::VarNameOf<N>& field, Value fieldValue) : name(field), value(std::move(fieldValue)) {
            detail::NoteWritten<N>();
        }
        const VarName& name;
        Value value;
    };
    Value Struct(std::initializer_list<Field> fields);
    // A method value of a compiled function bound to self (to target, when given; an Obj() for
    // none).
    Value Method(const ScriptName& function) { return Method(function, self); }
    Value Method(const ScriptName& function, Obj target);

    WithBlock With(const Value& target) { return WithBlock(self.ptr, other.ptr, target.Raw()); }
    WithBlock With(Obj target) { return With(Value(target)); }
    // A target code (all, noone ...), an object index or an instance id.
    WithBlock With(int32_t code) { return With(Value(code)); }

    Obj Global() { return Obj(GlobalStruct_Get()); }

    Obj self;
    Obj other;

protected:
    Value CallFunction(int32_t id, int32_t argc, RValue** args);
    static Value NewStruct(const ScriptName& constructor, QZObjectBase* caller, int32_t argc, RValue** args);
    Value NewFromValue(const Value& constructor, int32_t argc, RValue** args);

private:
    ArrayOwnerScope owner_;  // self owns the arrays it writes in place
    ScriptTraceFrame trace_;
    Frame* savedFrame_;
};

// What the body of a script function, a method body or a script asset's top-level code runs in:
// the function's Frame (made by the function around it) and its own call: result, arguments,
// record. The call's parts are kept apart from the Frame, which the runtime and every callee can
// reach (g_CurrentFrame, the stack trace): a compiler then keeps them in registers instead of
// storing each into the frame for callees that never read them.
class ScriptFrame {
public:
    // result: preset to undefined by the function (detail::IsPresetResult).
    ScriptFrame(Frame& frame, const ScriptName* script, RValue& result, int32_t argc, RValue** args)
        : self(frame.self), other(frame.other), frame_(frame), script_(script), result_(result), argc_(argc),
          args_(args) {}
    ScriptFrame(const ScriptFrame&) = delete;
    ScriptFrame& operator=(const ScriptFrame&) = delete;

    // Argument n (past the count, undefined), read as a Value reads: `Value a = Arg(0);`,
    // `Arg(0).AsInt32()`, `x += Arg(0)`.
    ArgValue Arg(int32_t n) const { return ArgValue(n < argc_ ? args_[n] : &g_UndefinedArgument); }
    int32_t ArgCount() const { return argc_; }
    // Sets the result: `return Return(value);`.
    void Return(const Value& value) { result_.Assign(value.Raw()); }
    // The function's static struct (made on first use), and whether its statics are still to be
    // initialised (true once).
    Obj Statics() const { return StaticsOf(script_); }
    bool StaticsNeedInit() const { return ::Statics_NeedInit(Statics().ptr); }

    // What a Frame gives its body, on the function's own frame.
    void Line(int32_t line) { frame_.Line(line); }
    template <class... A>
    Value Call(At<ScriptName> script, const A&... args) {
        return frame_.Call(script, args...);
    }
    template <class... A>
    Value Call(At<FunctionName> function, const A&... args) {
        return frame_.Call(function, args...);
    }
    template <class... A>
    Value Invoke(At<Value> callee, const A&... args) {
        return frame_.Invoke(callee, args...);
    }
    template <class... A>
    Value New(At<ScriptName> constructor, const A&... args) {
        return frame_.New(constructor, args...);
    }
    template <class... A>
    Value NewFrom(At<Value> constructor, const A&... args) {
        return frame_.NewFrom(constructor, args...);
    }
    Value Struct(std::initializer_list<Frame::Field> fields) { return frame_.Struct(fields); }
    Value Method(const ScriptName& function) { return frame_.Method(function); }
    Value Method(const ScriptName& function, Obj target) { return frame_.Method(function, target); }
    WithBlock With(const Value& target) { return frame_.With(target); }
    WithBlock With(Obj target) { return frame_.With(target); }
    WithBlock With(int32_t code) { return frame_.With(code); }
    Obj Global() { return frame_.Global(); }

    // The frame's own self and other (a with-block changes them).
    Obj& self;
    Obj& other;

protected:
    static Obj StaticsOf(const ScriptName* script);

    Frame& frame_;
    const ScriptName* script_;
    RValue& result_;
    int32_t argc_;
    RValue** args_;
};

// A constructor's frame: self's prototype is the constructor's static struct from the start.
class ConstructorFrame : public ScriptFrame {
public:
    ConstructorFrame(Frame& frame, const ScriptName* script, RValue& result, int32_t argc, RValue** args);

    // `: Parent(args...)`: runs the parent constructor on self, then links the static
    // prototype chain (this static -> the parent's static) and names self's class.
    template <class... A>
    void Inherit(At<ScriptName> parent, const A&... args) {
        ArgPack pack(args...);
        Line(parent.line);
        InheritFrom(parent.what, pack.count, pack.pointers);
    }
    // Binds the type's methods (each ZVS_METHOD of this type) as members of self, in the order
    // they are written, replacing what the parent bound under the same names. Done once: here
    // when the body calls it (a body that calls its own methods), else when the body ends.
    void BindMethods();
    // When the body ends: the methods, unless the body bound them.
    void BindMethodsOnce() {
        if (!bound_ && script_->methods && script_->methods->first) BindMethods();
    }

    Obj statics;

private:
    void InheritFrom(const ScriptName& parent, int32_t argc, RValue** args);
    bool bound_ = false;
};

// An object event's (or room creation code's) frame: no arguments, no result.
using EventFrame = Frame;

inline void detail::SetCallLine(int32_t line) {
    if (g_CurrentFrame) g_CurrentFrame->Line(line);
}

}  // namespace zvs
