/*
 * Converts points between window pixels, frame pixels, surface pixels and room coordinates, one
 * step at a time and in both directions. The pure half takes a ScreenPlacement and does
 * arithmetic: Screen_SurfaceRect decides where the surface sits in the frame, and the four
 * conversions are built on it, so each pair stays an inverse as long as both sides use the same
 * rectangle. The other half fills a placement from g_ViewTableServices, whose callbacks may be
 * unset and are tested before each call. Nothing is cached, so a placement describes the moment it
 * was taken.
 */
#include "runner/graphics/screen_mapping.h"

#include "runner/graphics/view_table.h"

namespace screen_mapping_cpp {

double FrameWidth(const ScreenPlacement& p) { return p.frameWidth > 0 ? p.frameWidth : p.windowWidth; }
double FrameHeight(const ScreenPlacement& p) { return p.frameHeight > 0 ? p.frameHeight : p.windowHeight; }
// Both sizes must be positive. With one missing, the surface counts as absent and the frame's size
// stands in for it on both axes.
bool HasSurface(const ScreenPlacement& p) { return p.surfaceWidth > 0 && p.surfaceHeight > 0; }
double SurfaceWidth(const ScreenPlacement& p) { return HasSurface(p) ? p.surfaceWidth : FrameWidth(p); }
double SurfaceHeight(const ScreenPlacement& p) { return HasSurface(p) ? p.surfaceHeight : FrameHeight(p); }

// Window pixels per frame pixel on each axis (1 while either size is unknown).
double WindowPerFrameX(const ScreenPlacement& p) {
    return p.windowWidth > 0 && FrameWidth(p) > 0 ? p.windowWidth / FrameWidth(p) : 1.0;
}
double WindowPerFrameY(const ScreenPlacement& p) {
    return p.windowHeight > 0 && FrameHeight(p) > 0 ? p.windowHeight / FrameHeight(p) : 1.0;
}

// Tests for nonzero, not positive: a view rectangle with a negative size is a mirrored view and
// still maps.
bool HasView(const ScreenPlacement& p) { return p.viewWidth != 0 && p.viewHeight != 0; }

}  // namespace screen_mapping_cpp

using namespace screen_mapping_cpp;

// Example: a 640x480 surface in a 1920x1080 frame gives fit = 1440. H is smaller, so w = 4/3 *
// 1080 = 1440 and the surface spans x 240 to 1680, with bars at the sides. When H equals fit,
// neither branch runs and the whole frame is returned.
ScreenRect Screen_SurfaceRect(const ScreenPlacement& p) {
    const double W = FrameWidth(p), H = FrameHeight(p);
    ScreenRect r{0, 0, W, H};
    if (!HasSurface(p) || !p.keepAspect) return r;
    const double sw = p.surfaceWidth, sh = p.surfaceHeight;
    // The surface at the largest scale that fits, centred: bars above and below, or at the sides.
    const double fit = W / (sw / sh);
    if (H > fit) {
        const double h = sh / sw * W;
        r.y1 = (H - h) / 2, r.y2 = r.y1 + h;
    } else if (H < fit) {
        const double w = sw / sh * H;
        r.x1 = (W - w) / 2, r.x2 = r.x1 + w;
    }
    return r;
}

// Points over the bars are not clamped: they come out negative or beyond the surface's size, which
// lets a caller tell that the pointer is outside the picture.
void Screen_WindowToSurface(const ScreenPlacement& p, double wx, double wy, double* sx, double* sy) {
    const ScreenRect r = Screen_SurfaceRect(p);
    const double fx = wx / WindowPerFrameX(p), fy = wy / WindowPerFrameY(p);
    const double rw = r.x2 - r.x1, rh = r.y2 - r.y1;
    *sx = rw > 0 ? (fx - r.x1) * SurfaceWidth(p) / rw : fx;
    *sy = rh > 0 ? (fy - r.y1) * SurfaceHeight(p) / rh : fy;
}

void Screen_SurfaceToWindow(const ScreenPlacement& p, double sx, double sy, double* wx, double* wy) {
    const ScreenRect r = Screen_SurfaceRect(p);
    const double aw = SurfaceWidth(p), ah = SurfaceHeight(p);
    const double fx = aw > 0 ? r.x1 + sx * (r.x2 - r.x1) / aw : sx;
    const double fy = ah > 0 ? r.y1 + sy * (r.y2 - r.y1) / ah : sy;
    *wx = fx * WindowPerFrameX(p);
    *wy = fy * WindowPerFrameY(p);
}

// Without a view rectangle, surface pixels are the room coordinates. Screen_RoomToWindow makes the
// same choice, and the two must keep agreeing.
void Screen_WindowToRoom(const ScreenPlacement& p, double wx, double wy, double* rx, double* ry) {
    double sx = 0, sy = 0;
    Screen_WindowToSurface(p, wx, wy, &sx, &sy);
    if (!HasView(p)) {
        *rx = sx, *ry = sy;
        return;
    }
    *rx = p.viewX + sx * p.viewWidth / SurfaceWidth(p);
    *ry = p.viewY + sy * p.viewHeight / SurfaceHeight(p);
}

