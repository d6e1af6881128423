// The frame's way to the window and the device's rebuild. Everything is drawn into the device's
// frame; the present copies it onto the window's back buffer as one full-screen quad. A lost or
// reset device is replaced whole: every object made on the old one is let go and the new one
// gets them again from what the runner keeps (pixels, shader blobs, uniform values, state).
#pragma once

class GraphicsDevice;

// Draws the frame onto the back buffer (nothing without a window): matrices identity, blending,
// alpha test, culling and depth off and the colour mask whole for the one quad; the state,
// matrices and targets as they were afterwards (blending on).
void GR_D3D_CompositeFrame();

// What the rebuild reaches above this module. Surfaces keep a device texture each, which the
// release below drops like any other; the surface table learns of it here when it needs to.
struct DeviceRebuildHooks {
    void (*surfacesReleased)() = nullptr;
};
extern DeviceRebuildHooks g_DeviceRebuildHooks;

// Every object made on the current device let go: the open batch, the render targets, the user
// shaders' objects, every texture's device copy, the bound textures.
void GR_D3D_ReleaseDeviceObjects();
// Replaces the device: the old one's objects released, makeDevice called to destroy the old
// device and make the new one current (it returns the new device or null), then the user
// shaders made again and every render state sent again at the next draw. Textures come back on
// first use from their pixels. False when no new device could be made.
bool GR_D3D_RecreateDeviceObjects(GraphicsDevice* (*makeDevice)(void* user), void* user);
