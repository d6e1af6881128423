// Particle birth, the per-step update of a system and its emitters' timers.
#include <algorithm>
#include <cmath>

#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/platform/random.h"
#include "runner/script/error/error.h"

namespace particle_sim_cpp {

constexpr double kDegrees = 57.295776;
constexpr double kRadians = 0.017453292519943295;

// Whole-channel blend of two colour words.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    // t = 0 gives a and t = 1 gives b. The added 0.5 rounds to nearest, so 0 and 255 at t = 0.5
    // give 128; the top byte comes out zero.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= (uint32_t(ca * (1 - t) + cb * t + 0.5) & 0xFF) << shift;  // both terms are >= 0
    }
    return out;
}

int32_t Channel(double v) { return std::clamp(int32_t(v + 0.5), 0, 255); }

// Inputs run from 0 to 255, and hue 255 wraps to 0 degrees. The result keeps red in the low byte:
// h 85 with full s and v is 120 degrees, which gives 0x00FF00.
uint32_t HsvToRgb(int32_t h, int32_t s, int32_t v) {
    double hue = h / 255.0 * 360.0;
    if (hue >= 360.0) hue = 0;
    const double sat = s / 255.0, val = v / 255.0;
    const double c = val * sat, x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1)), m = val - c;
    double r = 0, g = 0, b = 0;
    switch (int(hue / 60.0)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return uint32_t(Channel((b + m) * 255)) << 16 | uint32_t(Channel((g + m) * 255)) << 8 |
           uint32_t(Channel((r + m) * 255));
}

// The triangle wave in [-1, 1] the wiggles follow (f in 0 .. 4).
float Wave(float f) { return (f > 2 ? 4 - f : f) - 1; }

ParticleEmitter* EmitterAt(ParticleSystem* s, int32_t index) {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // The result is null for an index out of range.
    return index >= 0 && size_t(index) < s->emitters.size() ? s->emitters[index].get() : nullptr;
}

// Type and number come from the caller, so a burst can differ from what the emitter is set to
// stream. A draining emitter has exists off and so gives birth to nothing.
void BurstEmitter(ParticleSystem* s, ParticleEmitter* e, int32_t type, float number) {
    if (!e->exists || !e->enabled) return;
    ParticleEmitter_Stream(s, e->particles, e->xmin, e->ymin, e->xmax - e->xmin, e->ymax - e->ymin, e->shape,
                           e->distribution, type, number, e->relative);
}

// The spawn rule shared by deaths and steps: n > 0 adds n; n < 0 adds one with chance 1 / -n.
int32_t SpawnCount(int32_t n) {
    if (n > 0) return n;
    if (n < 0 && int32_t(Random_Real(1) * -double(n)) == 0) return 1;
    return 0;
}

// The first enabled, existing emitter of the system; a new one when there is none.
ParticleEmitter* PointEmitter(int32_t system, ParticleSystem* s) {
    for (auto& e : s->emitters)
        if (e && e->exists && e->enabled) return e.get();
    // Creation can fail, in which case EmitterAt turns the bad index into null and the caller must
    // test for it.
    return EmitterAt(s, ParticleEmitter_Create(system));
}

void AgeAndSpawn(ParticleSystem* s, ParticleList& list) {
    // Particles born in this pass are visited in it too, but what they spawn waits for the next
    // update: spawn cycles (a type whose step or death spawn makes its spawner again) and chains
    // of life-1 deaths would otherwise never end the pass.
    const int32_t bornBefore = list.count;
    int32_t visitEnd = list.count;
    for (int32_t i = 0; i < visitEnd; ++i) {
        Particle& p = list.records[i];
        p.age += 1;
        // The record stays in place until the compaction below, so indexes hold while births
        // append to the list.
        if (p.age >= p.life) p.alive = 0;
        // Read before spawning: a spawn may move the records.
        const ParticleType* t = ParticleType_Get(p.type);
        const float x = p.x, y = p.y;
        const int32_t ownType = p.type;
        const bool alive = p.alive != 0;
        // A particle in its last step makes its death spawn but not its step spawn. Only the step
        // spawn refuses its own type; a death may leave a successor of the same type.
        if (t && !alive) {
            if (const int32_t n = SpawnCount(t->death_number))
                ParticleSystem_AddParticles(s, list, x, y, t->death_type, n, false, 0);
        } else if (t && t->step_number != 0) {
            if (t->step_type == ownType) {
                Script_RuntimeErrorText("Error: a particle cannot spawn another of the same type");
            } else if (const int32_t n = SpawnCount(t->step_number)) {
                ParticleSystem_AddParticles(s, list, x, y, t->step_type, n, false, 0);
            }
        }
        // With 3 particles at the start, if the first spawns 2, the end moves to 5 and those two
        // are aged as well. If one of them spawns another, the end stays at 5 and the sixth keeps
        // age 0 until the next update.
        if (i < bornBefore) visitEnd = list.count;
    }
    // Compact: the living in order; the dead records stay behind them for reuse.
    int32_t alive = 0;
    // Swapping keeps the order of the living, which the drawing order relies on: A, dead, C
    // becomes A, C, dead with a count of 2.
    for (int32_t i = 0; i < list.count; ++i) {
        if (!list.records[i].alive) continue;
        if (alive != i) std::swap(list.records[alive], list.records[i]);
        ++alive;
    }
    list.count = alive;
}

