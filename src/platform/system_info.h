// Facts about the machine that a fault report names: the operating system and the versions of the
// display, graphics and sound libraries.
//
// GatherSystemInfo finds them (it loads libraries and reads files, so it must not run in a signal
// handler); afterwards the getters return texts kept in static buffers, safe to read anywhere.
#pragma once

namespace platform {

// The libraries a report names, in report order: the window and display library, the GL dispatch
// library, the GL driver and the sound library.
enum class ReportLibrary { Display, GraphicsDispatch, GraphicsDriver, Sound, Count };

// The shared-object name looked up for each library ("libSDL2-2.0.so.0", ...).
const char* ReportLibraryName(ReportLibrary library);

// Fills the static texts. Safe to call again (the texts are rebuilt).
void GatherSystemInfo();

// "<kernel name> <release> <distribution> - Build <kernel version>", e.g.
// "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm) - Build #1 SMP ..."; empty before GatherSystemInfo.
const char* OsDescription();

// The version of the library's file as its name carries it after ".so." ("2.0.0"), empty when the name
// carries none, "(not found)" when the library does not load; empty before GatherSystemInfo.
const char* LibraryVersion(ReportLibrary library);

// The version text of a shared object's resolved file name: what follows its first ".so." ("" if none).
// For tests and for GatherSystemInfo.
const char* VersionOfLibraryFile(const char* fileName);

}  // namespace platform
