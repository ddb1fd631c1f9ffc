/*
 * Passes the input update of a frame to the current backend, if any.
 */
#include "host/remote/HostFrame.h"

#include <memory>

#include "host/Host.h"

namespace remote {

void HostFrame() {
    if (std::shared_ptr<platform::HostBackend> backend = platform::CurrentBackend()) backend->InputFrame();
}

}  // namespace remote