// Moves a particle by one step. The increments and gravity change the stored speed and direction
// for good, while the wiggles bend just this step's displacement and are not written back.
void Move(Particle& p, const ParticleType& t) {
    p.xprevious = p.x, p.yprevious = p.y;
    p.speed = std::max(0.0f, p.speed + t.speed_incr);
    p.direction += t.dir_incr;
    p.angle += t.ang_incr;
    // Gravity is added as a vector and the sum turned back into speed and direction. Speed 3 at 0
    // degrees with gravity 4 at 270 gives vx 3 and vy 4, hence speed 5 at about 307 degrees. The
    // signs flip because y grows downwards while angles run counter-clockwise.
    if (t.grav_amount != 0) {
        const double d = p.direction * kRadians, e = t.grav_dir * kRadians, g = t.grav_amount;
        const double vx = std::cos(d) * p.speed + std::cos(e) * g;
        const double vy = -std::sin(d) * p.speed - std::sin(e) * g;
        double direction = p.direction;
        // With no horizontal part the heading is straight down or up. When both parts are zero the
        // old direction is kept, so a particle brought to rest does not lose its heading.
        if (vx != 0) {
            const double a = std::atan2(vy, vx) * kDegrees;
            direction = a > 0 ? 360 - a : -a;
        } else if (vy > 0) {
            direction = 270;
        } else if (vy < 0) {
            direction = 90;
        }
        // Wraps the direction into 0 to 360, also when it was below zero.
        p.direction = float(direction - std::floor(direction / 360) * 360);
        p.speed = float(std::sqrt(vx * vx + vy * vy));
    }
    const int32_t a = p.age, seed = p.wiggleSeed;
    // Dividing by 6 and by 5 maps the 24 and 20 step cycles onto the 0 to 4 that Wave expects.
    // Different multiples of the seed keep the direction and speed wiggles out of step with each
    // other.
    const float dw = Wave(float((a + 3 * seed) % 24) / 6.0f);
    const float sw = Wave(float((a + 4 * seed) % 20) / 5.0f);
    // In single precision, as the fields are: the double sine and cosine were most of an update.
    const float speed = p.speed + sw * t.speed_wiggle;
    const float direction = (p.direction + dw * t.dir_wiggle) * float(kRadians);
    p.x += std::cos(direction) * speed;
    p.y -= std::sin(direction) * speed;
}

void Grow(Particle& p, const ParticleType& t) {
    p.xsize = std::max(0.0f, p.xsize + t.size_xincr);
    p.ysize = std::max(0.0f, p.ysize + t.size_yincr);
    Particle_UpdateColour(p, t);
    // The alpha runs from alpha1 through alpha2 at half life to alpha3. With 1, 0.5 and 0, age 10
    // of 40 gives f 0.5 and alpha 0.75, and age 30 gives f 1.5 and alpha 0.25. A life below 1 uses
    // alpha2 and avoids dividing by zero.
    const float f = p.life < 1 ? 1.0f : 2.0f * float(p.age) / float(p.life);
    p.alpha = f < 1 ? (1 - f) * t.alpha1 + f * t.alpha2 : (f - 1) * t.alpha3 + (2 - f) * t.alpha2;
}

