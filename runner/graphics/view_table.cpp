/*
 * Maps window points to room points and back through a table of view copies. A window point first
 * becomes a position in port units, using the current picture placement and the port scale, and
 * then a room position, either through the camera's inverse matrix or through the view's rectangle
 * and angle. The searches over views run from the highest index down, and the mouse functions feed
 * raw device positions into the same mapping. What comes from the room, the cameras and the input
 * is reached through g_ViewTableServices, whose entries are tested before use.
 */
#include "runner/graphics/view_table.h"

#include <cmath>
#include <limits>

#include "runner/graphics/screen_mapping.h"

ViewTableServices g_ViewTableServices;

namespace view_table_cpp {

ViewRecord g_viewRecords[kViewTableSize];
// Equals the number of records with inUse set; ViewTable_Set and ViewTable_Disable change it only
// when that flag really changes.
int32_t g_viewRecordCount = 0;

constexpr double kViewPi = 3.14159265358979323846;

// Cuts towards zero, so -0.5 becomes 0.
int32_t VtTrunc(double v) { return int32_t(v); }
// In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int32_t VtRoundEven(double v) { return int32_t(std::nearbyint(v)); }

bool VtCameraSystemOn() { return g_ViewTableServices.cameraSystem && g_ViewTableServices.cameraSystem(); }

// The window, the frame and the surface as the pointer sees them (screen_mapping.h), with the
// port scale, read once per call.
struct VtMapping {
    ScreenPlacement placement;
    double sx = 1, sy = 1;
};

VtMapping VtReadMapping() {
    VtMapping m;
    m.placement = Screen_CurrentPicture();
    float sx = 1, sy = 1;
    if (g_ViewTableServices.portScale) g_ViewTableServices.portScale(&sx, &sy);
    m.sx = sx, m.sy = sy;
    return m;
}

// The window point in port units (the application surface's pixels at port scale 1).
void VtWindowToPort(const VtMapping& m, int32_t wx, int32_t wy, int32_t* px, int32_t* py) {
    // This sx and sy are the position on the surface, while m.sx and m.sy are the scale: surface
    // pixel 300 at scale 2 is port unit 150.
    double sx = 0, sy = 0;
    Screen_WindowToSurface(m.placement, wx, wy, &sx, &sy);
    *px = VtTrunc(sx / m.sx);
    *py = VtTrunc(sy / m.sy);
}

// A view drawn to a surface of its own is not under the pointer, so it is left out. Without a
// viewVisible entry no view takes part.
bool VtTakesPart(int32_t i) {
    const ViewRecord& r = g_viewRecords[i];
    return r.inUse && r.surfaceId == -1 && g_ViewTableServices.viewVisible && g_ViewTableServices.viewVisible(i);
}

// With cameras the port rectangle is tested, otherwise the room rectangle against rx, ry, which
// the caller must have mapped for this same view. The far edges are exclusive: of two ports
// spanning 0 to 640 and 640 to 1280, x = 640 hits only the second.
bool VtHit(const VtMapping& m, int32_t i, int32_t wx, int32_t wy, int32_t rx, int32_t ry) {
    const ViewRecord& r = g_viewRecords[i];
    if (VtCameraSystemOn()) {
        int32_t px, py;
        VtWindowToPort(m, wx, wy, &px, &py);
        return px >= r.xport && px < r.xport + r.wport && py >= r.yport && py < r.yport + r.hport;
    }
    return rx >= r.xview && rx < r.xview + r.wview && ry >= r.yview && ry < r.yview + r.hview;
}

}  // namespace view_table_cpp

using namespace view_table_cpp;

void ViewTable_Init() {
    for (ViewRecord& r : g_viewRecords) r = ViewRecord{};
    g_viewRecordCount = 0;
}

void ViewTable_Set(int32_t index, float xport, float yport, float wport, float hport, float xview, float yview,
                   float wview, float hview, float angle, int32_t surfaceId, int32_t cameraId) {
    if (index < 0 || index >= kViewTableSize) return;
    ViewRecord& r = g_viewRecords[index];
    if (!r.inUse) ++g_viewRecordCount;
    // The record stores the view rectangle before the port rectangle, the reverse of the parameter
    // order, so this list must follow the struct's field order.
    r = ViewRecord{true, xview, yview, wview, hview, xport, yport, wport, hport, angle, surfaceId, cameraId};
}

