// The shared library is built from halbrek_core; its exported functions are
// defined there and declared in include/halbrek/. This file only gives the
// library a translation unit of its own.
