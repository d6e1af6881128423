// A small world for the object-type, event-name and event-list tests: a clean script runtime with
// one compiled event function (code index 0) that records what it sees, the debug console
// captured, and the object table, event lists, instances and data image emptied afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/room.h"
#include "tests/instance/chunk_image.h"
#include "tests/script/script_runtime_fixture.h"
#include "tools/datafile/object_chunks.h"

namespace object_test {

// What the recording event saw of argument_relative, one entry per run.
inline std::vector<bool>& RelativeSeen() {
    static std::vector<bool> seen;
    return seen;
}
inline void RecordingEvent(QZObjectBase*, QZObjectBase*) { RelativeSeen().push_back(g_ArgumentRelative); }

class ObjectFixture : public script_test::ScriptRuntimeFixture {
protected:
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        Object_FreeAll();
        Object_FreeEventLists();
        RelativeSeen().clear();
        CompiledCode_AddFunction("zvs_Object_Any_Event_0", reinterpret_cast<CompiledFunction>(&RecordingEvent), nullptr);
        Code_FillLinkRecord(&record);
        savedEventListServices = g_EventListServices;
        g_EventListServices = EventListServices{};
        g_ArgumentRelative = false;
    }

    void TearDown() override {
        Room_SetCurrent(-1, nullptr);
        Room_FreeAll();
        g_PendingInstances = PendingInstanceLists{};
        Instance_DeleteAll();
        Object_FreeEventLists();
        Object_FreeAll();
        DataFile_Release();
        g_EventListServices = savedEventListServices;
        g_ArgumentRelative = false;
        ScriptRuntimeFixture::TearDown();
    }

    static std::string& Console() { return script_test::ConsoleText(); }

    // A data file of the format version with these objects; Object_Load reads its OBJT.
    static std::vector<uint8_t> Image(uint8_t version, const std::vector<ObjtObject>& objects) {
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.version = version;
        b.Gen8(header);
        WriteObjt(b, objects, version);
        return b.Build();
    }
    static bool Load(std::vector<uint8_t>& image) { return frame_test::ReadChunk(image, "OBJT", Object_Load); }

    // A type made in code; link with Object_Link once every type is in.
    static CObjectType* Type(int32_t index, const char* name, int32_t parent = -1) {
        return Object_Add(index, name, parent);
    }
    // An event whose code runs RecordingEvent (code index 0), or one without code.
    static CEvent* Event(CObjectType* type, int32_t eventType, int32_t subtype, bool withCode = true) {
        return Object_AddEvent(type, eventType, subtype, withCode ? 0 : -1);
    }

    CodeLinkRecord record{};
    EventListServices savedEventListServices;
};

}  // namespace object_test
