// The user in front of the host: who answers the selection dialog and the error boxes while
// a call into the action runs, and the clock of the draw. The native host plays the user on the
// terminal against the stand-in's windows; the Windows host meets the system's own windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mapi/MapiPlatform.h"

namespace host {

// Makes the platform ready before anything else runs; false with what to do when it cannot be.
bool StartPlatform(std::string& error);

// Standard output and error take what is written as its bytes; the Windows C runtime would write
// each line feed as CR LF, and so a CRLF body as CR CR LF.
void WriteOutputAsBytes();

// Clears what the platform recorded of earlier calls.
void ResetPlatform();

// The host's window, which owns the selection dialog.
HWND OwnerWindow();

// Runs call (a Configure) while the user answers its selection dialog: choose is the 1-based
// entry of the list as shown (sorted), pressed with OK; 0 lets the user answer (on the terminal,
// or in the dialog itself). With a choice, listed gets the list's entries as shown, top to bottom.
// error is set when the choice could not be made: "the list has N entries".
HRESULT AnswerSelection(
    const std::function<HRESULT()>& call, int choose, std::vector<std::string>& listed, std::string& error);

// Runs call (an Execute) while error boxes are answered with OK.
HRESULT AnswerBoxes(const std::function<HRESULT()>& call);

// The error boxes shown by the last call, as "caption: text".
std::vector<std::string> BoxesShown();

// Fixes the clock that the draw is seeded from, for this and later calls; false with a reason when
// it cannot be fixed.
bool SetDrawClock(uint32_t seconds, std::string& error);

}  // namespace host
