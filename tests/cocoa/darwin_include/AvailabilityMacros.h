// Darwin's availability macros, included by GoogleTest on Apple platforms; it uses none of them
// (tests/cocoa/darwin.cmake).
#pragma once
