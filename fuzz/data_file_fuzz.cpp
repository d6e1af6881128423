// Feeds one input through both walks of the data-file loader, with fresh tables each time, without
// a word on the console.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/quiet_streams.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/audio_group.h"
#include "runner/datafile/data_file.h"
#include "runner/fx/effect_chunk.h"
#include "runner/fx/effects_manager.h"
#include "runner/graphics/shader_asset.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/room/room_chunk.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/sprite/sprite_chunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Console_SetLogHook(nullptr);
        g_DataFileServices.startCollector = false;
        Room_RegisterChunkReaders();
        Sprite_RegisterChunkReaders();
        Audio_RegisterChunkReaders();
        Effect_RegisterChunkReaders();
        Shader_RegisterChunkReader();
        Sequence_RegisterChunkReaders();
        // Sprites read their frame sequences through the sequence reader.
        SpriteSequence_Install();
        Particle_RegisterChunkReaders();
        // Every streamed sound's own file is there, so the sound reader goes on past it.
        g_AudioHostServices.bundlePath = [](const char* name, std::string* path) {
            *path = name;
            return true;
        };
        return true;
    }();
    (void)quiet;
    if (size > 64u << 20) return 0;
    const QuietStreams quietStreams;
    // The walks patch the image in place: give them a copy.
    std::vector<uint8_t> image(data, data + size);
    {
        FunctionTableScope functions;
        VariableTablesScope variables;
        // Names the seeds' function references resolve to.
        for (const char* name : {"first", "show_message"})
            Function_Add(name, [](RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {}, 0, false);
        // The second walk runs even when the pre-pass refused the file: it must hold up alone.
        LoadGame_PrePass(image.data(), uint32_t(image.size()));
        LoadGame_ProcessChunks(image.data(), uint32_t(image.size()));
        Room_FreeAll();
        // Rooms raise the layer ids' high marks: each input starts from none, so a finding
        // replays alone.
        Layer_ResetGlobals();
        Sequence_ReleaseAll();
        Sprite_ResetForLoad();
        Audio_FreeSoundTables();
        Shader_ClearTable();
        AudioGroupTable_Clear();
        g_EffectsManager.Reset();
        ParticleAssets_Forget();
        Particle_Init();
        DataFile_Release();
        DebugInfo_Load(std::vector<uint8_t>(data, data + size));
        Code_GetCompiledEntry(0);
        DebugInfo_Release();
    }
    GC_FreeAllObjects();
    g_GlobalObject = nullptr;
    GC_SetGlobalStruct(nullptr);
    GC_SetGlobalContainer(nullptr);
    return 0;
}
