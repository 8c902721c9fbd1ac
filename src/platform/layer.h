// Layer "platform": the only code that talks to the operating system: SDL window, events, clock, message boxes, cursors, the GPU device (OpenGL and null backends), audio output and mixer, path resolution, the settings file, sockets and fault signals.
//
// Owns every SDL, OpenGL and POSIX handle. Must never include any other layer.
#pragma once