// Clears only the flag; the rectangles stay in the record.
void ViewTable_Disable(int32_t index) {
    if (index < 0 || index >= kViewTableSize) return;
    if (g_viewRecords[index].inUse) --g_viewRecordCount;
    g_viewRecords[index].inUse = false;
}

// Null means an index out of range. An unused slot still gives a pointer, so the caller has to
// look at inUse.
const ViewRecord* ViewTable_Get(int32_t index) {
    return index >= 0 && index < kViewTableSize ? &g_viewRecords[index] : nullptr;
}

int32_t ViewTable_Count() { return g_viewRecordCount; }

// Leaves the outputs untouched for a bad index, an unused record or an empty port, so callers fill
// in a fallback beforehand.
void View_WindowToRoom(int32_t index, int32_t wx, int32_t wy, int32_t* roomX, int32_t* roomY) {
    if (index < 0 || index >= kViewTableSize) return;
    const ViewRecord& r = g_viewRecords[index];
    if (!r.inUse || r.wport == 0 || r.hport == 0) return;
    const VtMapping m = VtReadMapping();
    int32_t px, py;
    VtWindowToPort(m, wx, wy, &px, &py);
    px -= VtTrunc(r.xport);
    py -= VtTrunc(r.yport);
    if (VtCameraSystemOn()) {
        *roomX = px, *roomY = py;
        float vp[16], inv[16];
        // Without a matrix for the camera, the position relative to the port, already stored, is
        // the answer.
        if (!g_ViewTableServices.cameraMatrices || !g_ViewTableServices.cameraMatrices(r.cameraId, vp, inv)) return;
        // Port position to the range -1 to 1: in a port 640 wide, 320 gives 0. v is -1 at the
        // port's top with no flip, the same convention as in View_RoomToWindow.
        const double u = double(px) / r.wport * 2 - 1, v = double(py) / r.hport * 2 - 1;
        *roomX = VtTrunc(inv[4] * v + inv[0] * u + inv[12] + 0.5);
        *roomY = VtTrunc(inv[5] * v + inv[1] * u + inv[13] + 0.5);
        return;
    }
    // Unrotated, only scale and offset matter: px 100 in a port 640 wide, showing a view 320 wide
    // at xview 50, gives 50 + 50 = 100.
    if (std::fabs(r.angle) < 0.0001f) {
        *roomX = VtRoundEven(r.xview + double(px) * r.wview / r.wport);
        *roomY = VtRoundEven(double(py) * r.hview / r.hport + r.yview);
        return;
    }
    // The turn is about the view's centre, with the sign opposite to View_RoomToWindow so that the
    // two undo each other. With view and port both 200 x 200 at 0, 0 and an angle of 90, port
    // point 200, 100 maps to room point 100, 200.
    const double c = -double(r.angle) * kViewPi / 180;
    const double dx = double(px) * r.wview / r.wport - r.wview / 2.0;
    const double dy = double(py) * r.hview / r.hport - r.hview / 2.0;
    *roomX = VtRoundEven(std::cos(c) * dx + (r.xview + r.wview / 2.0) + std::sin(c) * dy);
    *roomY = VtRoundEven((r.hview / 2.0 + r.yview) - std::sin(c) * dx + std::cos(c) * dy);
}

