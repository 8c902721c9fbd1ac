// The content tool: writes every file the game reads into one directory.
//
// Generators are independent units, each in its own source file, that
// register themselves with a name; the tool runs them in name order and each
// writes its files through the ContentSink. The sink records every file in the
// manifest and keeps the pictures for the contact sheet. Nothing in a
// generator may depend on time, the environment or the order of hash tables:
// two runs must give identical bytes.
#pragma once

#include "image.h"
#include "typeface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace forge {

enum class PictureFormat { Png, Bmp };

class ContentSink {
public:
    explicit ContentSink(std::string outDir);

    // Writes bytes to the game-relative path (backslashes or slashes), creating
    // directories; a directory already written under another letter case is reused. Returns false and remembers the error when writing fails.
    // An existing file with the same bytes is left untouched unless always is set.
    // A file is written once a run: a second write of the same path (letter case ignored, as the game
    // resolves it) fails the run, so two generators can never both own a file.
    bool WriteFile(std::string_view gamePath, std::span<const std::uint8_t> bytes, bool always = false);
    bool WriteText(std::string_view gamePath, std::string_view text, bool always = false);
    // Writes a picture in the format its extension names (.png or .bmp); a
    // PNG keeps its alpha unless every pixel is opaque. The picture is kept
    // for the contact sheet unless showOnSheet is false.
    bool WritePicture(std::string_view gamePath, const Image& image, bool showOnSheet = true);
    // The picture and its mip files "<base>-mip<k>.<ext>", halving down to 1x1.
    bool WritePictureWithMips(std::string_view gamePath, const Image& image);

    struct Written {
        std::string path;  // relative to the output directory, forward slashes
        std::uint64_t size;
        std::uint32_t crc;
    };
    const std::vector<Written>& Files() const { return files_; }

    // Shows a picture on the contact sheet without writing a file (a review aid).
    void AddToSheet(std::string label, const Image& picture);

    // A picture as kept for the contact sheet: whole when small, otherwise
    // already reduced to the sheet's thumbnail size (keeping every full-screen
    // picture would cost hundreds of megabytes).
    struct SheetEntry {
        std::string label;
        Image picture;
        int width;   // of the written picture
        int height;
    };
    const std::vector<SheetEntry>& Pictures() const { return pictures_; }

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    void Fail(std::string message);

    // The manifest text: one line per file, sorted by path: "<crc32 hex> <size> <path>".
    std::string Manifest() const;

    Typeface& Fonts() { return typeface_; }

private:
    // A path with each directory spelt as it was first written, so that names
    // the game spells differently ("Levels", "levels") share one directory.
    std::string CanonicalPath(std::string_view gamePath);

    std::string outDir_;
    std::map<std::string, std::string> directorySpelling_;  // lower-case directory -> first spelling
    std::vector<Written> files_;
    std::set<std::string> writtenPaths_;  // lower-case relative paths written this run
    std::vector<SheetEntry> pictures_;
    std::string error_;
    Typeface typeface_;
};

inline constexpr int kSheetThumbWidth = 168;
inline constexpr int kSheetThumbHeight = 124;
inline constexpr int kKeptPictureSize = 256;  // pictures up to this size are kept whole

struct Generator {
    const char* name;
    std::function<void(ContentSink&)> run;
};

// Registers a generator; used as the initialiser of a namespace-scope constant
// in the generator's own file. Returns true.
bool RegisterGenerator(const char* name, std::function<void(ContentSink&)> run);
// Every registered generator, sorted by name.
std::vector<Generator> Generators();

struct ForgeOptions {
    std::string outDir;
    std::string contactSheet;  // empty: none
    std::vector<std::string> only;  // generator names; empty: all
};

// Runs the generators into options.outDir and writes "manifest.txt" there
// (listing every other file); with a contact sheet path, also the sheet. A
// full run removes files of earlier runs that it no longer writes; a partial
// run (options.only) keeps the other generators' files in the manifest.
// Returns 0 on success; errors go to the returned message.
int RunForge(const ForgeOptions& options, std::string& message);

// Removes the files a previous manifest lists that are not in written (paths
// relative to outDir, as in the manifest); paths leaving outDir are ignored.
void RemoveStaleFiles(const std::string& outDir, const std::string& previousManifest,
                      const std::vector<std::string>& written);

// Lays the pictures out on one labelled PNG image.
Image ContactSheet(const std::vector<ContentSink::SheetEntry>& pictures, Typeface& typeface);

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace forge
