// The shared library is built from brenlow_core; its exported functions are
// defined there and declared in include/brenlow/Brenlow.h. This file only
// gives the library a translation unit of its own.
