// Generator registry, content sink and the tool's run; see forge.h.
#include "forge.h"

#include "platform/image/png_writer.h"
#include "platform/text_case.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace forge {
namespace {

// Runs the registered generators in name order and collects what they produce in one ContentSink.
// The sink settles the spelling of each path, writes the file unless its bytes are unchanged, and
// records size and checksum. Errors are sticky: the sink keeps its first message, and RunForge
// checks it after each generator and stops there. Only when the generators have succeeded does
// RunForge draw the contact sheet, delete or carry over files named in the previous manifest, and
// write the new manifest.
std::vector<Generator>& Registry()
{
    // A local static is built on the first call, so generators can register during static
    // initialisation whatever order the source files are initialised in.
    static std::vector<Generator> registry;
    return registry;
}

std::string NormalisePath(std::string_view gamePath)
{
    std::string path(gamePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Takes everything after the first dot of the file name, in lower case: "a.b/Sky.PNG" gives "png",
// but "sky.old.png" gives "old.png". Dots in directory names are ignored.
std::string Extension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos) {
        return "";
    }
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

namespace fs = std::filesystem;

// The path of a manifest line "<crc> <size> <path>"; empty when malformed.
std::string ManifestPath(const std::string& line)
{
    // Only the first two spaces separate fields, so a path may itself contain spaces.
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    return second == std::string::npos ? std::string() : line.substr(second + 1);
}

}  // namespace

// Deletes the files that the previous manifest lists and this run did not write. Files that no
// manifest ever listed are not touched, so other files in the output directory survive.
void RemoveStaleFiles(const std::string& outDir, const std::string& previousManifest,
                      const std::vector<std::string>& written)
{
    const std::set<std::string> keep(written.begin(), written.end());
    std::istringstream lines(previousManifest);
    for (std::string line; std::getline(lines, line);) {
        const std::string path = ManifestPath(line);
        // The manifest is read from disk, so entries that are absolute or contain ".." are
        // skipped, as they could lead the deletion outside outDir.
        if (path.empty() || keep.count(path) != 0 || path.find("..") != std::string::npos || path.front() == '/') {
            continue;
        }
        // With an error code the call does not throw, so a file that is already gone or cannot be
        // deleted does not stop the run.
        std::error_code ignored;
        fs::remove(fs::path(outDir) / path, ignored);
    }
}

// Table-driven CRC-32 in its reflected form, taking one byte per step from the low end. Empty
// input gives 0, since the initial value and the final XOR cancel out.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                // Each entry is the remainder of one byte value after eight single-bit steps,
                // which lets the loop below replace eight steps with one lookup.
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// The constant result lets a registration stand as the initialiser of a variable, and so run
// before main.
bool RegisterGenerator(const char* name, std::function<void(ContentSink&)> run)
{
    Registry().push_back({name, std::move(run)});
    return true;
}

std::vector<Generator> Generators()
{
    std::vector<Generator> sorted = Registry();
    // Registration order can depend on how the program was linked. Sorting by name makes the run
    // order, and with it the first spelling of a shared directory, repeatable.
    std::sort(sorted.begin(), sorted.end(),
              [](const Generator& a, const Generator& b) { return std::string_view(a.name) < std::string_view(b.name); });
    return sorted;
}

ContentSink::ContentSink(std::string outDir) : outDir_(std::move(outDir))
{
    if (!typeface_.Ok()) {
        Fail(typeface_.Error());
    }
}

// Later errors are often consequences of the first, so only the first message is kept.
void ContentSink::Fail(std::string message)
{
    if (error_.empty()) {
        error_ = std::move(message);
    }
}

// Gives directories that differ only in case a single spelling, the first one seen: after
// "Maps/a.txt", the path "maps/b.txt" becomes "Maps/b.txt". Otherwise a case-sensitive file system
// would hold two directories. The file name keeps its own spelling.
std::string ContentSink::CanonicalPath(std::string_view gamePath)
{
    const std::string path = NormalisePath(gamePath);
    std::string result;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        const std::string directory = result + path.substr(start, slash - start);
        std::string lower = directory;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // emplace leaves an existing entry alone and returns it, which is what makes the first
        // spelling win. The next level builds on that result, so parents are already settled when
        // a subdirectory is looked up.
        result = directorySpelling_.emplace(lower, directory).first->second + "/";
        start = slash + 1;
    }
    return result + path.substr(start);
}

