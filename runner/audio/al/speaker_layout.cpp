// Speaker arrangements and the panning table: 512 directions around the listener, each spread
// over its two nearest speakers with a constant-power (cosine and sine) law.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/audio/al/audio_log.h"
#include "runner/audio/al/device.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

std::string& LayoutForTests() {
    static std::string value;
    return value;
}

struct Arrangement {
    int32_t numChan;
    int32_t listed;  // speakers in angle order, the low-frequency one (when present) last
    // Leading entries that take part in panning. The low-frequency speaker is left out, so six
    // channels have 6 listed and 5 panned.
    int32_t panned;
    int32_t channels[8];
    float degrees[8];
};

// Channel ids: 0 front left, 1 front right, 2 front centre, 3 low-frequency, 4 back left,
// 5 back right, 6 back centre, 7 side left, 8 side right.
bool ArrangementFor(int32_t channelCount, Arrangement* a) {
    // A count with no case leaves the arrangement untouched and answers false.
    switch (channelCount) {
        case 1: *a = {1, 1, 1, {2}, {0}}; return true;
        case 2: *a = {2, 2, 2, {0, 1}, {-90, 90}}; return true;
        case 4: *a = {4, 4, 4, {4, 0, 1, 5}, {-135, -45, 45, 135}}; return true;
        case 6: *a = {6, 6, 5, {4, 0, 2, 1, 5, 3}, {-110, -30, 0, 30, 110, 0}}; return true;
        case 7: *a = {7, 7, 6, {7, 0, 2, 1, 8, 6, 3}, {-90, -30, 0, 30, 90, 180, 0}}; return true;
        case 8: *a = {8, 8, 7, {4, 7, 0, 2, 1, 8, 5, 3}, {-150, -90, -30, 0, 30, 90, 150, 0}}; return true;
    }
    return false;
}

// Matches are exact and case-sensitive. The low-frequency speaker has no name here, so a layout
// string cannot move it.
int32_t SpeakerNamed(const std::string& name) {
    static constexpr struct {
        const char* longName;
        const char* shortName;
        int32_t channel;
    } kNames[] = {
        {"front-left", "fl", 0},  {"front-right", "fr", 1}, {"front-center", "fc", 2}, {"back-left", "bl", 4},
        {"back-right", "br", 5},  {"back-center", "bc", 6}, {"side-left", "sl", 7},    {"side-right", "sr", 8},
    };
    for (const auto& n : kNames)
        if (name == n.longName || name == n.shortName) return n.channel;
    return -1;
}

}  // namespace

const char* Config_GetString(const char* block, const char* key, const char* fallback) {
    // The pointer refers to the static string, so it holds only until the next
    // Config_SetLayoutForTests.
    if (!block && key && std::strcmp(key, "layout") == 0 && !LayoutForTests().empty()) return LayoutForTests().c_str();
    return fallback;
}

bool Config_GetBool(const char*, const char*, bool fallback) { return fallback; }

void Config_SetLayoutForTests(const char* value) { LayoutForTests() = value ? value : ""; }

// Reads pairs such as "fl=-30, fr=30", given in degrees and stored in radians, then sorts by
// angle. Speakers that are not named keep their angle. An empty value returns before the sort, so
// the arrays must already come in ascending order.
void Device_ParseSpeakerAngles(const char* optionName, const char* value, float* angles, int32_t* channels,
                               int32_t count) {
    if (!value || !*value) return;
    const std::string text(value, strnlen(value, 255));
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;

        const size_t equals = item.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        std::string name = item.substr(0, equals);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        const int32_t channel = SpeakerNamed(name);
        if (channel < 0) {
            Audio_Print("Unknown speaker for %s: \"%s\"\n", optionName, name.c_str());
            continue;
        }
        const char* number = item.c_str() + equals + 1;
        while (*number == ' ') ++number;
        // Text that is not a number reads as 0, which places the speaker straight ahead.
        const long angle = std::strtol(number, nullptr, 10);
        for (int32_t i = 0; i < count; ++i) {
            if (channels[i] != channel) continue;
            if (angle < -180 || angle > 180)
                Audio_Print("Invalid angle for speaker \"%s\": %ld\n", name.c_str(), angle);
            else
                angles[i] = static_cast<float>(angle) * kPi / 180.0f;
            // Leaves after the first match even when the angle was refused. A known speaker that
            // this arrangement lacks matches nothing and is passed over without a message.
            break;
        }
    }
    // Selection sort: at each place the first smallest of the rest is swapped in.
    for (int32_t i = 0; i < count; ++i) {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < count; ++j)
            if (angles[j] < angles[smallest]) smallest = j;
        if (smallest != i) {
            std::swap(angles[i], angles[smallest]);
            std::swap(channels[i], channels[smallest]);
        }
    }
}

