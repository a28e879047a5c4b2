// gdi_test_hooks.h — fault injection and inspection of GDI for tests.
//
// The hooks change no behaviour until a test sets them.
#pragma once

namespace w16 {

// The Nth GDI object made from now fails (1 = the next one; 0 = none).
// Fonts count as GDI objects.
void gdi_fail_nth(int n);
// The Nth font made from now fails, whatever else is made in between.
void gdi_font_fail_nth(int n);
// Objects alive now, stock objects not counted (icons counted apart).
int gdi_live_objects();
int gdi_live_icons();

}  // namespace w16
