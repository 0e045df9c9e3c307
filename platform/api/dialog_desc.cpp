#include "platform/api/dialog_desc.h"

namespace {

// Round(a x b / c), halves away from zero, as the system's MulDiv; c is never 0 here.
int Scale(int a, int b, int c) {
    long long n = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(n >= 0 ? (n + half) / c : (n - half) / c);
}

}  // namespace

const ControlDesc* DialogDesc::Find(int id) const {
    for (const ControlDesc& c : controls) {
        if (c.id == id && id != IDC_STATIC) {
            return &c;
        }
    }
    return nullptr;
}

Rect DialogUnitsToPixels(const Rect& r, DialogBaseUnits base) {
    return {Scale(r.left, base.cx, 4), Scale(r.top, base.cy, 8), Scale(r.right, base.cx, 4),
            Scale(r.bottom, base.cy, 8)};
}

Size DialogUnitsToPixels(Size s, DialogBaseUnits base) {
    return {Scale(s.cx, base.cx, 4), Scale(s.cy, base.cy, 8)};
}
