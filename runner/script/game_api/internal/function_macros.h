// The macros under ZVS_SCRIPT, ZVS_METHOD and the other definitions: a function's shape, its registration and the head of its body. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

#define ZVS_SCRIPT_SIGNATURE_(symbol) \
    RValue& symbol(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args)
#define ZVS_REGISTER_(symbol, storedName, reference)                                                      \
    static const CompiledCodeRegistrar zvs_registrar_##symbol {                                           \
        storedName, reinterpret_cast<CompiledFunction>(&symbol), reference                                \
    }

// The function `symbol` and the head of its body, which runs as a member of a view of type
// FrameType (script is the function's record, or null) on the function's Frame. The body is
// taken in by the function, its one caller (a compiler left to itself keeps a large body apart),
// so the view's parts stay in registers. The result is preset before anything else: a call passes an
// undefined one, almost always, and leaves it as it is (detail::IsPresetResult).
#define ZVS_DEFINE_FUNCTION_(symbol, storedName, FrameType, script)                                       \
    namespace {                                                                                           \
    struct symbol##_body final : ::zvs::FrameType {                                                       \
        using FrameType::FrameType;                                                                       \
        ZVS_FAST_ inline auto Run();                                                                    \
    };                                                                                                    \
    }                                                                                                     \
    ZVS_SCRIPT_SIGNATURE_(symbol) {                                                                       \
        if (!::zvs::detail::IsPresetResult(result)) [[unlikely]]                                         \
            return ::zvs::detail::PresetAndCall(&symbol, self, other, result, argc, args);               \
        ::zvs::Frame zvs_frame(storedName, self, other);                                                  \
        return ::zvs::detail::RunBody<symbol##_body>(zvs_frame, __LINE__, script, result, argc, args);  \
    }                                                                                                     \
    auto symbol##_body::Run()

// function Name(...) { ... }: "zvs_Script_Name", record s::Name. ZVS_CONSTRUCTOR for
// function Name(...) constructor { ... }.
#define ZVS_DECLARE_SCRIPT(Name)          \
    namespace s {                         \
    extern ::zvs::ScriptName Name;        \
    }                                     \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_##Name)
