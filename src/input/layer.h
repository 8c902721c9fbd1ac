// Layer "input": input devices and the Controller each player steers with.
//
// Reads the platform's keyboard, mouse and joystick state. Never plays sound or draws.
#pragma once
