// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps Qt from loading an OpenGL stack for a program that draws only with its own raster code.
#pragma once

// Before the application object: on Wayland the windows use shared-memory
// buffers only, on X11 no GLX or EGL is loaded. A value the user set for
// Qt's own variables stands.
void KeepGraphicsStackUnloaded();
