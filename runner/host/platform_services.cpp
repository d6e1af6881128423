#include "runner/host/platform_services.h"

#include <cstdlib>

#include "runner/file/file_system.h"
#include "runner/file/platform_paths.h"
#include "runner/script/error/console.h"

namespace {

float (*g_frequencyHook)() = nullptr;
bool g_releaseMode = false;
void (*g_releaseModeHook)(bool) = nullptr;

}  // namespace

std::optional<std::string> OS_GetEnvironmentVariable(const char* name) {
    if (name == nullptr) return std::nullopt;
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

float Display_GetFrequency() { return g_frequencyHook ? g_frequencyHook() : 0.0f; }

void Display_SetFrequencyHook(float (*frequency)()) { g_frequencyHook = frequency; }

uint32_t NextPowerOfTwo(uint32_t value) {
    if (value <= 1) return 1;
    if (value > 0x80000000u) return 0;
    uint32_t v = value - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

std::string Text_NarrowWide(std::u16string_view text) {
    std::string narrow(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
    return narrow;
}

void Runner_SetReleaseMode(bool release) {
    g_releaseMode = release;
    if (g_releaseModeHook) g_releaseModeHook(release);
}

bool Runner_GetReleaseMode() { return g_releaseMode; }

void Runner_SetReleaseModeHook(void (*changed)(bool release)) { g_releaseModeHook = changed; }
