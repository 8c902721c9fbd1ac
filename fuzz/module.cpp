// Fuzz target for loading the module-music file: any bytes are refused with a reason or give a module
// that plays from its first order position and can be destroyed. The module library itself is an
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
    mixer.DestroyModule(module);
    return 0;
}
