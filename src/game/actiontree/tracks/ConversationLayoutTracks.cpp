#include "game/actiontree/tracks/ConversationLayoutTracks.h"

#include "game/actiontree/tracks/CancelConversationTrack.h"

namespace {

const StoredField kCameraLookatPlayerTrackFields[] = {
    AT_STORED_FIELD(CameraLookatPlayerTrack, m_n18, 0x18, S32),
    AT_STORED_FIELD(CameraLookatPlayerTrack, m_f1C, 0x1C, F32),
};
const StoredField kCameraFadeSetupTrackFields[] = {
    AT_STORED_FIELD(CameraFadeSetupTrack, m_n18, 0x18, S32),
    AT_STORED_FIELD(CameraFadeSetupTrack, m_n1C, 0x1C, S32),
    AT_STORED_FIELD(CameraFadeSetupTrack, m_n20, 0x20, S32),
    AT_STORED_FIELD(CameraFadeSetupTrack, m_n24, 0x24, S32),
};
const StoredField kCameraXYZTrackFields[] = {
    AT_STORED_FIELD(CameraXYZTrack, m_n18, 0x18, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_n1C, 0x1C, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_n20, 0x20, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_f24, 0x24, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f28, 0x28, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f2C, 0x2C, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f30, 0x30, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f34, 0x34, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f38, 0x38, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_n3C, 0x3C, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_n40, 0x40, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_n44, 0x44, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_n48, 0x48, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_n4C, 0x4C, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_f50, 0x50, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f54, 0x54, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f58, 0x58, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f5C, 0x5C, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_n60, 0x60, S32),
    AT_STORED_FIELD(CameraXYZTrack, m_f68, 0x68, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f6C, 0x6C, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f70, 0x70, F32),
    AT_STORED_FIELD(CameraXYZTrack, m_f74, 0x74, F32),
};
const StoredField kDrawTextTrackFields[] = {
    AT_STORED_FIELD(DrawTextTrack, m_s18, 0x18, String),
    AT_STORED_FIELD(DrawTextTrack, m_n1C, 0x1C, S32),
};
const StoredField kTextTrackFields[] = {
    AT_STORED_FIELD(TextTrack, m_s18, 0x18, String),
    AT_STORED_FIELD(TextTrack, m_n1C, 0x1C, S32),
    AT_STORED_FIELD(TextTrack, m_n20, 0x20, S32),
    AT_STORED_FIELD(TextTrack, m_n24, 0x24, S32),
    AT_STORED_FIELD(TextTrack, m_n28, 0x28, S32),
    AT_STORED_FIELD(TextTrack, m_n2C, 0x2C, S32),
    AT_STORED_FIELD(TextTrack, m_n30, 0x30, S32),
    AT_STORED_FIELD(TextTrack, m_n34, 0x34, S32),
    AT_STORED_FIELD(TextTrack, m_n3C, 0x3C, S32),
    AT_STORED_FIELD(TextTrack, m_n40, 0x40, S32),
};
const StoredField kTextLineTrackFields[] = {
    AT_STORED_FIELD(TextLineTrack, m_s18, 0x18, String),
};
const StoredField kCameraCutscenePathTrackFields[] = {
    AT_STORED_FIELD(CameraCutscenePathTrack, m_s18, 0x18, String),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_n1C, 0x1C, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_n20, 0x20, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_n24, 0x24, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_n28, 0x28, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_n2C, 0x2C, S32),
    AT_STORED_FIELD(CameraCutscenePathTrack, m_f30, 0x30, F32),
};
const StoredField kCameraPathTrackFields[] = {
    AT_STORED_FIELD(CameraPathTrack, m_n18, 0x18, S32),
    AT_STORED_FIELD(CameraPathTrack, m_n1C, 0x1C, S32),
    AT_STORED_FIELD(CameraPathTrack, m_n20, 0x20, S32),
    AT_STORED_FIELD(CameraPathTrack, m_s24, 0x24, String),
    AT_STORED_FIELD(CameraPathTrack, m_s28, 0x28, String),
};
const StoredField kScriptTrackFields[] = {
    AT_STORED_FIELD(ScriptTrack, m_n18, 0x18, S32),
    AT_STORED_FIELD(ScriptTrack, m_f1C, 0x1C, F32),
    AT_STORED_FIELD(ScriptTrack, m_n20, 0x20, S32),
    AT_STORED_FIELD(ScriptTrack, m_n24, 0x24, S32),
    AT_STORED_FIELD(ScriptTrack, m_s28, 0x28, String),
    AT_STORED_FIELD(ScriptTrack, m_s2C, 0x2C, String),
    AT_STORED_FIELD(ScriptTrack, m_n30, 0x30, S32),
};
const StoredField kMissionTrackFields[] = {
    AT_STORED_FIELD(MissionTrack, m_name18, 0x18, Name),
    AT_STORED_FIELD(MissionTrack, m_n1C, 0x1C, S32),
    AT_STORED_FIELD(MissionTrack, m_n24, 0x24, S32),
};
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
const StoredLayout CancelConversationTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                           CancelConversationTrack::kStoredSize};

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

void CameraLookatPlayerTrack::Reset() {
    m_fTimeStart = 0.0f;
    m_bKeepNodeAlive = 0;
    m_n18 = 0;
    m_f1C = 0.0f;
}

void CameraFadeSetupTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_n18 = 0;
    m_n1C = 30;
    m_n20 = 0;
    m_n24 = 180;
}

void CameraXYZTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_n18 = 0;
    m_n1C = 0;
    m_n20 = 1;
    m_f24 = 0.3f;
    m_f28 = -3.0f;
    m_f2C = 0.5f;
    m_f30 = 0.0f;
    m_f34 = 0.0f;
    m_f38 = 0.0f;
    m_n3C = 1;
    m_n40 = 0;
    m_n44 = -1;
    m_n48 = 0;
    m_n4C = 0;
    m_f50 = -360.0f;
    m_f54 = 360.0f;
    m_f58 = -75.0f;
    m_f5C = 75.0f;
    m_n60 = 0;
    m_f68 = 0.0f;
    m_f6C = 0.0f;
    m_f70 = 0.0f;
    m_f74 = 0.0f;
}

void DrawTextTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_n1C = 0;
}

void TextTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_n1C = 0;
    m_n20 = 255;
    m_n24 = 255;
    m_n28 = 255;
    m_n2C = 255;
    m_n30 = 0;
    m_n34 = 0;
    m_n3C = 1;
    m_n40 = 1;
}

void TextLineTrack::Reset() {
    m_bKeepNodeAlive = 1;
}

void CameraCutscenePathTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_n1C = 1;
    m_n20 = 1;
    m_n24 = 0;
    m_n28 = 1;
    m_n2C = 1;
    m_f30 = -1.0f;
}

void CameraPathTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_n18 = 0;
    m_n1C = 0;
    m_n20 = 0;
}

void ScriptTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_n18 = 0;
    m_f1C = 0.0f;
    m_n20 = 0;
    m_n24 = 0;
    m_n30 = 0;
}

void MissionTrack::Reset() {
    m_fTimeEnd = -1.0f;
    m_bKeepNodeAlive = 1;
    m_n1C = 0;
    m_n24 = -1;
}
