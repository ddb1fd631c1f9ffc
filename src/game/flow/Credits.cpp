#include "game/flow/Credits.h"

#include "base/CallLog.h"

void Credits::Render() {
    calllog::Call("Credits::Render");
}