// Runs an emitter's timers for one update. A delay counts down first and ends in a burst; after
// that, modes other than 1 burst again each time the interval runs out. Unit 1 counts updates and
// other units count seconds, which stand still when no time service is set.
void Emit(ParticleSystem* s, ParticleEmitter* e) {
    const double seconds = g_ParticleServices.deltaMicroseconds ? g_ParticleServices.deltaMicroseconds() * 0.000001 : 0;
    if (e->delayCountdown > 0) {
        e->delayCountdown -= e->delay_unit == 1 ? 1.0 : seconds;
        if (e->delayCountdown <= 0) BurstEmitter(s, e, e->type, e->number);
    } else if (e->mode != 1) {
        e->intervalCountdown -= e->interval_unit == 1 ? 1.0 : seconds;
        if (e->intervalCountdown <= 0) {
            BurstEmitter(s, e, e->type, e->number);
            ParticleEmitter_RollInterval(e);
        }
    }
    // Once the last particle is gone the flag drops, and update and drawing skip the emitter from
    // then on.
    if (e->draining && e->particles.count == 0) e->draining = false;
}

}  // namespace particle_sim_cpp

using namespace particle_sim_cpp;

double Particle_RandomInRange(double min, double max, int32_t distribution) {
    const double r = max - min;
    // An empty or reversed range gives min without drawing a random number.
    if (r <= 0) return min;
    if (distribution != 1 && distribution != 2) return min + Random_Real(1) * r;
    double x;
    // Draws x between -3 and 3 and keeps it with probability exp(-x*x/2), which gives a bell
    // curve: a draw near 0 is nearly always kept, one at 2 about 14 times in 100.
    do {
        x = (Random_Real(1) - 0.5) * 6;
    } while (!(Random_Real(1) < std::exp(-x * x * 0.5)));
    // Distribution 1 puts the peak in the middle; 2 moves the lower half up so that the values
    // gather at both ends. Over 0 to 60, x = -1 gives 20 with distribution 1 and 50 with 2.
    if (distribution == 1) x += 3;
    else if (x < 0) x += 6;
    return min + x / 6 * r;
}

// At age 0 this picks the birth colour. From age 1 on, for a life of at least 1, just modes 1 and
// 2 change it, so the random modes keep what they drew.
void Particle_UpdateColour(Particle& p, const ParticleType& t) {
    const uint32_t* c = t.colours;
    if (p.age < 1 || p.life < 1) {
        switch (t.colourMode) {
            // In modes 3 and 4 the colours array holds a low and a high bound for each channel
            // instead of colour words, so c[0] and c[1] bound the first channel.
            case 3: {
                int32_t ch[3];
                for (int i = 0; i < 3; ++i)
                    ch[i] = int32_t(Particle_RandomInRange(int32_t(c[2 * i]), int32_t(c[2 * i + 1]), 0));
                p.colour = uint32_t(ch[2] & 0xFF) << 16 | uint32_t(ch[1] & 0xFF) << 8 | uint32_t(ch[0] & 0xFF);
                break;
            }
            case 4: {
                int32_t ch[3];
                for (int i = 0; i < 3; ++i)
                    ch[i] = std::clamp(int32_t(Particle_RandomInRange(int32_t(c[2 * i]), int32_t(c[2 * i + 1]), 0)),
                                       0, 255);
                p.colour = HsvToRgb(ch[0], ch[1], ch[2]);
                break;
            }
            case 5: p.colour = Mix(c[0], c[1], Random_Real(1)); break;
            default: p.colour = c[0]; break;
        }
        return;
    }
    const double f = double(p.age) / double(p.life);
    if (t.colourMode == 1) {
        p.colour = Mix(c[0], c[1], std::min(1.0, f));
    } else if (t.colourMode == 2) {
        // Two blends meet at half life: age 30 of 40 gives k 1.5, halfway between the second and
        // third colours.
        const double k = std::min(2.0, 2 * f);
        p.colour = k >= 1 ? Mix(c[1], c[2], k - 1) : Mix(c[0], c[1], k);
    }
}

