// ctl3d.h — the built-in CTL3D libraries, as the rest of the layer sees them.
//
// "CTL3DV2.DLL" and "CTL3D.DLL" are built-in modules (kernel/library.h). A
// program that loads one and calls Ctl3dRegister and Ctl3dAutoSubclass with
// its instance gives every dialog it opens from then on the three-dimensional
// look: a grey face, sunken edit fields and lists, 3-D check boxes and radio
// buttons, etched group boxes. The controls ask ctl3d_active() when they paint.
#pragma once

#include "win16/types.h"

namespace w16 {

// Registers both modules with the library registry (idempotent).
void ctl3d_register_modules();

// True while some instance is registered and auto-subclassed.
bool ctl3d_active();

// Forgets every registration (USER's start and stop, the tests).
void ctl3d_reset();

}  // namespace w16
