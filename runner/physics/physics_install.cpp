// Where the rest of the runner meets the physics glue: an instance's body from its object's
// physics settings, the room's world made, copied and ended with the room, and the seams.
#include <cmath>
#include <cstdio>

#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/physics_variable_services.h"
#include "runner/physics/physics_builtins.h"
#include "runner/physics/physics_world.h"
#include "runner/platform/runner_options.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sprite/sprite.h"

namespace physics_install_cpp {

// Does nothing when the room already has a world. A source room's world is copied in preference to
// building one from the room's settings.
void StartWorld(RoomState* room, const RoomState* source) {
    if (room->physics) return;
    if (source && source->physics) {
        room->physics = CPhysicsWorld::CopyFrom(source->physics);
        // Points the copy at its new owner instead of the source room.
        room->physics->room = room;
    } else if (room->physicsWorld) {
        Physics_CreateRoomWorld(room);
    }
}

void DeleteWorld(RoomState* room) {
    delete room->physics;
    // Cleared so that StartWorld can give the room a world again and nothing deletes this one
    // twice.
    room->physics = nullptr;
}

}  // namespace physics_install_cpp

CPhysicsWorld* Physics_CreateRoomWorld(RoomState* room) {
    // A second call returns the existing world and does not read the settings again.
    if (room->physics) return room->physics;
    auto* settings = static_cast<CRoom*>(room);
    const int32_t speed = host::Version2() ? int32_t(host::ClockFPS()) : room->speed;
    auto* world = new CPhysicsWorld(settings->physicsPixToMeters, speed);
    world->room = room;
    world->SetGravity(float(settings->physicsGravityX), float(settings->physicsGravityY));
    room->physics = world;
    // Marks the room as physical even if its settings did not, so StartWorld builds a world for it
    // after a DeleteWorld.
    room->physicsWorld = true;
    return world;
}

void Physics_CreateInstanceBody(CInstance* instance, RoomState* room) {
    const CObjectType* type = instance->objectType;
    // An instance without physics settings, a valid sprite or a world in its room simply gets no
    // body; this is not an error.
    if (!type || !type->usesPhysics || !Sprite_Exists(instance->spriteIndex) || !room || !room->physics) return;
    CPhysicsWorld* world = room->physics;
    const std::vector<float>& pts = type->shapePoints;
    const size_t count = pts.size() / 2;
    if (count < 1) {
        DebugConsole_Output("Physics data with no vertices found, ignoring\n");
        return;
    }
    // The record goes whatever happens below (it is only the carrier of the object's settings).
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    const int32_t fixtureId = fixture->id;
    // Deletes the record on every way out, including the early returns and an exception from a
    // script error.
    struct Drop {
        int32_t id;
        ~Drop() { PhysicsFixture_Delete(id); }
    } drop{fixtureId};
    const float r = world->scale, sx = instance->imageXScale, sy = instance->imageYScale;
    float ox = 0, oy = 0;
    switch (type->shape) {
        case 0: {
            // The first pair is the centre and the third value the radius, so two pairs are needed
            // before pts[2] may be read.
            if (count < 2) {
                char text[512];
                std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", type->name.c_str());
                Script_RuntimeErrorText(text);
                return;
            }
            // A circle cannot become an ellipse. Mirroring one axis fails too: scales -1 and 1
            // differ by 2.
            if (std::fabs(sx - sy) >= 1e-4f) {
                char text[512];
                std::snprintf(text, sizeof text,
                              "Image scale for physics object using circle collision should not vary across axes: %s\n",
                              type->name.c_str());
                Script_RuntimeErrorText(text);
                return;
            }
            // Pixels to world units: radius 16 at image scale 2 and world scale 0.1 gives 3.2.
            fixture->SetCircleShape(r * pts[2] * sx);
            // Unlike the radius, the offset is not multiplied by r. sx serves for y as well, since
            // the scales were just found equal.
            ox = -pts[0] * sx, oy = -pts[1] * sx;
            break;
        }
        case 1:
        case 2: {
            fixture->SetPolygonShape();
            // Mirroring one axis reverses the winding, which AddPoint would reject, so the points
            // are then read backwards: 3, 2, 1, 0 for four. Two negative scales amount to a half
            // turn and keep the order.
            const bool mirrored = sx * sy < 0;
            for (size_t k = 0; k < count; ++k) {
                const size_t i = mirrored ? count - 1 - k : k;
                fixture->AddPoint(r * pts[2 * i] * sx, r * pts[2 * i + 1] * sy);
            }
            break;
        }
        default: break;
    }
    fixture->linearDamping = type->linearDamping;
    fixture->angularDamping = type->angularDamping;
    fixture->awake = type->awake;
    if (type->kinematic) fixture->kinematic = true;
    fixture->def.isSensor = type->sensor;
    // Narrowed to the 16 bits of a Box2D group index.
    fixture->group = int16_t(type->collisionGroup);
    fixture->def.density = type->density;
    fixture->def.restitution = type->restitution;
    fixture->def.friction = type->friction;
    world->CreateObject(fixture, instance, ox, oy, true);
}

// Clearing the pointer makes a repeated call harmless, as deleting null does nothing.
void Physics_RemoveInstanceBody(CInstance* instance) {
    delete instance->physicsObject;
    instance->physicsObject = nullptr;
}

void Physics_ReleaseAll() {
    PhysicsFixture_DeleteAll();
    PhysicsJoint_ForgetAll();
}

// Must run before instances or rooms use these services. The registrar is only stored here for a
// later call, while the variables are installed at once.
void Physics_Install() {
    using namespace physics_install_cpp;
    InstanceServices& s = g_InstanceServices;
    s.physicsCreateBody = Physics_CreateInstanceBody;
    s.physicsRemoveBody = Physics_RemoveInstanceBody;
    s.physicsWorldStart = StartWorld;
    s.physicsWorldDelete = DeleteWorld;
    g_Registrar_Physics = Physics_RegisterFunctions;
    Physics_InstallVariables();
    if (g_RunnerOptions.physicsAssertHandler) Physics_InstallAssertHandler();
}
