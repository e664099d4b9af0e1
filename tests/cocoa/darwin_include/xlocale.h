// Darwin's <xlocale.h>, which libc++ includes on Apple platforms, as far as libc++ uses what
// glibc does not declare (tests/cocoa/darwin.cmake). Apple's signatures.
#pragma once
#include <locale.h>
#include <stddef.h>

int sscanf_l(const char*, locale_t, const char*, ...);
int snprintf_l(char*, size_t, locale_t, const char*, ...);
int asprintf_l(char**, locale_t, const char*, ...);