void Device_SetSpeakerArrangement(ALCdevice_struct* device) {
    Arrangement a{};
    if (!ArrangementFor(FormatChannels(device->format), &a)) a = {2, 2, 2, {0, 1}, {-90, 90}};
    device->NumChan = a.numChan;
    float angles[8];
    int32_t channels[8];
    for (int32_t i = 0; i < a.listed; ++i) {
        angles[i] = a.degrees[i] * kPi / 180.0f;
        channels[i] = a.channels[i];
        // Speaker2Chan keeps the arrangement's own order; the sort below reorders just the local
        // channels used to build the table.
        device->Speaker2Chan[i] = a.channels[i];
    }
    // The panned speakers are sorted among themselves; the low-frequency one stays last.
    Device_ParseSpeakerAngles("layout", Config_GetString(nullptr, "layout", ""), angles, channels, a.panned);
    (void)Config_GetBool(nullptr, "scalemix", false);
    if (a.numChan > 2) (void)Config_GetBool(nullptr, "stereodup", false);

    const int32_t last = a.panned - 1;
    for (int32_t p = 0; p < 512; ++p) {
        float* row = device->panning[p];
        for (int32_t k = 0; k < 9; ++k) row[k] = 0.0f;
        // One speaker has no neighbour to share with, so it takes full gain in each row.
        if (a.panned == 1) {
            row[channels[0]] = 1.0f;
            continue;
        }
        const int32_t q = p % 128;
        // Undoes Panning_LutIndex: there q is 128 * im / (re + im), so the tangent is q / (128 -
        // q), and row 64 gives 45 degrees. q stops at 127, so the divisor is at least 1.
        float theta = std::atan(static_cast<float>(q) / static_cast<float>(128 - q));
        // Moves the angle to its quadrant, within -180 to 180 degrees like the speaker angles: row
        // 256 becomes -180 and row 384 becomes -90.
        if (p >= 384)
            theta -= kHalfPi;
        else if (p >= 256)
            theta -= kPi;
        else if (p >= 128)
            theta += kHalfPi;
        bool placed = false;
        for (int32_t i = 0; i < last; ++i) {
            // The half-open range gives a direction exactly on a speaker to one pair. Two speakers
            // at equal angles form an empty range, so the division here never meets zero.
            if (angles[i] <= theta && theta < angles[i + 1]) {
                // Stereo at -90 and 90 with theta 0 gives t of 45 degrees, so both speakers get
                // about 0.71 and the squares add up to 1.
                const float t = (theta - angles[i]) * kHalfPi / (angles[i + 1] - angles[i]);
                row[channels[i]] = std::cos(t);
                row[channels[i + 1]] = std::sin(t);
                placed = true;
                break;
            }
        }
        if (!placed) {
            // What is left lies in the gap from the last speaker round the back to the first. For
            // stereo, row 256 wraps from -180 to 180 and both speakers again get about 0.71.
            const float wrapped = theta < angles[0] ? theta + kTwoPi : theta;
            const float t = (wrapped - angles[last]) * kHalfPi / (angles[0] + kTwoPi - angles[last]);
            row[channels[last]] = std::cos(t);
            row[channels[0]] = std::sin(t);
        }
    }
    device->SetupChannels();
}
