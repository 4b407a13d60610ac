// The rights test of guarded operations: a fresh look at the current user's mask, the
// refusal text in a plain message box and false when the bit is clear.
#include "IdentityUiFixture.h"
#include "orvo/controls/RequireUserRight.h"

using namespace identity_tests;

namespace {

class RequireUserRightTest : public IdentityUiTest {
protected:
    static void SetMask(uint32_t mask) {
        CurrentUserRecord record;
        std::snprintf(record.userName, sizeof record.userName, "%s", "bob");
        record.User_Right = mask;
        CurrentUser::Instance()->SetRecord(record);
    }
};

TEST_F(RequireUserRightTest, RefusesWithTheBitsTextAndPassesWithTheBit) {
    struct Case {
        uint32_t mask;
        uint32_t right;
        int refusal;
        bool allowed;
        const char* text; // the box shown, "" for none
    };
    const Case cases[] = {
        {NEW_USER_RIGHTS, RIGHT_LIVE, -1, true, ""},
        {NEW_USER_RIGHTS, RIGHT_LOCAL_RECORD, -1, true, ""},
        {NEW_USER_RIGHTS, RIGHT_REMOTE_CONFIG, -1, false,
         "You do not have the authority to remote configuration!"},
        {NEW_USER_RIGHTS, RIGHT_TALK, -1, false, "You do not have the authority to talk!"},
        // The two snapshot bits share their text but not their test.
        {NEW_USER_RIGHTS, RIGHT_LIVE_SNAP, -1, true, ""},
        {NEW_USER_RIGHTS, RIGHT_REPLAY_SNAP, -1, false, "You do not have the authority to snap!"},
        {RIGHT_REPLAY_SNAP, RIGHT_LIVE_SNAP, -1, false, "You do not have the authority to snap!"},
        {RIGHT_LIVE, RIGHT_PTZ, -1, false, "You do not have the authority to control PTZ!"},
        {RIGHT_LIVE, RIGHT_PTZ, 962, false, "You do not have the authority to control Preset!"},
        {RIGHT_LIVE, RIGHT_PTZ, 963, false, "You do not have the authority to control Patrol!"},
        {NEW_USER_RIGHTS, RIGHT_PTZ, 962, true, ""},
        {0, RIGHT_LIVE, -1, false, "You do not have the authority to preview!"}, // a null mask
        {0, RIGHT_MAP, -1, false, ""}, // a bit without a refusal text of its own
        {ALL_USER_RIGHTS, RIGHT_DEVICE_MANAGE, -1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mask) + " " + std::to_string(c.right));
        SetMask(c.mask); // each test reads the record as it is now
        boxes.clear();
        EXPECT_EQ(RequireUserRight(c.right, c.refusal), c.allowed);
        if (*c.text) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.text);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

} // namespace
