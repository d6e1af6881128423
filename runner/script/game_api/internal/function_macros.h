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
