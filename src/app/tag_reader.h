// Reader of the tagged text format: "<name>content</name>" elements.
//
// The name is every character between "<" and the next ">" (no attributes).
// Content runs to the first closing tag whose name equals the element's,
// letter case ignored; nested elements stay in it verbatim and are read by a
// second reader over that content. Text outside elements is skipped. In
// content, bytes 1-31 and 128-255 (line breaks, tabs, anything not plain
// ASCII) and zero bytes are dropped; names are taken unchanged. An element
// that is never closed ends at the end of the input; a name that is never
// closed by ">" is dropped. There are no escapes, comments or empty tags.
//
// Names and tag texts have no length limit: they are held in growing
// strings, so no input can write outside a buffer.
#pragma once

#include <memory>
#include <string>

struct Tag {
    std::string name;
    std::string content;
};

class TagReader {
public:
    TagReader() = default;
    ~TagReader() = default;
    TagReader(const TagReader&) = delete;
    TagReader& operator=(const TagReader&) = delete;

    // Reads a disk path (game names go through platform::ResolveRead first):
    // the whole file is read at once. A file that cannot be read (missing, not
    // a regular file, larger than tagged texts may be) reads as empty input.
    void OpenFile(const char* path);
    // ResolveRead, then OpenFile; a name that resolves nowhere is empty input.
    void OpenGameFile(const char* gameName);
    // Reads a copy of text (null reads as empty).
    void OpenString(const char* text);
    // The next element, owned by the caller; null once the input is exhausted.
    std::unique_ptr<Tag> Next();

    bool fromFile = false;
    bool atEnd = true;

private:
    // The next input byte, or -1 at the end of the input (which sets atEnd).
    int Read();

    std::string text_;
    std::size_t cursor_ = 0;
};