void Screen_RoomToWindow(const ScreenPlacement& p, double rx, double ry, double* wx, double* wy) {
    double sx = rx, sy = ry;
    if (HasView(p)) {
        sx = (rx - p.viewX) * SurfaceWidth(p) / p.viewWidth;
        sy = (ry - p.viewY) * SurfaceHeight(p) / p.viewHeight;
    }
    Screen_SurfaceToWindow(p, sx, sy, wx, wy);
}

namespace screen_mapping_cpp {

// The room rectangle view record i shows over the whole surface: its view rectangle (through its
// camera with the camera system) stretched from its port to the surface's edges.
bool ViewOverSurface(int32_t i, const ScreenPlacement& p, ScreenPlacement* out) {
    // The tests come before any division: a zero port would make perX or perY divide by zero.
    const ViewRecord* r = ViewTable_Get(i);
    if (!r || !r->inUse || r->surfaceId != -1 || r->wport == 0 || r->hport == 0) return false;
    const ViewTableServices& s = g_ViewTableServices;
    if (!s.viewVisible || !s.viewVisible(i)) return false;
    double x1 = r->xview, y1 = r->yview, x2 = double(r->xview) + r->wview, y2 = double(r->yview) + r->hview;
    float vp[16], inv[16];
    if (s.cameraSystem && s.cameraSystem()) {
        if (!s.cameraMatrices || !s.cameraMatrices(r->cameraId, vp, inv)) return false;
        // The port's corners, (-1, -1) and (1, 1) in the camera's clip space.
        x1 = -inv[0] - inv[4] + inv[12], y1 = -inv[1] - inv[5] + inv[13];
        // A row vector (x, y, 0, 1) times the inverse matrix, without a divide by w, so this holds
        // for cameras whose projection leaves w at 1.
        x2 = inv[0] + inv[4] + inv[12], y2 = inv[1] + inv[5] + inv[13];
    }
    float psx = 1, psy = 1;
    if (s.portScale) s.portScale(&psx, &psy);
    const double portW = double(r->wport) * psx, portH = double(r->hport) * psy;
    // Room units per surface pixel. Example: xview 100, wview 320, a port 640 wide at x 640, a
    // 1280 wide surface and scale 1 give perX = 0.5, viewX = 100 - 640 * 0.5 = -220 and viewWidth
    // = 640.
    const double perX = (x2 - x1) / portW, perY = (y2 - y1) / portH;
    // out may be the same object as p: just the view fields are written, and SurfaceWidth and
    // SurfaceHeight do not read those.
    out->viewX = x1 - double(r->xport) * psx * perX;
    out->viewY = y1 - double(r->yport) * psy * perY;
    out->viewWidth = SurfaceWidth(p) * perX;
    out->viewHeight = SurfaceHeight(p) * perY;
    return true;
}

}  // namespace screen_mapping_cpp

ScreenPlacement Screen_CurrentPicture() {
    ScreenPlacement p;
    const ViewTableServices& s = g_ViewTableServices;
    int32_t W = 0, H = 0;
    if (s.backBuffer) s.backBuffer(&W, &H);
    p.frameWidth = W, p.frameHeight = H;
    int32_t cw = 0, ch = 0;
    if (s.clientSize) s.clientSize(&cw, &ch);
    // Width and height fall back together, so a client width is never paired with a back buffer
    // height.
    p.windowWidth = cw > 0 && ch > 0 ? cw : W;
    p.windowHeight = cw > 0 && ch > 0 ? ch : H;
    int32_t aw = 0, ah = 0;
    bool keep = false;
    if (s.appSurface && s.appSurface(&aw, &ah, &keep) && aw > 0 && ah > 0) {
        p.surfaceWidth = aw, p.surfaceHeight = ah;
        p.keepAspect = keep;
    } else {
        p.keepAspect = false;
    }
    return p;
}

ScreenPlacement Screen_Current() {
    ScreenPlacement p = Screen_CurrentPicture();
    const ViewTableServices& s = g_ViewTableServices;
    int32_t roomW = 0, roomH = 0;
    // With no running room the view size stays zero, and room conversions then yield surface
    // pixels.
    if (!s.runningRoom || !s.runningRoom(&roomW, &roomH)) return p;
    // The lowest usable index wins; a failed attempt leaves p unchanged, since the view fields are
    // written last.
    for (int32_t i = 0; i < kViewTableSize; ++i)
        if (ViewOverSurface(i, p, &p)) return p;
    p.viewWidth = roomW, p.viewHeight = roomH;
    return p;
}
