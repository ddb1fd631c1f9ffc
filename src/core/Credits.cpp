/*
 * Reports each request to render the credits to the call log.
 */
#include "core/Credits.h"

#include "core/CallLog.h"

void Credits::Render() {
    calllog::Call("Credits::Render");
}