// Appends n newborn particles of one type at a point; an unknown type or n below 1 adds nothing.
// The list may grow here, so references into its records must not be used after the call.
void ParticleSystem_AddParticles(ParticleSystem* system, ParticleList& list, float x, float y, int32_t type,
                                 int32_t n, bool useColour, uint32_t colour) {
    const ParticleType* t = ParticleType_Get(type);
    if (!t || n <= 0) return;
    // The records array is capacity and count is the part in use. The extra 100 saves a resize on
    // each small birth.
    if (size_t(list.count) + size_t(n) >= list.records.size()) list.records.resize(size_t(list.count) + n + 100);
    for (int32_t k = 0; k < n; ++k) {
        Particle& p = list.records[list.count++];
        // The slot may hold a dead particle left behind by the compaction, so it is reset before
        // filling.
        p = Particle();
        p.x = p.xprevious = x;
        p.y = p.yprevious = y;
        p.alive = 1;
        p.type = type;
        auto range = [](float lo, float hi) { return hi - lo > 0 ? float(lo + Random_Real(1) * (hi - lo)) : lo; };
        p.speed = range(t->speed_min, t->speed_max);
        p.direction = range(t->dir_min, t->dir_max);
        p.angle = range(t->ang_min, t->ang_max);
        const double lifeRange = double(t->life_max) - double(t->life_min);
        p.life = lifeRange > 0 ? Particle_ToInt(t->life_min + Random_Real(1) * lifeRange) : t->life_min;
        p.age = 0;
        // Needs the age at 0, which selects the birth colour rather than a blend.
        Particle_UpdateColour(p, *t);
        p.alpha = t->alpha1;
        // One random number serves both axes, so width and height grow together: ranges 1 to 2 and
        // 2 to 4 with u 0.5 give 1.5 by 3.
        const double u = Random_Real(1);
        p.xsize = float(t->size_xmin + u * (t->size_xmax - t->size_xmin));
        p.ysize = float(t->size_ymin + u * (t->size_ymax - t->size_ymin));
        p.startSubimage = t->random ? int32_t(Random_Int(10000)) : t->frame;
        p.subimage = float(p.startSubimage);
        // A global-space particle leaves the system's transform behind at birth, so the
        // transform's rotation is added to its direction now.
        if (system && system->globalSpace)
            p.direction += float(std::atan2(system->transform[4], system->transform[0]) * kDegrees);
        p.wiggleSeed = int32_t(Random_Int(100000));
        // Comes after the type's own colour to override it. In colour modes 1 and 2 the override
        // lasts until Grow next blends by age.
        if (useColour) p.colour = colour;
    }
}

void ParticleEmitter_Stream(ParticleSystem* system, ParticleList& list, float left, float top, float width,
                            float height, int32_t shape, int32_t distribution, int32_t type, float number,
                            bool relative) {
    // A relative number is a density over the emitter's area: 50 over 200 by 100 becomes 30
    // particles.
    if (relative) number = float(double(width) * height * number * 0.00003);
    if (number < 0) {
        // One particle with a chance of 1 in -number; a chance above 1 (-1 < number < 0) is 1.
        const int32_t odds = Particle_ToInt(-double(number));
        if (odds >= 1 && Random_Int(odds) != 0) return;
        number = 1;
    }
    int32_t n = Particle_ToInt(number);
    // The fraction becomes a chance of one more, so 2.3 gives 2 particles and a third about 30
    // times in 100.
    const double fraction = double(number) - double(n);
    if (fraction > 0 && fraction < 1 && Random_Real(1) <= fraction) ++n;
    if (n <= 0) return;
    // Makes room for the whole batch at once, so the single births below do not resize the list
    // again.
    if (size_t(list.count) + size_t(n) >= list.records.size()) list.records.resize(size_t(list.count) + n + 100);
    // A birth point is the origin plus u along edge a and w along edge b. For global space the
    // origin goes through the full transform, but the edges leave out its translation, as they are
    // directions.
    float ox = left, oy = top, ax = width, ay = 0, bx = 0, by = height;
    if (system && system->globalSpace) {
        const float* m = system->transform;
        const float px = left + system->x, py = top + system->y;
        ox = px * m[0] + py * m[4] + m[12];
        oy = px * m[1] + py * m[5] + m[13];
        ax = width * m[0], ay = width * m[1];
        bx = height * m[4], by = height * m[5];
    }
    for (int32_t k = 0; k < n; ++k) {
        double u, v;
        for (;;) {
            u = Particle_RandomInRange(0, 1, distribution);
            v = Particle_RandomInRange(0, 1, distribution);
            // Two edge-seeking values would crowd the points into the corners. Making one of them
            // uniform spreads them along the edges; shape 3 uses u alone and does not need it.
            if (distribution == 2 && shape != 3) {
                if (Random_Real(1) < 0.5) u = Random_Real(1);
                else v = Random_Real(1);
            }
            // Shape 1 keeps points in the ellipse that fits the area and shape 2 those in its
            // diamond; a point outside is drawn again, so the number born is not reduced.
            if (shape == 1 && (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) > 0.25) continue;
            if (shape == 2 && std::fabs(u - 0.5) + std::fabs(v - 0.5) > 0.5) continue;
            break;
        }
        // Shape 3 uses u for both edges, which puts the points on the line from the left top
        // corner to the opposite one.
        const double w = shape == 3 ? u : v;
        const float x = float(ox + u * ax + w * bx), y = float(oy + u * ay + w * by);
        ParticleSystem_AddParticles(system, list, x, y, type, 1, false, 0);
    }
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, float number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    if (ParticleEmitter* e = EmitterAt(s, emitter)) BurstEmitter(s, e, type, number);
}

