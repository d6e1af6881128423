// Device-bound maps: a ds_map saved as JSON behind an 80-character header derived from the
// machine's identifier, so that only the same machine reads it back. This binds a save to a
// device; it is no secret and no seal: the body is plain base64 that anyone may edit, and the
// header is a keyless digest of the identifier.
#pragma once

#include <cstdint>
#include <string>

// The identifier the header is built from; the default reads the system's machine id
// ("/etc/machine-id", then "/var/lib/dbus/machine-id"), "NOT SUPPORTED" when there is none.
// Tests set their own (null restores the default).
void DsMapSecure_SetMachineIdSource(std::string (*source)());

// The 80 lower-case hexadecimal characters of this machine's header.
std::string DsMap_DeviceHeader();
// Whether the 80 characters equal the header derived now (ten 8-character pieces).
bool DsMap_HeaderMatches(const char* header);

// The stored form of the map (header, then base64 of its JSON text and a zero byte).
std::string DsMapSecure_Encode(int32_t map);
// A new map from a stored form: its index; -1 when the header differs, the body is not strict
// base64 ending in exactly one zero byte, or the text is no JSON object. headerMatched tells
// the first case from the others.
int32_t DsMapSecure_Decode(const uint8_t* bytes, size_t length, bool* headerMatched);

// Fills the four ds_map_secure_* slots of the data-structure family.
void DsMapSecure_Install();
