// Where the game's picture lands in the window, and the way back: the one mapping with which the
// drawing places the application surface and the pointer reaches the surface, the room and the
// GUI. From the window to the room:
//   window pixels   the client area, where the system reports the pointer;
//   frame pixels    the back buffer the frame is drawn into, stretched over the client area (the
//                   two are the same size once a resize or a full-screen switch has settled);
//   surface pixels  the application surface, drawn over the whole frame or, keeping its shape,
//                   centred with bars at two sides;
//   room            the rectangle of the room the view shows over the whole surface.
//
// To click on something drawn at a room position, its window pixel:
//     double wx, wy;
//     Screen_RoomToWindow(Screen_Current(), 170, 238, &wx, &wy);   // inside the runner, now
// A test outside the runner fills a ScreenPlacement from what it knows of the window it runs in
// (its client size, the surface the game keeps, the room rectangle the game's view shows) and
// calls the same pair.
#pragma once

#include <cstdint>

struct ScreenPlacement {
    // The window's client area, in the pointer's pixels.
    int32_t windowWidth = 0, windowHeight = 0;
    // The back buffer; 0: the client area's size.
    int32_t frameWidth = 0, frameHeight = 0;
    // The application surface; 0: none (the room is drawn straight into the frame).
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    // The surface keeps its shape in the frame.
    bool keepAspect = true;
    // The room rectangle shown over the whole surface (the whole frame without one); a zero size
    // shows the surface's own pixels.
    double viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
};

struct ScreenRect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The rectangle of the frame the surface is drawn into (the whole frame without a surface).
ScreenRect Screen_SurfaceRect(const ScreenPlacement& p);
// Window pixels to surface pixels (frame pixels without a surface), and back.
void Screen_WindowToSurface(const ScreenPlacement& p, double wx, double wy, double* sx, double* sy);
void Screen_SurfaceToWindow(const ScreenPlacement& p, double sx, double sy, double* wx, double* wy);

// Window pixels to room coordinates, and room coordinates to the window pixel they are drawn at.
void Screen_WindowToRoom(const ScreenPlacement& p, double wx, double wy, double* rx, double* ry);
void Screen_RoomToWindow(const ScreenPlacement& p, double rx, double ry, double* wx, double* wy);

// The runner's placement now: its window's client area, the back buffer, the application surface
// and the room rectangle the first visible view shows over it (the running room's whole area
// without views). Filled through the view table's services (view_table.h).
ScreenPlacement Screen_Current();
// The same without the room: the window, the back buffer and the surface alone.
ScreenPlacement Screen_CurrentPicture();
