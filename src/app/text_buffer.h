// Small helpers for drawing code: a reusable format buffer and a blinking flag.
#pragma once

// Owns one 2048-character buffer; each Format overwrites it.
class TextBuffer {
public:
    static constexpr int kSize = 2048;

    // printf-style, cut to 2047 characters; the text stays valid until the
    // next Format on this buffer.
    const char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* Text() const { return text_; }

private:
    char text_[kSize] = {};
};

// A flag that flips every `period` ticks.
class Blinker {
public:
    // flipped = false; counts one tick; on the period-th tick the state flips
    // and flipped is true for that tick only.
    void Tick();

    bool state = false;
    int period = 100;   // changed by the owner directly
    int counter = 0;
    bool flipped = false;
};
