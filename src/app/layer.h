// Layer "app": the application frame: App and its main loop, gadgets, collections, strings, the debug log, the settings store and the tagged text reader.
//
// Owns the window, the subsystems and the gadget list. Never draws through the GPU directly; graphics sits above it.
#pragma once