bool ContentSink::WriteFile(std::string_view gamePath, std::span<const std::uint8_t> bytes, bool always)
{
    const std::string relative = CanonicalPath(gamePath);
    std::string lower = relative;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return text::LowerAscii(c); });
    // Compared in lower case, so "A.txt" and "a.txt" in one directory count as the same file. The
    // path is claimed before anything is written, so a failed write cannot be retried under the
    // same name.
    if (!writtenPaths_.insert(lower).second) {
        Fail(relative + " is written twice");
        return false;
    }
    const std::filesystem::path full = std::filesystem::path(outDir_) / relative;
    std::error_code error;
    // The error is not tested here; if the directory is missing, opening the temporary file below
    // fails and reports it.
    std::filesystem::create_directories(full.parent_path(), error);
    // Unchanged files are left alone so their times stay put for anything that depends on them.
    {
        std::ifstream existing(full, std::ios::binary);
        if (existing && !always) {
            std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            if (old.size() == bytes.size() && std::equal(old.begin(), old.end(), bytes.begin())) {
                // An unchanged file must still be recorded, or it would drop out of the manifest
                // and RemoveStaleFiles would delete it.
                files_.push_back({relative, bytes.size(), Crc32(bytes)});
                return true;
            }
        }
    }
    // The bytes go to a neighbouring file that is then renamed, so a write that breaks off leaves
    // the old content in place. The inner block closes the stream before the rename.
    const std::filesystem::path temp = full.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Fail("cannot write " + full.string());
            return false;
        }
    }
    std::filesystem::rename(temp, full, error);
    if (error) {
        Fail("cannot rename into " + full.string());
        return false;
    }
    files_.push_back({relative, bytes.size(), Crc32(bytes)});
    return true;
}

bool ContentSink::WriteText(std::string_view gamePath, std::string_view text, bool always)
{
    return WriteFile(gamePath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), always);
}

bool ContentSink::WritePicture(std::string_view gamePath, const Image& image, bool showOnSheet)
{
    const std::string relative = CanonicalPath(gamePath);
    const std::string ext = Extension(relative);
    std::vector<std::uint8_t> bytes;
    if (ext == "bmp") {
        bytes = EncodeBmp(image);
    } else if (ext == "png") {
        const std::vector<std::uint8_t> rgba = image.Bytes();
        bytes = platform::EncodePng(image.Width(), image.Height(), rgba.data(), !image.Opaque());
    } else {
        Fail("no picture format for " + relative);
        return false;
    }
    if (bytes.empty()) {
        Fail("cannot encode " + relative);
        return false;
    }
    if (showOnSheet) {
        AddToSheet(relative, image);
    }
    return WriteFile(relative, bytes);
}

// Large pictures are reduced at once, so a long run does not hold them all at full size. The
// original width and height are kept beside the copy, because ContactSheet computes the layout and
// the label from them.
void ContentSink::AddToSheet(std::string label, const Image& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    if (width <= kKeptPictureSize && height <= kKeptPictureSize) {
        pictures_.push_back({std::move(label), picture, width, height});
        return;
    }
    const float scale = std::min(static_cast<float>(kSheetThumbWidth) / static_cast<float>(width),
                                 static_cast<float>(kSheetThumbHeight) / static_cast<float>(height));
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    pictures_.push_back({std::move(label), picture.Scaled(w, h), width, height});
}

bool ContentSink::WritePictureWithMips(std::string_view gamePath, const Image& image)
{
    const std::string relative = NormalisePath(gamePath);
    const std::size_t slash = relative.find_last_of('/');
    const std::size_t dot = relative.find('.', slash == std::string::npos ? 0 : slash + 1);
    const std::string base = relative.substr(0, dot);
    const std::string ext = relative.substr(dot + 1);
    bool ok = WritePicture(relative, image);
    Image level = image;
    // Continues until both sides are 1, with at most 19 levels: "sky.png" is followed by
    // "sky-mip1.png", "sky-mip2.png" and so on. Each level is made from the one before it.
    for (int k = 1; k < 20 && (level.Width() > 1 || level.Height() > 1); ++k) {
        level = level.Half();
        // The call stands before "&& ok" so that the remaining levels are still attempted after a
        // failure. Levels stay off the contact sheet.
        ok = WritePicture(base + "-mip" + std::to_string(k) + "." + ext, level, false) && ok;
    }
    return ok;
}