// The result is in port units: neither the picture placement nor the port scale is applied. The
// rounded room position is stored first and stands when the view or its camera cannot be used.
void View_RoomToWindow(int32_t index, float rx, float ry, int32_t* outX, int32_t* outY) {
    *outX = VtRoundEven(rx);
    *outY = VtRoundEven(ry);
    if (index < 0 || index >= kViewTableSize) return;
    const ViewRecord& r = g_viewRecords[index];
    if (!r.inUse || r.wview == 0 || r.hview == 0) return;
    if (VtCameraSystemOn()) {
        float m[16], inv[16];
        if (!g_ViewTableServices.cameraMatrices || !g_ViewTableServices.cameraMatrices(r.cameraId, m, inv)) return;
        // The w of the transformed point; dividing by it also handles a perspective camera.
        const double w = double(m[3]) * rx + double(m[7]) * ry + m[15];
        *outX = VtTrunc(((m[0] * rx + m[4] * ry + m[12]) / w * 0.5 + 0.5) * r.wport + r.xport);
        *outY = VtTrunc(((m[1] * rx + m[5] * ry + m[13]) / w * 0.5 + 0.5) * r.hport + r.yport);
        return;
    }
    // Offsets from the port's corner: room x 100 with xview 50 and a view of 320 in a port of 640
    // gives 100.
    const double f = (double(rx) - r.xview) * r.wport / r.wview, g = (double(ry) - r.yview) * r.hport / r.hview;
    if (std::fabs(r.angle) < 0.01f) {
        *outX = VtRoundEven(r.xport + f);
        *outY = VtRoundEven(g + r.yport);
        return;
    }
    const double a = double(r.angle) * kViewPi / 180;
    // The turn comes after scaling, so it is about the port's centre and in port units.
    const double dx = f - r.wport / 2.0, dy = g - r.hport / 2.0;
    *outX = VtRoundEven(std::cos(a) * dx + (r.wport / 2.0 + r.xport) + std::sin(a) * dy);
    *outY = VtRoundEven((r.hport / 2.0 + r.yport) - std::sin(a) * dx + std::cos(a) * dy);
}

// Where views overlap, the highest index wins. The answer is -1 without a running room or when no
// view is hit.
int32_t Graphics_ViewAtWindowPoint(int32_t wx, int32_t wy) {
    int32_t roomW, roomH;
    if (!g_ViewTableServices.runningRoom || !g_ViewTableServices.runningRoom(&roomW, &roomH)) return -1;
    const VtMapping m = VtReadMapping();
    for (int32_t i = kViewTableSize - 1; i >= 0; --i) {
        if (!VtTakesPart(i)) continue;
        int32_t rx = 0, ry = 0;
        View_WindowToRoom(i, wx, wy, &rx, &ry);
        if (VtHit(m, i, wx, wy, rx, ry)) return i;
    }
    return -1;
}

void Graphics_WindowToRoom(int32_t wx, int32_t wy, int32_t* outX, int32_t* outY) {
    const VtMapping m = VtReadMapping();
    int32_t roomW = 0, roomH = 0;
    const bool running = g_ViewTableServices.runningRoom && g_ViewTableServices.runningRoom(&roomW, &roomH);
    if (running) {
        int32_t lowest = -1;
        for (int32_t i = kViewTableSize - 1; i >= 0; --i) {
            if (!VtTakesPart(i)) continue;
            // The loop runs downwards, so this ends as the smallest index that takes part.
            lowest = i;
            View_WindowToRoom(i, wx, wy, outX, outY);
            if (VtHit(m, i, wx, wy, *outX, *outY)) return;
        }
        // The outputs now hold whichever view was tried last, so the mapping is run again for the
        // chosen one.
        if (lowest >= 0) {
            // No view under the point: the lowest candidate's mapping stands.
            View_WindowToRoom(lowest, wx, wy, outX, outY);
            return;
        }
    }
    if (!running) {
        // The frame's pixels from the picture's corner.
        const ScreenRect r = Screen_SurfaceRect(m.placement);
        double fx = 0, fy = 0;
        ScreenPlacement frame = m.placement;
        // Only the copy loses its surface size; the corner subtracted below was taken from the
        // full placement.
        frame.surfaceWidth = frame.surfaceHeight = 0;
        Screen_WindowToSurface(frame, wx, wy, &fx, &fy);
        *outX = VtTrunc(fx - r.x1);
        *outY = VtTrunc(fy - r.y1);
        return;
    }
    // The room over the whole picture.
    ScreenPlacement p = m.placement;
    // Reached when a room runs but no view takes part: the room's size stands in for a view's.
    p.viewWidth = roomW, p.viewHeight = roomH;
    double rx = 0, ry = 0;
    Screen_WindowToRoom(p, wx, wy, &rx, &ry);
    *outX = VtTrunc(rx);
    *outY = VtTrunc(ry);
}

