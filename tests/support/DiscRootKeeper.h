#pragma once
// The disc every test suite ends with (see DiscRootKeeper.cpp).
#include <string>

// From now on suites end with this disc in the drive: for a program whose
// host, once started, reads the disc and would stop on a disc error without one.
void KeepDiscRootAs(const std::string& root);
