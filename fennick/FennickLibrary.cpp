// The shared library is built from fennick_core; its exported functions are
// defined there and declared in include/fennick/. This file only gives the
// library a translation unit of its own.
