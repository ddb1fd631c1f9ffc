/*
 * Keeps one borrowed sink, which must stay alive for as long as it is installed.
 */
#include "game/core/StatsSink.h"

namespace {

IStatsSink sNoStatsSink;
IStatsSink* sStatsSink = &sNoStatsSink;

}  // namespace

void SetStatsSink(IStatsSink* sink) { sStatsSink = sink != nullptr ? sink : &sNoStatsSink; }
IStatsSink& StatsSink() { return *sStatsSink; }
