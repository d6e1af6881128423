// The inputs of a rollback game: the game's input definition (labels bound to input codes), the
// local input packed into bits each frame, the synced inputs of every player, and one player's
// input unpacked into a struct with "_pressed" and "_released" members.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QZObjectBase;

struct InputDefinition {
    std::string label;
    int32_t code = 0;
};

// A byte array with its size; resizing keeps the bytes of a record that already has the size.
class InputBuffer {
public:
    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }
    int32_t Size() const { return int32_t(bytes_.size()); }
    void Resize(int32_t size) {
        if (size != Size()) bytes_.assign(size_t(size < 0 ? 0 : size), 0);
    }
    void Zero() { std::fill(bytes_.begin(), bytes_.end(), 0); }

private:
    std::vector<uint8_t> bytes_;
};

// The packed width in bits of an input code.
int32_t Rollback_InputWidth(int32_t code);

// Raises "Empty input definition." and the other definition errors of a bad struct.
void Rollback_DefineInput(QZObjectBase* definition);
void Rollback_DefineMockInput(int32_t player, QZObjectBase* definition);
// The twelve default entries, only while no definition exists.
void Rollback_DefineDefaultInput();
void Rollback_AllocInputBuffers(int32_t players);
const InputBuffer& Rollback_GatherLocalInput();
void Rollback_StoreSyncedInput();
// A new struct holding the player's input; raises "Input player_id %d is out of range.".
QZObjectBase* Rollback_GetInput(int32_t player, bool syncTest);
void Rollback_ClearInputState();
// Forgets the definition too (tests).
void Rollback_ResetInput();

int32_t Rollback_GetInputSize();
int32_t Rollback_GetInputPlayers();
const std::vector<InputDefinition>& Rollback_GetInputDefinitions();
InputBuffer& Rollback_GetSyncedInput();
InputBuffer& Rollback_GetPreviousSyncedInput();

// Bits at a cursor, most significant first (the packed layout).
void Rollback_WriteInputBits(uint8_t* bytes, int32_t size, int32_t cursor, int32_t width, uint32_t value);
uint32_t Rollback_ReadInputBits(const uint8_t* bytes, int32_t size, int32_t cursor, int32_t width);
