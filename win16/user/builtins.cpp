// builtins.cpp — what USER's start makes available to every program: the
// system window classes of the dialog manager and its controls, and the
// built-in libraries whose look they draw (CTL3D).
#include "ctl3d/ctl3d.h"
#include "user/controls.h"
#include "user/dialog.h"
#include "user/window.h"

namespace w16 {

void user_register_builtins() {
    dialog_register_classes();
    controls_register_classes();
    dialog_fail_nth(0);
    ctl3d_reset();
    ctl3d_register_modules();
}

}  // namespace w16
