// EffectList: the short-lived effects of a board (puffs, sparks, bubbles) that level objects, balls and the
// board add. The list owns its effects; an effect whose Update answers false is taken off and deleted.
#pragma once

#include <memory>
#include <vector>

class Graphics;

class Effect {
public:
    virtual ~Effect() = default;
    // One tick; false when the effect is over.
    virtual bool Update() = 0;
    virtual void Draw(Graphics* graphics) = 0;
};

class EffectList {
public:
    virtual ~EffectList() = default;
    // Every effect's Update, in list order; the finished ones are deleted.
    virtual void Update();
    // Every effect's Draw, in list order.
    virtual void Draw(Graphics* graphics);

    void Add(std::unique_ptr<Effect> effect);
    std::size_t Count() const { return effects.size(); }

private:
    std::vector<std::unique_ptr<Effect>> effects;
};
