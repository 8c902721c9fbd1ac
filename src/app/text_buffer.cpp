// Format buffer and blinker; see text_buffer.h.
#include "app/text_buffer.h"

#include <cstdarg>
#include <cstdio>

// Formats into a fixed member buffer, where vsnprintf cuts long text and adds the ending zero, and
// counts ticks for a blinking flag.
const char* TextBuffer::Format(const char* format, ...)
{
    text_[0] = '\0';
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text_, sizeof text_, format, args);
        va_end(args);
    }
    return text_;
}

void Blinker::Tick()
{
    flipped = false;
    ++counter;
    // Using >= means a period lowered below the current count flips on the next tick.
    if (counter >= period) {
        counter = 0;
        state = !state;
        flipped = true;
    }
}
