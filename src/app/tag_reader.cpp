// Tagged text reader; see tag_reader.h.
#include "app/tag_reader.h"

#include "platform/paths.h"
#include "platform/text_case.h"

namespace {

bool DroppedFromContent(int byte)
{
    return byte < 32 || byte >= 128;
}

}  // namespace

TagReader::~TagReader()
{
    CloseFile();
}

void TagReader::CloseFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void TagReader::OpenFile(const char* path)
{
    CloseFile();
    text_.clear();
    cursor_ = 0;
    fromFile = true;
    file_ = path != nullptr ? std::fopen(path, "rb") : nullptr;
    atEnd = file_ == nullptr;
}

void TagReader::OpenGameFile(const char* gameName)
{
    std::string path = platform::ResolveRead(gameName != nullptr ? gameName : "");
    OpenFile(path.empty() ? nullptr : path.c_str());
}

void TagReader::OpenString(const char* text)
{
    CloseFile();
    text_ = text != nullptr ? text : "";
    cursor_ = 0;
    fromFile = false;
    atEnd = false;
}

int TagReader::Read()
{
    if (fromFile) {
        int byte = file_ != nullptr ? std::fgetc(file_) : EOF;
        if (byte == EOF) {
            atEnd = true;
            return -1;
        }
        return byte;
    }
    if (cursor_ >= text_.size() || text_[cursor_] == '\0') {
        atEnd = true;
        return -1;
    }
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
            collecting = true;
            tagText.clear();
            tagStart = content.size();
            content.push_back('<');
        } else if (byte == '>') {
            bool closes = collecting && text::EqualsNoCase(tagText, closing);
            collecting = false;
            if (closes) {
                content.resize(tagStart);
                break;
            }
            content.push_back('>');
        } else if (DroppedFromContent(byte)) {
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
