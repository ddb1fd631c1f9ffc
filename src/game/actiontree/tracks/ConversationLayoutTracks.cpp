/*
 * Describes how the scene tracks' records are stored and resets them to their defaults. Each field
 * table ties members to byte offsets and value kinds, and AT_TRACK_LAYOUT joins a table to its
 * class. The Reset methods put the authored numbers back to the values the header gives as
 * initialisers, so a changed default has to be changed in both places. CancelConversationTrack
 * gets its layout and name here too, though its class is declared elsewhere.
 */
#include "game/actiontree/tracks/ConversationLayoutTracks.h"

#include "game/actiontree/tracks/CancelConversationTrack.h"

namespace {

// The first field sits at 0x18, as in the other tables here: the bytes before it belong to the
// Track base. Two 4-byte words from there end at 0x20, which is kStoredSize.
const StoredField kCameraLookatPlayerTrackFields[] = {
    AT_STORED_FIELD(CameraLookatPlayerTrack, m_nCameraMode, 0x18, S32),
    AT_STORED_FIELD(CameraLookatPlayerTrack, m_fLookAtHeight, 0x1C, F32),
};
const StoredField kCameraFadeSetupTrackFields[] = {
    AT_STORED_FIELD(CameraFadeSetupTrack, m_nTimedFade, 0x18, S32),
    AT_STORED_FIELD(CameraFadeSetupTrack, m_nFramesBeforeFade, 0x1C, S32),
    AT_STORED_FIELD(CameraFadeSetupTrack, m_nLoadIconHold, 0x20, S32),
    AT_STORED_FIELD(CameraFadeSetupTrack, m_nLoadIconFadeFrames, 0x24, S32),
};
// Offsets are written out, not counted, so a gap is legal: 0x64 is skipped between
// m_nFromCurrentCamera and m_fYaw. The last word at 0x74 ends at 0x78, the stored size. m_pContext
// and m_Origin exist only at run time and must stay out of the table.
const StoredField kCameraXYZTrackFields[] = {
    AT_STORED_FIELD(CameraXYZTrack, m_nTakeControl, 0x18, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_nGiveControlBack, 0x1C, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_nBlendBack, 0x20, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_fPositionX, 0x24, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fPositionY, 0x28, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fPositionZ, 0x2C, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fLookAtX, 0x30, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fLookAtY, 0x34, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fLookAtZ, 0x38, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_nWideScreen, 0x3C, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_nFollowFov, 0x40, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_nFrame, 0x44, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_nBlendIn, 0x48, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_nLookAround, 0x4C, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_fYawMin, 0x50, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fYawMax, 0x54, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fPitchMin, 0x58, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fPitchMax, 0x5C, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_nFromCurrentCamera, 0x60, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_fYaw, 0x68, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fYawSpeed, 0x6C, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fPitch, 0x70, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_fPitchSpeed, 0x74, F32),
};
// The text key is a String entry of one 4-byte slot, so the style follows at 0x1C.
const StoredField kDrawTextTrackFields[] = {
    AT_STORED_FIELD(DrawTextTrack, m_sTextKey, 0x18, String),
    AT_STORED_FIELD(DrawTextTrack, m_nDisplayStyle, 0x1C, S32),
};
// The words named unused keep their entries, so their stored values still have a member to land
// in. The offset 0x38 has no entry; m_nDropShadow follows at 0x3C.
const StoredField kTextTrackFields[] = {
    AT_STORED_FIELD(TextTrack, m_sTextKey, 0x18, String),
    AT_STORED_FIELD(TextTrack, m_nFontStyle, 0x1C, S32),
    AT_STORED_FIELD(TextTrack, m_nUnused20, 0x20, S32),
    AT_STORED_FIELD(TextTrack, m_nUnused24, 0x24, S32),
    AT_STORED_FIELD(TextTrack, m_nUnused28, 0x28, S32),
    AT_STORED_FIELD(TextTrack, m_nUnused2C, 0x2C, S32),
    AT_STORED_FIELD(TextTrack, m_nScreenX, 0x30, S32),
    AT_STORED_FIELD(TextTrack, m_nScreenY, 0x34, S32),
    AT_STORED_FIELD(TextTrack, m_nDropShadow, 0x3C, S32),
    AT_STORED_FIELD(TextTrack, m_nCentred, 0x40, S32),
};
const StoredField kTextLineTrackFields[] = {
    AT_STORED_FIELD(TextLineTrack, m_sTextKey, 0x18, String),
};
// m_bStarted is run-time state and has no entry. A new stored word would need an offset of its own
// and a matching kStoredSize.
const StoredField kCameraCutscenePathTrackFields[] = {
    AT_STORED_FIELD(CameraCutscenePathTrack, m_sCameraFile, 0x18, String),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_nStart, 0x1C, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_nGiveControlBack, 0x20, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_nBlendBack, 0x24, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_nMovePlayer, 0x28, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_nPlayerFields, 0x2C, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_fControllerValue, 0x30, F32),
};
const StoredField kCameraPathTrackFields[] = {
    AT_STORED_FIELD(CameraPathTrack, m_nTakeControl, 0x18, S32),
    AT_STORED_FIELD(CameraPathTrack, m_nGiveControlBack, 0x1C, S32),
    AT_STORED_FIELD(CameraPathTrack, m_nUnused20, 0x20, S32),
    AT_STORED_FIELD(CameraPathTrack, m_sPathName, 0x24, String),
    AT_STORED_FIELD(CameraPathTrack, m_sLookAtList, 0x28, String),
};
// Mixes the three kinds S32, F32 and String; the kind has to agree with the member's type, since
// the macro is told both. m_pContext and m_nUpdates are run-time members and are not listed.
const StoredField kScriptTrackFields[] = {
    AT_STORED_FIELD(ScriptTrack, m_nPassArguments, 0x18, S32),
    AT_STORED_FIELD(ScriptTrack, m_fNumber, 0x1C, F32),
    AT_STORED_FIELD(ScriptTrack, m_nPassPedId, 0x20, S32),
    AT_STORED_FIELD(ScriptTrack, m_nPassTrigger, 0x24, S32),
    AT_STORED_FIELD(ScriptTrack, m_sScriptName, 0x28, String),
    AT_STORED_FIELD(ScriptTrack, m_sFunctionName, 0x2C, String),
    AT_STORED_FIELD(ScriptTrack, m_nPlayReturnedNode, 0x30, S32),
};
// The mission is a Name entry, not a String, to match its ActionTreeName member. Nothing is listed
// at 0x20, and the run-time m_nMission is left out.
const StoredField kMissionTrackFields[] = {
    AT_STORED_FIELD(MissionTrack, m_MissionName, 0x18, Name),
    AT_STORED_FIELD(MissionTrack, m_nStartFlag, 0x1C, S32),
    AT_STORED_FIELD(MissionTrack, m_nUnused24, 0x24, S32),
};
// The parameter block is spelled out word by word through nested members: 4 rectangle floats, 5
// words, 4 position floats and 5 words make 18 words, or 72 bytes. From 0x20 that ends at 0x68,
// the stored size. A change to MenuSystemParams has to be followed here by hand.
const StoredField kMenuTrackFields[] = {
    AT_STORED_FIELD(MenuTrack, m_s18, 0x18, String),
    AT_STORED_FIELD(MenuTrack, m_s1C, 0x1C, String),
    AT_STORED_FIELD(MenuTrack, m_Params.m_Rect.left, 0x20, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_Rect.top, 0x24, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_Rect.right, 0x28, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_Rect.bottom, 0x2C, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsA[0], 0x30, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsA[1], 0x34, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsA[2], 0x38, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsA[3], 0x3C, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsA[4], 0x40, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_vecPosition.x, 0x44, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_vecPosition.y, 0x48, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_vecPosition.z, 0x4C, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_vecPosition.w, 0x50, F32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsB[0], 0x54, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsB[1], 0x58, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsB[2], 0x5C, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsB[3], 0x60, S32),
    AT_STORED_FIELD(MenuTrack, m_Params.m_aWordsB[4], 0x64, S32),
};

}  // namespace

