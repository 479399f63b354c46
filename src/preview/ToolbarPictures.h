#pragma once
// The preview toolbar's button pictures: each button has a normal, a
// highlighted (hot or pressed) and a disabled picture, 34 x 31 pixels,
// kept as PNG resources under fixed ids. They are drawn here once and
// registered, so the toolbar loads them like any other picture resource.

#include <span>

#include "platform/WinTypes.h"

constexpr int kToolbarPictureWidth = 34;
constexpr int kToolbarPictureHeight = 31;

struct ToolbarPictureIds {
    UINT command;
    int normal;
    int highlighted;
    int disabled;
};

// Every button command with the ids of its three pictures.
std::span<const ToolbarPictureIds> ToolbarPictureTable();

// Draws and registers all pictures; later calls do nothing. Needs the GUI
// application (the badges' letters use its fonts); window thread only.
void RegisterToolbarPictures();