namespace view_table_cpp {

int32_t VtDeviceMouse(int32_t device, bool wantX) {
    if (device < 0 || device > 9) return 0;
    int32_t x = 0, y = 0;
    if (g_ViewTableServices.rawMouse) g_ViewTableServices.rawMouse(device, &x, &y);
    int32_t w, h;
    // Without a room the raw window position is returned, with no picture mapping.
    if (!g_ViewTableServices.runningRoom || !g_ViewTableServices.runningRoom(&w, &h)) return wantX ? x : y;
    int32_t rx = 0, ry = 0;
    Graphics_WindowToRoom(x, y, &rx, &ry);
    return wantX ? rx : ry;
}

int32_t VtViewMouse(int32_t view, bool wantX) {
    int32_t x = 0, y = 0;
    if (g_ViewTableServices.rawMouse) g_ViewTableServices.rawMouse(0, &x, &y);
    // The raw position is the fallback View_WindowToRoom leaves in place for an unusable view.
    // Mouse device 0 is used whatever the view.
    int32_t rx = x, ry = y;
    View_WindowToRoom(view, x, y, &rx, &ry);
    return wantX ? rx : ry;
}

}  // namespace view_table_cpp

int32_t Graphics_DeviceMouseX(int32_t device) { return VtDeviceMouse(device, true); }
int32_t Graphics_DeviceMouseY(int32_t device) { return VtDeviceMouse(device, false); }
int32_t Graphics_ViewMouseX(int32_t view) { return VtViewMouse(view, true); }
int32_t Graphics_ViewMouseY(int32_t view) { return VtViewMouse(view, false); }

// Edges of 10.6 and 110.5 give 10 and 109, because the size of 99.9 is added to the truncated
// corner; truncating both edges would give 110.
void ViewTable_AppSurfaceRect(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    // In whole pixels of the frame: the corner truncated, the far edge its size further on.
    const ScreenRect r = Screen_SurfaceRect(Screen_CurrentPicture());
    *x1 = VtTrunc(r.x1), *y1 = VtTrunc(r.y1);
    *x2 = VtTrunc(r.x2 - r.x1 + *x1), *y2 = VtTrunc(r.y2 - r.y1 + *y1);
}

int32_t Display_FindBestMonitor(double x, double y, double w, double h, int32_t count, const double* records,
                                bool nearestAllowed) {
    if (count <= 0 || !records) return -1;
    int32_t best = -1, nearest = -1;
    // Starting below zero lets a monitor that merely touches the window, with an area of 0, still
    // count as overlapping.
    double bestArea = -1, nearestDistance = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < count; ++i) {
        const double* r = records + size_t(i) * 8;
        const double left = r[4], top = r[5], right = r[6], bottom = r[7];
        const bool overlap = !(x + w < left || x > right || y + h < top || y > bottom);
        if (overlap) {
            const double area = (std::fmin(x + w, right) - std::fmax(x, left)) * (std::fmin(y + h, bottom) - std::fmax(y, top));
            // The strict comparison keeps the earlier monitor when areas are equal.
            if (area > bestArea) bestArea = area, best = i;
            continue;
        }
        // The gap along one axis is 0 where the spans meet, so a monitor straight beside the
        // window is measured sideways only. Gaps of 300 and 400 give a distance of 500.
        auto gap = [](double lo, double hi, double mlo, double mhi) {
            if (mlo > hi) return mlo - hi;  // the monitor lies beyond the window's far edge
            if (lo > mhi) return lo - mhi;  // the window lies beyond the monitor
            return 0.0;
        };
        const double dx = gap(x, x + w, left, right), dy = gap(y, y + h, top, bottom);
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance < nearestDistance) nearestDistance = distance, nearest = i;
    }
    // An overlapping monitor wins whatever nearestAllowed says.
    if (best >= 0) return best;
    return nearestAllowed ? nearest : -1;
}