std::string ContentSink::Manifest() const
{
    // Sorted by path, so the text does not depend on the order in which files were written.
    std::vector<Written> sorted = files_;
    std::sort(sorted.begin(), sorted.end(), [](const Written& a, const Written& b) { return a.path < b.path; });
    std::string text;
    // Holds only the checksum and size, at most 30 characters and the terminator; the path has no
    // fixed limit and is appended separately.
    char line[64];
    for (const Written& file : sorted) {
        std::snprintf(line, sizeof line, "%08x %llu ", file.crc, static_cast<unsigned long long>(file.size));
        text += line;
        text += file.path;
        text += '\n';
    }
    return text;
}

int RunForge(const ForgeOptions& options, std::string& message)
{
    ContentSink sink(options.outDir);
    if (sink.Failed()) {
        message = sink.Error();
        return 1;
    }
    for (const Generator& generator : Generators()) {
        if (!options.only.empty() &&
            std::find(options.only.begin(), options.only.end(), generator.name) == options.only.end()) {
            continue;
        }
        generator.run(sink);
        // Returning here leaves the previous manifest and any stale files as they were.
        if (sink.Failed()) {
            message = std::string(generator.name) + ": " + sink.Error();
            return 1;
        }
    }
    // Two generators writing one path would make the content depend on their order.
    std::map<std::string, int> seen;
    for (const auto& file : sink.Files()) {
        if (++seen[file.path] > 1) {
            message = "written twice: " + file.path;
            return 1;
        }
    }
    if (!options.contactSheet.empty()) {
        const Image sheet = ContactSheet(sink.Pictures(), sink.Fonts());
        const std::vector<std::uint8_t> rgba = sheet.Bytes();
        if (!platform::WritePng(options.contactSheet, sheet.Width(), sheet.Height(), rgba.data(), false)) {
            message = "cannot write the contact sheet " + options.contactSheet;
            return 1;
        }
    }
    const fs::path manifestPath = fs::path(options.outDir) / "manifest.txt";
    std::string previous;
    {
        // Read before the new manifest replaces it. If there is none, the text stays empty and
        // nothing counts as stale.
        std::ifstream in(manifestPath, std::ios::binary);
        previous.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> written;
    for (const auto& file : sink.Files()) {
        written.push_back(file.path);
    }
    // Taken before manifest.txt itself goes through the sink, so the manifest does not list
    // itself.
    std::string manifest = sink.Manifest();
    // Only a full run shows that a missing file is stale; after a partial run it may belong to a
    // generator that was skipped.
    if (options.only.empty()) {
        RemoveStaleFiles(options.outDir, previous, written);
    } else {
        // Keep the lines of files this run did not touch, sorted in with the new ones.
        std::vector<std::string> lines;
        std::istringstream newLines(manifest);
        for (std::string line; std::getline(newLines, line);) {
            lines.push_back(line);
        }
        std::istringstream oldLines(previous);
        for (std::string line; std::getline(oldLines, line);) {
            const std::string path = ManifestPath(line);
            // An old line survives if this run did not write its path and the file still exists.
            // Rewritten files already have a new line.
            if (!path.empty() && seen.count(path) == 0 && fs::exists(fs::path(options.outDir) / path)) {
                lines.push_back(line);
            }
        }
        // Lines begin with the checksum, so they are compared by path to match the order Manifest
        // produces.
        std::sort(lines.begin(), lines.end(),
                  [](const std::string& a, const std::string& b) { return ManifestPath(a) < ManifestPath(b); });
        manifest.clear();
        for (const std::string& line : lines) {
            manifest += line + "\n";
        }
    }
    // Always rewritten: the build uses its time to know the content is up to date.
    if (!sink.WriteText("manifest.txt", manifest, true)) {
        message = sink.Error();
        return 1;
    }
    // The count includes unchanged files and manifest.txt.
    message = std::to_string(sink.Files().size()) + " files written to " + options.outDir;
    return 0;
}

}  // namespace forge
