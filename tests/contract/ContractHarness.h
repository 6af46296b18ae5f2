// What the contract test needs of the build it runs in, and nothing of the product's headers: the
// action's object as the host gets it, a user in front of the selection dialog, and the checks.
// In the native build the action is linked and the stand-in plays the dialog; in the Windows
// build the shipped autosig.dll is loaded by name and the system's own dialog is driven.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace contract {

// ExchEntryPoint of the action as the host calls it: the new object, or null.
void* NewActionObject();

// A window that may own the selection dialog.
void* LiveOwnerWindow();

// Clears the stand-in's log, faults and audit between cases.
void ResetPlatform();

// Runs call while a user answers the windows it opens: in the selection dialog the user clicks
// list entry iEntry and OK (or, for iEntry -1, expects no dialog); message boxes are dismissed.
// *ppvOwner receives the window that owned the dialog (null when none was shown).
int32_t WithUser(int iEntry, const std::function<int32_t()>& call, void** ppvOwner);

}  // namespace contract

#ifdef _WIN32
#include "Check.h"
#define CONTRACT_TEST(name) E2E_CASE(Contract##name)
#define CONTRACT_EXPECT_EQ(actual, expected) CHECK_EQ(actual, expected)
#else
#include <gtest/gtest.h>
#define CONTRACT_TEST(name) TEST(Contract, name)
#define CONTRACT_EXPECT_EQ(actual, expected) EXPECT_EQ(expected, actual)
#endif
