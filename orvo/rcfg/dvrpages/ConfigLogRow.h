#pragma once
/**
 * The operation-log row of a page's Apply: "%s[%s]: " with text 448 "Remote
 * Config" and the page's caption, then 549 "Save Successfully!" when a block
 * was written, else 550. No row (empty text) when every result is 0: an Apply
 * that changed nothing saved nothing and failed nothing.
 */
#include <span>
#include <string>

std::string ComposeConfigLogRow(int captionId, std::span<const int> results);
/** Writes the row (major 2, minor 5) unless it is empty. */
void WriteConfigLogRow(int captionId, std::span<const int> results);
