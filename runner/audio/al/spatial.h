// Source spatialisation: per output position gains and the Doppler ratio of a source, from the
// listener, the source's own parameters and the device's panning table. Called by the mixer with
// the context lock held; allocates nothing.
#pragma once

struct ALCcontext_struct;
struct ALCdevice_struct;
struct ALsource;

// out: gains of output positions 0..8 (0 at and beyond NumChan), then the Doppler ratio.
void Source_CalcGains(const ALsource* source, const ALCcontext_struct* context, const ALCdevice_struct* device,
                      float gain, float out[10]);
// Scales the vector to unit length and answers the inverse of its old length; a zero vector
// stays as it is and 0 is answered.
float Vec3_Normalize(float v[3]);
// The panning-table row of a direction: 0 straight ahead, 128 right, 256 behind, 384 left.
int Panning_LutIndex(float re, float im);
