// The host's side for the end-to-end cases: autosig.dll loaded as the mail client loads it (by
// name at run time, never linked), the host's window, and its callback over a stand-in world.
#pragma once

#include <string>
#include <vector>

#include "WindowDriver.h"
#include "autosig/CustomAction.h"
#include "FaultingCallback.h"
#include "standin/world.h"

namespace e2e {

// autosig.dll beside the program, loaded once; null when it cannot be loaded.
HMODULE ActionModule();
// A new action object from the module's ExchEntryPoint, with one reference; null on failure.
ICustomAction* NewAction();

// The callback the host lends to Configure and Execute: the stand-in's, over world, with the host
// window as the dialog's owner. The action must only call GetWindow and GetSession; anything else
// is counted in cReferenceCalls.
struct TestCallback : support::FaultingCallback {
    explicit TestCallback(standin::World& world) : support::FaultingCallback(&world) { hwnd = HostWindow(); }
};

// The rule firing as the mail client does it: a new action from the module, Execute with callback
// for the set szFolder on target, the user (driver) answering whatever box it shows, then the last
// Release. Checks that between the call and the release the action held nothing but its three
// fields, and that the release ended it. E_UNEXPECTED when the module gives no action.
HRESULT FireRule(TestCallback& callback, WindowDriver& driver, const char* szFolder, standin::World& world,
    const standin::Message& target);

// The bytes of an optional body, or "(none)".
std::string BodyText(const std::optional<std::string>& body);
std::string FlagText(const std::optional<bool>& flag);

// What the stand-in's audit finds wrong (references or MAPI buffers still held, double
// releases or frees), empty when all is well; clears the audit for the next case.
std::string AuditFindings();

}  // namespace e2e
