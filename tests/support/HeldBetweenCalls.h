// The rule the tests hold an action to between two calls of the host, read from the stand-in's
// audit; the native tests and the end-to-end tests under Wine share it.
#pragma once

#include <cstddef>
#include <string>

namespace standin {

// What an action holds between two calls of the host beyond what it may keep, with cActions
// actions alive: each may keep one session, one message store and one folder, one reference
// each, and the heap block of the object itself; no table, row set or other MAPI buffer, message
// or stream. Empty when nothing more is held; otherwise the objects (with their references) and
// the counts of buffers and blocks.
std::string HeldBetweenCalls(size_t cActions = 1);

}  // namespace standin
