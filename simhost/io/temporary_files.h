// The temporary files of writes in progress, removed should the process be
// stopped by a signal before it could clean up: a Ctrl-C during a save would
// otherwise leave a half-written (or empty) hidden file beside the target.
#pragma once

#include <string>

namespace simhost {

// Marks the file as one to remove on a stop; answers a slot for forget(), or
// -1 when every slot is taken (the file is then only removed the usual way).
int rememberTemporary(const std::string &path) noexcept;
// The file has been renamed into place or removed.
void forgetTemporary(int slot) noexcept;

// From now on SIGINT, SIGTERM and SIGHUP remove the temporaries still
// remembered, then end the process as the signal would have. A signal a
// caller handles itself meanwhile (a run's InterruptGuard) is its own.
void removeTemporariesOnStop();

} // namespace simhost
