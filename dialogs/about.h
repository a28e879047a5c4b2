// about.h — the About box (IDD_ABOUT): the program's icon, name, version and
// picture, and the way to its help file.
#pragma once

#include "win16/user.h"

// ShowAboutBox: the box, modal over hwndOwner.
void ShowAboutBox(HWND hwndOwner);