#define ZVS_SCRIPT_RECORD_(Name)                                           \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_##Name);                              \
    namespace s {                                                          \
    ::zvs::ScriptName Name{"zvs_Script_" #Name, &zvs_Script_##Name};       \
    }                                                                      \
    ZVS_REGISTER_(zvs_Script_##Name, s::Name.link.name, &s::Name.link);
#define ZVS_SCRIPT(Name)     \
    ZVS_SCRIPT_RECORD_(Name) \
    ZVS_DEFINE_FUNCTION_(zvs_Script_##Name, "zvs_Script_" #Name, ScriptFrame, &s::Name)
#define ZVS_CONSTRUCTOR(Name)                                                                        \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_##Name);                                                        \
    namespace s {                                                                                    \
    ::zvs::ScriptName Name{"zvs_Script_" #Name, &zvs_Script_##Name, &::zvs::detail::kMethodsOf<#Name>}; \
    }                                                                                                \
    ZVS_REGISTER_(zvs_Script_##Name, s::Name.link.name, &s::Name.link);                              \
    ZVS_DEFINE_FUNCTION_(zvs_Script_##Name, "zvs_Script_" #Name, ConstructorFrame, &s::Name)

// A method of type Owner, bound as member Method of every struct Owner's constructor makes (after
// its body, or where the body calls BindMethods()), in the order the type's methods are written:
// "zvs_Script_anon@Method@Owner", record m::Owner::Method. A child type's method of the same name
// replaces its parent's; the parent's stays callable as Call(m::Parent::Method, ...). Keep a
// type's methods in the file of its constructor, so that their order is the file's.
#define ZVS_METHOD(Owner, Method)                                                                        \
    ZVS_ANON_RECORD_(Owner, Method);                                                                             \
    static ::zvs::detail::MethodBinding zvs_binding_##Owner##_##Method{&::zvs::v<#Method>, &m::Owner::Method, \
                                                                      nullptr};                          \
    [[maybe_unused]] static const auto& zvs_written_##Owner##_##Method = ::zvs::detail::kWritten<#Method>; \
    static const ::zvs::detail::MethodRegistrar zvs_binder_##Owner##_##Method{                          \
        ::zvs::detail::kMethodsOf<#Owner>, zvs_binding_##Owner##_##Method};                               \
    ZVS_DEFINE_FUNCTION_(zvs_Script_anon_##Method##_##Owner, "zvs_Script_anon@" #Method "@" #Owner, ScriptFrame, \
                         &m::Owner::Method)

// An anonymous function of Owner that no constructor binds (a callback, a body given to
// Method(function, target)): "zvs_Script_anon@Name@Owner", record m::Owner::Name.
#define ZVS_FUNCTION_OF(Owner, Name)                                                                 \
    ZVS_ANON_RECORD_(Owner, Name);                                                                           \
    ZVS_DEFINE_FUNCTION_(zvs_Script_anon_##Name##_##Owner, "zvs_Script_anon@" #Name "@" #Owner, ScriptFrame, \
                         &m::Owner::Name)
#define ZVS_DECLARE_METHOD(Owner, Method)  \
    namespace m::Owner {                   \
    extern ::zvs::ScriptName Method;       \
    }                                      \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_anon_##Method##_##Owner)
#define ZVS_ANON_RECORD_(Owner, Method)                                                                           \
    ZVS_SCRIPT_SIGNATURE_(zvs_Script_anon_##Method##_##Owner);                                             \
    namespace m::Owner {                                                                                   \
    ::zvs::ScriptName Method{"zvs_Script_anon@" #Method "@" #Owner, &zvs_Script_anon_##Method##_##Owner};   \
    }                                                                                                      \
    ZVS_REGISTER_(zvs_Script_anon_##Method##_##Owner, m::Owner::Method.link.name, &m::Owner::Method.link)

// A script asset's top-level code: "zvs_GlobalScript_Asset" (the script shape).
#define ZVS_GLOBAL_SCRIPT(Asset)                                                       \
    ZVS_SCRIPT_SIGNATURE_(zvs_GlobalScript_##Asset);                                   \
    ZVS_REGISTER_(zvs_GlobalScript_##Asset, "zvs_GlobalScript_" #Asset, nullptr);      \
    ZVS_DEFINE_FUNCTION_(zvs_GlobalScript_##Asset, "zvs_GlobalScript_" #Asset, ScriptFrame, nullptr)

// An object event: "zvs_Object_Object_Event_N", with self and other. The body is taken in by the
// event function, its one caller: one call and one frame set-up fewer per instance.
#define ZVS_EVENT(Object, Event, N)                                                                     \
    void zvs_Object_##Object##_##Event##_##N(QZObjectBase* self, QZObjectBase* other);                  \
    ZVS_REGISTER_(zvs_Object_##Object##_##Event##_##N, "zvs_Object_" #Object "_" #Event "_" #N, nullptr); \
    namespace {                                                                                         \
    struct zvs_Object_##Object##_##Event##_##N##_body final : ::zvs::Frame {                            \
        using Frame::Frame;                                                                             \
        ZVS_FAST_ inline void Run();                                                                  \
    };                                                                                                  \
    }                                                                                                   \
    void zvs_Object_##Object##_##Event##_##N(QZObjectBase* self, QZObjectBase* other) {                 \
        zvs_Object_##Object##_##Event##_##N##_body frame("zvs_Object_" #Object "_" #Event "_" #N, self,  \
                                                         other);                                         \
        frame.Run();                                                                                    \
    }                                                                                                   \
    void zvs_Object_##Object##_##Event##_##N##_body::Run()


// A room's creation code or the creation code of an instance a room places, with the event shape
// (self the instance, or the room code's own struct): ZVS_ROOM_CODE(Room_RoomInit_Create) is
// "zvs_Room_RoomInit_Create", ZVS_ROOM_CODE(RoomCC_RoomMenu_0_Create) "zvs_RoomCC_RoomMenu_0_Create".
#define ZVS_ROOM_CODE(Name)                                                                            \
    void zvs_##Name(QZObjectBase* self, QZObjectBase* other);                                          \
    ZVS_REGISTER_(zvs_##Name, "zvs_" #Name, nullptr);                                                  \
    namespace {                                                                                        \
    struct zvs_##Name##_body final : ::zvs::Frame {                                                    \
        using Frame::Frame;                                                                            \
        ZVS_FAST_ inline void Run();                                                                   \
    };                                                                                                 \
    }                                                                                                  \
    void zvs_##Name(QZObjectBase* self, QZObjectBase* other) {                                         \
        zvs_##Name##_body frame("zvs_" #Name, self, other);                                            \
        frame.Run();                                                                                   \
    }                                                                                                  \
    void zvs_##Name##_body::Run()
