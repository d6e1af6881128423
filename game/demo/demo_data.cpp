#include "game/demo/demo_data.h"

#include "game/demo/demo_game.h"
#include "runner/script/game_api/data_file_codes.h"
#include "tools/content/script_table.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/object_chunks.h"
#include "tools/datafile/room_chunks.h"

std::vector<uint8_t> DemoData_Build(const DemoDataSettings& settings) {
    const char* create = nullptr;
    const char* step = nullptr;
    const char* object = nullptr;
    switch (settings.scene) {
        case DemoScene::Demo:
            object = "oDemo", create = demo::kDemoCreate, step = demo::kDemoStep;
            break;
        case DemoScene::Restart:
            object = "oDemoRestart", create = demo::kRestartCreate, step = demo::kRestartStep;
            break;
        case DemoScene::Fail:
            object = "oDemoFail", step = demo::kFailStep;
            break;
    }
    ObjtObject type;
    type.name = object;
    for (auto [eventType, name] : {std::pair{zvs::kEventCreate, create}, std::pair{zvs::kEventStep, step}}) {
        if (name == nullptr) continue;
        const int32_t code = zvs::CodeIndexOf(name);
        if (code < 0) return {};
        type.events.push_back({eventType, 0, code});
    }

    const int32_t roomSpeed = int32_t(settings.gameSpeed);
    RoomRecord first, second;
    first.name = "rDemoFirst";
    first.speed = roomSpeed;
    first.instances.push_back({.x = 32, .y = 32, .object = 0, .id = 100001});
    second.name = "rDemoSecond";
    second.speed = roomSpeed;
    second.instances.push_back({.x = 64, .y = 64, .object = 0, .id = 100002});

    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = settings.gameName;
    header.displayName = "Qazo Demo";
    header.windowWidth = 320;
    header.windowHeight = 240;
    header.gameSpeed = settings.gameSpeed;
    header.roomOrder = {0, 1};
    header.lastInstanceId = 100002;
    builder.Gen8(header);
    builder.Optn({});
    // The runner links the names of all its game code through the script table.
    if (!WriteScriptTable(builder)) return {};
    WriteObjt(builder, {type});
    WriteRoom(builder, {first, second});
    return builder.Build();
}
