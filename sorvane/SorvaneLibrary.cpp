// The shared library is built from sorvane_core, linked whole; its exported
// functions are declared in include/sorvane/Sorvane.h.