// The tables above are local to this source file, so these definitions have to stay below them in
// the same file.
AT_TRACK_LAYOUT(CameraLookatPlayerTrack, kCameraLookatPlayerTrackFields);
AT_TRACK_LAYOUT(CameraFadeSetupTrack, kCameraFadeSetupTrackFields);
AT_TRACK_LAYOUT(CameraXYZTrack, kCameraXYZTrackFields);
AT_TRACK_LAYOUT(DrawTextTrack, kDrawTextTrackFields);
AT_TRACK_LAYOUT(TextTrack, kTextTrackFields);
AT_TRACK_LAYOUT(TextLineTrack, kTextLineTrackFields);
AT_TRACK_LAYOUT(CameraCutscenePathTrack, kCameraCutscenePathTrackFields);
AT_TRACK_LAYOUT(CameraPathTrack, kCameraPathTrackFields);
AT_TRACK_LAYOUT(ScriptTrack, kScriptTrackFields);
AT_TRACK_LAYOUT(MissionTrack, kMissionTrackFields);

AT_TRACK_LAYOUT(MenuTrack, kMenuTrackFields);
// A track without fields of its own: the null table goes with a count of 0, and the link to
// Track's layout supplies the base part. Only the address of that layout is taken, so it need not
// be initialised first.
const StoredLayout CancelConversationTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                           CancelConversationTrack::kStoredSize};

