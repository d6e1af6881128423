// The physics tests' world: the variables world (frame world, built-in variables, a running room
// at index 0) with the physics seams and built-ins in, a sprite for bodies to need, and helpers
// that make physics objects and step the running room's world.
#pragma once

#include <cmath>

#include "runner/physics/physics_builtins.h"
#include "runner/physics/physics_particles.h"
#include "runner/physics/physics_world.h"
#include "tests/instance/test_sprites.h"
#include "tests/instance/variables_fixture.h"
#include "tests/support/builtin_call.h"

namespace physics_test {
using frame_test::ConsoleText;
using frame_test::EventActions;
using frame_test::Log;

class PhysicsWorldTest : public variables_test::VariablesWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        VariablesWorld::SetUp();
        Physics_Install();
        Physics_RegisterFunctions();
        sprite = instance_test::TestSprite_Add({1, SPRITE_BITMAP, 16, 16, 8, 8});
        room->speed = 60;
    }
    void TearDown() override {
        Release();
        // The world goes before the instances' records do.
        if (room->physics) {
            delete room->physics;
            room->physics = nullptr;
        }
        Physics_ReleaseAll();
        VariablesWorld::TearDown();
    }

    // A world in the running room: metres per pixel, gravity in metres per second squared.
    CPhysicsWorld* MakeWorld(float scale = 0.1f, float gx = 0, float gy = 10) {
        room->physicsWorld = true;
        room->physicsPixToMeters = scale;
        room->physicsGravityX = int32_t(gx), room->physicsGravityY = int32_t(gy);
        CPhysicsWorld* w = Physics_CreateRoomWorld(room);
        w->SetGravity(gx, gy);
        return w;
    }

    // A physics object type: a box of half size h pixels (polygon points clockwise on screen),
    // or a circle of radius h when circle is set.
    CObjectType* PhysicsObject(int32_t index, const char* name, float h, float density, bool circle = false,
                               std::initializer_list<std::pair<int32_t, int32_t>> events = {}, int32_t parent = -1) {
        CObjectType* type = Object(index, name, events, parent);
        type->usesPhysics = true;
        type->awake = true;
        type->spriteIndex = sprite;
        type->density = density;
        type->friction = 0.5f;
        if (circle) {
            type->shape = 0;
            type->shapePoints = {0, 0, h, 0};
        } else {
            type->shape = 1;
            type->shapePoints = {-h, -h, h, -h, h, h, -h, h};
        }
        return type;
    }

    // An instance with its body (the creation path of rooms and instance_create).
    CInstance* Body(int32_t object, float x, float y) {
        CInstance* instance = Make(object, x, y);
        instance->spriteIndex = sprite;
        Physics_CreateInstanceBody(instance, room);
        return instance;
    }

    // One frame's physics step of the running room.
    void Step(int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) Physics_StepRunningRoom();
    }

    instance_test::SpriteTableScope sprites;
    int32_t sprite = -1;
};

}  // namespace physics_test