namespace particle_sim_cpp {
void CreateAtPoint(int32_t system, float x, float y, int32_t type, int32_t n, bool useColour, uint32_t colour) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        DebugConsole_Output("part_particles_create :: particle system does not exist!\n");
        return;
    }
    if (!ParticleType_Exists(type)) {
        DebugConsole_Output("part_particles_create :: particle type does not exist!\n");
        return;
    }
    // Particles live in emitter lists, so those made at a point join the first live emitter and
    // are then updated and drawn with its own.
    if (ParticleEmitter* e = PointEmitter(system, s))
        ParticleSystem_AddParticles(s, e->particles, x, y, type, n, useColour, colour);
}
}  // namespace particle_sim_cpp

void ParticleSystem_CreateTypeParticles(int32_t system, float x, float y, int32_t type, int32_t n) {
    CreateAtPoint(system, x, y, type, n, false, 0);
}

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, uint32_t colour, int32_t n) {
    CreateAtPoint(system, x, y, type, n, true, colour);
}

void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        DebugConsole_Output("part_particles_burst :: particle system does not exist!\n");
        return;
    }
    const ParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
    if (!a) {
        DebugConsole_Output("part_particles_burst :: particle system asset does not exist!\n");
        return;
    }
    std::vector<int32_t> receivers;
    for (size_t i = 0; i < s->emitters.size(); ++i)
        if (s->emitters[i]->exists && s->emitters[i]->enabled) receivers.push_back(int32_t(i));
    // Each template needs its own receiving emitter. If one cannot be made, the burst ends before
    // any particle is born, though emitters already added stay.
    while (receivers.size() < a->emitters.size()) {
        const int32_t made = ParticleEmitter_Create(system);
        if (made < 0) return;
        receivers.push_back(made);
    }
    size_t k = 0;
    // Templates are taken from last to first while receivers go upwards: of three, template 2 goes
    // to receiver 0 and template 0 to receiver 2. k also advances past skipped templates, which
    // keeps the pairing fixed.
    for (auto it = a->emitters.rbegin(); it != a->emitters.rend(); ++it, ++k) {
        const ParticleEmitterTemplate* tpl = ParticleEmitterTemplate_Get(*it);
        if (!tpl || !tpl->emitter.enabled) continue;
        const ParticleEmitter& te = tpl->emitter;
        ParticleEmitter* into = s->emitters[receivers[k]].get();
        ParticleEmitter_Stream(s, into->particles, te.xmin + x, te.ymin + y, te.xmax - te.xmin, te.ymax - te.ymin,
                               te.shape, te.distribution, te.type, te.number, into->relative);
    }
}

void ParticleSystem_Update(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    // Emitters made during the update (none are) would be visited from their slot on.
    for (size_t i = 0; i < s->emitters.size(); ++i) {
        ParticleEmitter* e = s->emitters[i].get();
        if (!e->enabled || (!e->exists && !e->draining)) continue;
        ParticleList& list = e->particles;
        // Ageing comes first because it settles which records are alive; moving and growing then
        // use the new ages, also for particles spawned in this update.
        AgeAndSpawn(s, list);
        for (int32_t k = 0; k < list.count; ++k) {
            Particle& p = list.records[k];
            if (const ParticleType* t = ParticleType_Get(p.type)) Move(p, *t);
        }
        for (int32_t k = 0; k < list.count; ++k) {
            Particle& p = list.records[k];
            if (const ParticleType* t = ParticleType_Get(p.type)) Grow(p, *t);
        }
        // Emission comes last, so streamed particles are first drawn at their birth point with age
        // 0 and start moving in the next update.
        Emit(s, e);
    }
}

void ParticleSystem_UpdateAll() {
    // Systems with automatic updating off, such as those of sequence tracks, are left to their
    // owner; updating them here too would run them at double speed.
    for (int32_t i = 0; i < ParticleSystem_TableSize(); ++i)
        if (const ParticleSystem* s = ParticleSystem_Get(i); s && s->autoUpdate) ParticleSystem_Update(i);
}
