// The board's effect list.
#include "board/effect_list.h"

void EffectList::Update() {
    // An effect may add another while it updates: walk by index and keep the new ones for the next tick.
    const std::size_t count = effects.size();
    std::vector<std::unique_ptr<Effect>> kept;
    kept.reserve(effects.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<Effect> effect = std::move(effects[i]);
        if (effect->Update()) {
            kept.push_back(std::move(effect));
        }
    }
    for (std::size_t i = count; i < effects.size(); ++i) {
        kept.push_back(std::move(effects[i]));
    }
    effects = std::move(kept);
}

void EffectList::Draw(Graphics* graphics) {
    for (const auto& effect : effects) {
        effect->Draw(graphics);
    }
}

void EffectList::Add(std::unique_ptr<Effect> effect) {
    if (effect) {
        effects.push_back(std::move(effect));
    }
}
