// Fuzz target for loading the module-music file: any bytes are refused with a reason or give a module
// that plays from its first order position for a moment and can be destroyed. The mixer renders as the
// audio thread would, so the commands it queues are applied and retired. The module library itself is an
// uninstrumented system library; this covers the mixer's own handling around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/audio/audio_mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::AudioMixer mixer;
    platform::AudioError error = platform::AudioError::None;
    const platform::AudioMixer::ModuleId module = mixer.LoadModule(std::span(data, size), &error);
    if (module == 0) {
        if (error == platform::AudioError::None) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    static std::int16_t out[2 * 512];
    mixer.PlayModule(module, 0, 0, false);
    mixer.Render(out);
    mixer.DestroyModule(module);
    mixer.Render(out);
    return 0;
}
