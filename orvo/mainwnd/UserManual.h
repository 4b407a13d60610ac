#pragma once
/**
 * The user manual that Help opens: a PDF in the program folder, made from the
 * loaded language table the first time it is asked for (a file already there,
 * shipped or made earlier, is left as it is). It names the program and its
 * version and lists the views with what each is for. GUI thread (Qt's PDF
 * writer).
 */
#include <string>

/**
 * Makes the manual at path unless a file is there; true when the file exists
 * afterwards. The folder must exist.
 */
bool EnsureUserManual(const std::string& path);