// The texts are written by hand, so renaming a class does not rename its entry here.
ActionTreeName CancelConversationTrack::m_MembersClassName("CancelConversationTrack");
ActionTreeName MenuTrack::m_MembersClassName("MenuTrack");
ActionTreeName CameraLookatPlayerTrack::m_MembersClassName("CameraLookatPlayerTrack");
ActionTreeName CameraFadeSetupTrack::m_MembersClassName("CameraFadeSetupTrack");
ActionTreeName CameraXYZTrack::m_MembersClassName("CameraXYZTrack");
ActionTreeName DrawTextTrack::m_MembersClassName("DrawTextTrack");
ActionTreeName TextTrack::m_MembersClassName("TextTrack");
ActionTreeName TextLineTrack::m_MembersClassName("TextLineTrack");
ActionTreeName CameraCutscenePathTrack::m_MembersClassName("CameraCutscenePathTrack");
ActionTreeName CameraPathTrack::m_MembersClassName("CameraPathTrack");
ActionTreeName ScriptTrack::m_MembersClassName("ScriptTrack");
ActionTreeName MissionTrack::m_MembersClassName("MissionTrack");

// Also zeroes m_fTimeStart, a member of the base, which the other Resets here leave alone.
void CameraLookatPlayerTrack::Reset() {
    m_fTimeStart = 0.0f;
    m_bKeepNodeAlive = 0;
    m_nCameraMode = 0;
    m_fLookAtHeight = 0.0f;
}

// The two non-zero defaults are frame counts, 30 before the fade and 180 for the icon, so their
// length in seconds depends on the frame rate.
void CameraFadeSetupTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nTimedFade = 0;
    m_nFramesBeforeFade = 30;
    m_nLoadIconHold = 0;
    m_nLoadIconFadeFrames = 180;
}

// Restores the stored words only; m_pContext and m_Origin keep whatever the last run left in them.
void CameraXYZTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nTakeControl = 0;
    m_nGiveControlBack = 0;
    m_nBlendBack = 1;
    m_fPositionX = 0.3f;
    m_fPositionY = -3.0f;
    m_fPositionZ = 0.5f;
    m_fLookAtX = 0.0f;
    m_fLookAtY = 0.0f;
    m_fLookAtZ = 0.0f;
    m_nWideScreen = 1;
    m_nFollowFov = 0;
    m_nFrame = -1;
    m_nBlendIn = 0;
    m_nLookAround = 0;
    // Both default ranges are centred on 0, the value the yaw and pitch start from below, so the
    // starting view lies inside its limits. Changed limits should keep that true.
    m_fYawMin = -360.0f;
    m_fYawMax = 360.0f;
    m_fPitchMin = -75.0f;
    m_fPitchMax = 75.0f;
    m_nFromCurrentCamera = 0;
    m_fYaw = 0.0f;
    m_fYawSpeed = 0.0f;
    m_fPitch = 0.0f;
    m_fPitchSpeed = 0.0f;
}

void DrawTextTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nDisplayStyle = 0;
}

// The text key is not touched, and neither are the strings in the other Resets here; a reused
// track keeps its old key until a new one is set.
void TextTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nFontStyle = 0;
    m_nUnused20 = 255;
    m_nUnused24 = 255;
    m_nUnused28 = 255;
    m_nUnused2C = 255;
    m_nScreenX = 0;
    m_nScreenY = 0;
    m_nDropShadow = 1;
    m_nCentred = 1;
}

void TextLineTrack::Reset() {
    m_bKeepNodeAlive = 1;
}

// The defaults start the path, give control back and move the player, but without blending back; a
// record has to turn these off explicitly.
void CameraCutscenePathTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nStart = 1;
    m_nGiveControlBack = 1;
    m_nBlendBack = 0;
    m_nMovePlayer = 1;
    m_nPlayerFields = 1;
    m_fControllerValue = -1.0f;
}

void CameraPathTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nTakeControl = 0;
    m_nGiveControlBack = 0;
    m_nUnused20 = 0;
}

// With these defaults the optional arguments are off and a returned node is not played. m_nUpdates
// is not reset here.
void ScriptTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_nPassArguments = 0;
    m_fNumber = 0.0f;
    m_nPassPedId = 0;
    m_nPassTrigger = 0;
    m_nPlayReturnedNode = 0;
}

void MissionTrack::Reset() {
    // Sets the base's end time to a negative value, which DamageTrack, for one, treats as having
    // no end time.
    m_fTimeEnd = -1.0f;
    m_bKeepNodeAlive = 1;
    m_nStartFlag = 0;
    m_nUnused24 = -1;
}
