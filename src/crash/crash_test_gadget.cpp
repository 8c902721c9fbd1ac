// CrashTestGadget; see crash_test_gadget.h.
#include "crash/crash_test_gadget.h"

#include "platform/fault_signals.h"

namespace crash {

// Serves as a gadget whose Update does nothing but raise a fault on purpose.
CrashTestGadget::CrashTestGadget(App* app) : Gadget(app)
{
    name = "Crash Test";
}

void CrashTestGadget::Update()
{
    platform::FaultOnPurpose();
}

}  // namespace crash
