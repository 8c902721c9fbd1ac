// A gadget that faults on purpose at its first update (--crash-test), so tests can drive the whole
// fault path: signal, report, report process.
#pragma once

#include "app/gadget.h"

namespace crash {

class CrashTestGadget : public Gadget {
public:
    explicit CrashTestGadget(App* app);
    void Update() override;
};

}  // namespace crash
