/*
 * Checks that a new framebuffer holds 640 by 480 pixels.
 */
#include <gtest/gtest.h>
#include "host/Framebuffer.h"
TEST(Framebuffer, Size) { platform::Framebuffer fb; EXPECT_EQ(fb.pixels.size(), 640u * 480u); }
