// The shared library is built from castrel_core; its exported functions are
// defined there and declared in include/castrel/. This file only gives the
// library a translation unit of its own.
