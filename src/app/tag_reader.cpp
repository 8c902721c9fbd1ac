// Tagged text reader; see tag_reader.h.
#include "app/tag_reader.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_case.h"

namespace {

// Holds the whole input in memory and hands out one element per Next call. An Open call replaces
// the text and resets the cursor and end flag; after that only Read moves the cursor. Next skips
// to "<", takes the name, then gathers content until the closing tag turns up.
bool DroppedFromContent(int byte)
{
    return byte < 32 || byte >= 128;
}

}  // namespace

void TagReader::OpenFile(const char* path)
{
    text_.clear();
    cursor_ = 0;
    fromFile = true;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (path != nullptr) {
        bytes = platform::ReadFile(path, platform::ContentKind::TaggedText);
    }
    if (bytes) {
        text_.assign(bytes->begin(), bytes->end());
    }
    // An unreadable file is at its end immediately, while an empty one gets there on the first
    // Read.
    atEnd = !bytes.has_value();
}

void TagReader::OpenGameFile(const char* gameName)
{
    std::string path = platform::ResolveRead(gameName != nullptr ? gameName : "");
    OpenFile(path.empty() ? nullptr : path.c_str());
}

void TagReader::OpenString(const char* text)
{
    text_ = text != nullptr ? text : "";
    cursor_ = 0;
    fromFile = false;
    atEnd = false;
}

int TagReader::Read()
{
    // A file's zero bytes are content (dropped like other control bytes); a string ends at its first.
    if (cursor_ >= text_.size() || (!fromFile && text_[cursor_] == '\0')) {
        atEnd = true;
        return -1;
    }
    // The unsigned cast keeps bytes 128-255 positive, so none is mistaken for the -1 end mark.
    return static_cast<unsigned char>(text_[cursor_++]);
}

std::unique_ptr<Tag> TagReader::Next()
{
    if (atEnd) {
        return nullptr;
    }
    int byte;
    do {
        byte = Read();
        if (byte < 0) {
            return nullptr;
        }
    } while (byte != '<');

    auto tag = std::make_unique<Tag>();
    for (;;) {
        byte = Read();
        if (byte < 0) {
            return nullptr;
        }
        if (byte == '>') {
            break;
        }
        tag->name.push_back(static_cast<char>(byte));
    }

    const std::string closing = "/" + tag->name;
    std::string& content = tag->content;
    std::string tagText;
    bool collecting = false;
    std::size_t tagStart = 0;
    for (;;) {
        byte = Read();
        if (byte < 0) {
            break;
        }
        if (byte == '<') {
            // Each "<" restarts the candidate tag, so a stray one does not hide the real close: in
            // "<A>x<y</A>" the content is "x<y".
            collecting = true;
            tagText.clear();
            tagStart = content.size();
            content.push_back('<');
        } else if (byte == '>') {
            bool closes = collecting && text::EqualsNoCase(tagText, closing);
            collecting = false;
            if (closes) {
                // The closing tag was copied into content as it arrived, so it is cut off here.
                // For "<A>hi</A>" content holds "hi</A" with tagStart 2, leaving "hi".
                content.resize(tagStart);
                break;
            }
            content.push_back('>');
        } else if (DroppedFromContent(byte)) {
            // Dropped bytes skip tagText too, so a line break inside a closing tag does not stop
            // it matching.
            continue;
        } else {
            content.push_back(static_cast<char>(byte));
            // A tag text longer than the closing pattern can never match it.
            if (collecting && tagText.size() <= closing.size()) {
                tagText.push_back(static_cast<char>(byte));
            }
        }
    }
    return tag;
}
