// The real meta object (object 32 with its events, beside oTime and oGamepad) in a world with a
// save area on disk: the game started in its first room, the window and audio calls the settings
// make written down, and the save file read back as JSON.
#pragma once

#include <string>
#include <vector>

#include "runner/builtin/ini_file.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/file/save_location.h"
#include "runner/script/registry/function_registry.h"
#include "tests/game/files_world.h"

namespace game_test {

class MetaFilesWorld : public FilesWorld {
protected:
    // What the settings asked of the window and the mixer.
    struct Calls {
        std::vector<double> fullscreen;
        std::vector<std::pair<double, double>> size;
        std::vector<double> gain;
        bool isFullscreen = true;
        double displayWidth = 1920, displayHeight = 1080;
    };
    static Calls& Seen() {
        static Calls calls;
        return calls;
    }
    static double Number(const RValue* args, int32_t i) { return Value(args[i]).AsReal(); }
    static void FakeSetFullscreen(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
        Seen().fullscreen.push_back(Number(args, 0));
        Seen().isFullscreen = Number(args, 0) != 0;
    }
    static void FakeGetFullscreen(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
        result.Free();
        result.InitBool(Seen().isFullscreen);
    }
    static void FakeSetSize(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
        Seen().size.push_back({Number(args, 0), Number(args, 1)});
    }
    static void FakeGain(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) { Seen().gain.push_back(Number(args, 0)); }
    static void FakeDisplayWidth(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
        result.Free();
        result.InitReal(Seen().displayWidth);
    }
    static void FakeDisplayHeight(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
        result.Free();
        result.InitReal(Seen().displayHeight);
    }

    void SetUp() override {
        FilesWorld::SetUp();
        Seen() = Calls{};
        Function_Replace("window_set_fullscreen", FakeSetFullscreen);
        Function_Replace("window_get_fullscreen", FakeGetFullscreen);
        Function_Replace("window_set_size", FakeSetSize);
        Function_Replace("audio_master_gain", FakeGain);
        Function_Replace("display_get_width", FakeDisplayWidth);
        Function_Replace("display_get_height", FakeDisplayHeight);
        LoadSave_InstallIniFileAccess();
    }
    void TearDown() override {
        Ini_Reset();
        g_IniFileAccess = IniFileAccess{};
        FilesWorld::TearDown();
    }
    // Starts the game: the meta object's Create, Game Start and Room Start.
    void StartGame() {
        // The three live through every room, as the game's data makes them.
        Object(1, "oGamepad", {})->flags |= OBJECT_PERSISTENT;
        Object(29, "oTime", {{EVENT_CREATE, 0, "zvs_Object_oTime_Create_0"}})->flags |= OBJECT_PERSISTENT;
        Object(32, "Meta",
               {{EVENT_CREATE, 0, "zvs_Object_Meta_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_Meta_Step_0"},
                {EVENT_OTHER, 2, "zvs_Object_Meta_Other_2"},
                {EVENT_OTHER, 3, "zvs_Object_Meta_Other_3"},
                {EVENT_OTHER, 4, "zvs_Object_Meta_Other_4"},
                {EVENT_OTHER, 5, "zvs_Object_Meta_Other_5"}})
            ->flags |= OBJECT_PERSISTENT;
        Room(0, "RoomInit", {32});
        Room(1, "RoomMenu", {});
        Start();
        meta = Value(Obj(First(32)));
    }
    Value Member(const Value& owner, const std::string& name) {
        return top->Call(zvs::fn<"variable_struct_get">, owner, name.c_str());
    }
    Value Catalogue(const char* name) { return top->Call(zvs::fn<"variable_instance_get">, meta, name); }
    Value Entry(const char* catalogue, const std::string& name) { return Member(Catalogue(catalogue), name); }
    static Obj Global() { return Obj(GlobalStruct_Get()); }
    // The save map of a save file's text (a runner map; the document is kept for the test).
    Value SaveMapOf(const std::string& bytes) {
        document = top->Call(zvs::fn<"json_decode">, bytes.substr(0, bytes.find('\0')).c_str());
        return top->Call(zvs::fn<"ds_list_find_value">, top->Call(zvs::fn<"ds_map_find_value">, document, "ROOT"), 0);
    }
    // A save file of one save map written as JSON text (and the zero byte).
    static std::string SaveText(const std::string& saveMapJson) {
        return std::string("{\"ROOT\":[") + saveMapJson + "]}" + std::string(1, '\0');
    }
    Value meta;
    Value document;
};

}  // namespace game_test
