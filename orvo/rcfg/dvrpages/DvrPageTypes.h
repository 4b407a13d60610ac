#pragma once
/** The plain types of the DVR page kit: what a page declares, what its state
 *  works on and how it refuses an Apply. */
#include <cstdint>
#include <optional>
#include <vector>

/** One block a page edits: its id and the byte size of one record. */
struct PageBlockUse {
    uint32_t id = 0;
    uint32_t recordSize = 0;
    bool readOnly = false; ///< read for the page, never saved
    bool optional = false; ///< missing from the cache: the page gets it empty
};

/** When a page asks text 731 before it is left. */
enum class LeavePrompt {
    OnHide,  ///< its own hide handler asks
    ByFrame, ///< the frame calls PromptSaveOnLeave before it hides the page
};

struct PageLayout {
    std::vector<PageBlockUse> blocks;
    int applyId = 1189;   ///< 1189 or 1216
    int logCaptionId = 0; ///< the text between the brackets of the log row
    LeavePrompt leave = LeavePrompt::OnHide;
};

/** The blocks a page starts from, or builds, in the order of its layout (a
 *  built read-only block is not looked at). */
using PageBlocks = std::vector<std::vector<uint8_t>>;

/** Why an Apply is refused: the text, the box caption (717 "Warning" or 712
 *  "Prompt") and the control that gets the focus (0: none). */
struct PageRefusal {
    int textId = 0;
    int captionId = 717;
    int controlId = 0;
};
using PageCheck = std::optional<PageRefusal>;
