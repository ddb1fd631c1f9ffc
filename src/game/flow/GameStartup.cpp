// The once-only start-up stages of the game: the 3D stage with the scene
// camera, the loading-screen thread, texts, intro movies, HUD, front end and
// animation hierarchies, and the stage after it with the camera system,
// effects, surfaces, handling, the clock and the minigame framework.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/actiontree/ActionNode.h"
#include "formats/AnimFiles.h"
#include "formats/LoadingScreens.h"
#include "formats/SurfaceTables.h"
#include "game/tuning/GlobalButes.h"
#include "engine/actiontree/GlobalName.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "base/AlignedBufferFactory.h"
#include "engine/render/BlockedRendering.h"
#include "base/BufferedStream.h"
#include "base/FileMgr.h"
#include "game/flow/Game.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/GameMain.h"
#include "game/flow/Resets.h"
#include "base/MemoryMgr.h"
#include "game/flow/Settings.h"
#include "game/flow/TxdPath.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectSystem.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/GameEffectMatchManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/effects/InterpolatorElementStore.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/Minigame.h"
#include "engine/render/Movie.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/render/VisibilityPlugins.h"
#include "engine/render/device/Gu.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/visuals/SpecialFX.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/collision/SurfaceHardnessManager.h"
#include "game/world/SurfaceTable.h"
#include "game/world/TempColModels.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/WorldSurfaceTableManager.h"
#include "host/OSSystem.h"

namespace {

// Brings up the game's long-lived systems in two steps. CGame::InitialiseQvl creates the scene
// camera and world through a replaceable factory, then sets up fonts, texts, intro movies, HUD and
// animation hierarchies, and gives up early if the camera or world cannot be made.
// CGame::InitialiseOnceAfterQvl relies on the texture dictionary store initialised there, so it
// has to run second. The hierarchies share one streaming table: the names in this array take the
// first slots and those from the prop list file follow. InitHXDList sizes the table and leaves a
// count behind, which LoadPropHXDs later uses to fill the tail.
const char* const kHierarchies[] = {
    formats::anim::kMainPedHierarchy, "ANIM/BROCKETL", "ANIM/SLINGSH",  "ANIM/SPUDG",    "ANIM/BIKE",    "ANIM/BATON",
    "ANIM/ANIFOOTY", "ANIM/RAT_PED", "ANIM/BBGUN",    "ANIM/ANIBBALL", "ANIM/COPBIKE", "ANIM/SCOOTER",
    "ANIM/UMBRELLA", "ANIM/BOLTCUTT", "ANIM/SIAMESE", "ANIM/WBALLOON", "ANIM/BANANA",  "ANIM/SK8BOARD",
};
// Must equal the number of names in kHierarchies (three rows of six). The loop in InitialiseQvl
// uses it as its bound, so a larger value would read past the array, and a smaller one would drop
// names and hand their slots to props.
constexpr int kFirstPropHierarchy = 18;
constexpr const char* kPropHXDs = "Config/Dat/PropHXDs.dat";
constexpr const char* kMotionControlHierarchy = "ANIM/MOT_CTRL.HXD";
constexpr int kPropLineSize = 128;


// The count of prop hierarchies the file announces; 0 when it is missing.
int g_nPropHierarchies = 0;

// Looks at the first character alone, so a name has to start in the first column. It must run
// before CutLineEnd, which would remove the '\n' that marks a blank line.
bool IsSkippedLine(const char* line) { return line[0] == '#' || line[0] == '\t' || line[0] == '\n'; }

// Drops the line end (the console cut the last character whatever it was,
// which ate the last letter of a final line without one).
void CutLineEnd(char* line) {
    // "ANIM/BIKE\r\n" has length 11 and is cut twice, to 9. The n > 0 test comes first so that an
    // empty line does not index before the buffer.
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

const SceneFactory kSceneGraph = {CameraCreate, NrWorld::Create};
const SceneFactory* g_pSceneFactory = &kSceneGraph;

// The hierarchies the game cannot animate without: one the disc leaves out
// is said here (the reader says why one that is there cannot be read).
void SayNeededHierarchyMissing(int error, const char* name) {
    constexpr int kNotOpened = 38;
    if (error != kNotOpened) return;
    std::string path = name;
    // "ANIM/BIKE" becomes "ANIM/BIKE.HXD", while "ANIM/MOT_CTRL.HXD" is kept as it is. The length
    // test comes first because size() - 4 would wrap round on a shorter name and make compare
    // throw.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".HXD") != 0) path += ".HXD";
    if (CFileMgr::OpenFailure(path.c_str()) == "missing") {
        OSReport("%s: missing; the hierarchy is not loaded\n", path.c_str());
    }
}

}  // namespace

// Keeps the pointer, not a copy, so the factory must outlive its use. Null puts the built-in one
// back. It takes effect only if called before InitialiseQvl creates the camera and world.
void SetSceneFactory(const SceneFactory* factory) { g_pSceneFactory = factory != nullptr ? factory : &kSceneGraph; }

const char* LoadingScreenImage(int32_t language, bool wide) {
    // The table has five languages per screen shape; a value outside 0 to 4 falls back to the
    // first instead of indexing outside the row.
    if (language < 0 || language > 4) language = 0;
    return formats::kFirstSplashNames[wide ? 1 : 0][language];
}

// The buffer must hold at least 256 bytes, the limit given to snprintf; the same goes for
// BuildTitleMovieName.
void BuildStingMovieName(char* name, bool wide) {
    std::snprintf(name, 256, "MOVIES/STING%s.BIK", wide ? "_WS" : "");
}

void BuildTitleMovieName(char* name, int32_t language) {
    static const char* const kSuffix[5] = {"PEN", "PFR", "PDE", "PIT", "PES"};
    // Language 2 gives "MOVIES/GRSPDE.BIK"; 0, a negative value or anything above 4 gives the
    // "PEN" movie.
    const char* suffix = language >= 1 && language <= 4 ? kSuffix[language] : kSuffix[0];
    std::snprintf(name, 256, "MOVIES/GRS%s.BIK", suffix);
}

namespace {
// Tests by really opening the file, so one that exists but cannot be opened also counts as absent.
// The stream is closed again at once, before the movie player is given the name.
bool MovieFileExists(const char* name) {
    BufferedStream* stream = BufferedStream::OpenForRead(name, 0x20000);
    if (stream == nullptr) return false;
    stream->Close();
    return true;
}
}  // namespace

// Each movie is tried on its own: a missing sting does not stop the title. Whatever is skipped,
// the state and the playingIntro flag are reset at the end.
void PlayIntroMPEGs() {
    CGame::playingIntro = true;
    char name[256];
    if (!g_bBinkMoviePlaying) {
        BuildStingMovieName(name, CHomeButtonMenu::getInstance()->IsWideScreen());
        if (MovieFileExists(name)) {
            g_binkState = BINK_STATE_STING;
            Play_Video(name);
        } else if (static bool said = false; !said) {
            // The title movie is optional; the sting is on every disc, so its loss is worth a line.
            said = true;
            // The static flag in the condition keeps its value between calls, so this is printed
            // at most once per run.
            std::fprintf(stderr, "%s: not played (%s)\n", name, CFileMgr::OpenFailure(name).c_str());
        }
    }
    if (!g_bBinkMoviePlaying) {
        BuildTitleMovieName(name, g_Settings.m_Language);
        if (MovieFileExists(name)) {
            g_binkState = BINK_STATE_TITLE;
            // A result below 1 leaves cGu as it is, as does a title movie that could not be
            // opened.
            if (Play_Video(name) >= 1) cGu::ReInitAfterBink(false);
        }
    }
    g_binkState = BINK_STATE_NONE;
    CGame::playingIntro = false;
}

namespace {

// The next hierarchy name of the open list, its line end cut; false at the
// end of the file.
bool NextPropName(int handle, char* line) {
    // The buffer must have room for kPropLineSize characters, since that size is passed on
    // whatever the caller supplies.
    while (CFileMgr::ReadLine(handle, line, kPropLineSize)) {
        if (IsSkippedLine(line)) continue;
        CutLineEnd(line);
        return true;
    }
    return false;
}

}  // namespace

// Has to run before the first CStreaming::SetHXD. It walks the list once just to count;
// LoadPropHXDs opens the file again to register the names.
void InitHXDList() {
    g_nPropHierarchies = 0;
    const int handle = CFileMgr::OpenFile(kPropHXDs, "r", 0x20000);
    if (handle != 0) {
        char line[kPropLineSize] = {};
        // The count must stand on the very first line, as this read does not skip comments. A line
        // starting with '#' converts to 0 and no props are loaded.
        if (CFileMgr::ReadLine(handle, line, kPropLineSize)) {
            // The count sizes the hierarchy table, so it is held to the names
            // the file really lists: a count alone, however large, makes no
            // table of that size and no index past the int range.
            const long long announced = std::clamp(std::strtoll(line, nullptr, 10), 0LL,
                                                   static_cast<long long>(INT_MAX - kFirstPropHierarchy));
            // If 40 are announced but 25 names follow, the count becomes 25, the table gets 43
            // slots and props use 18 to 42. If 10 are announced, counting stops at 10.
            int names = 0;
            while (names < announced && NextPropName(handle, line)) ++names;
            g_nPropHierarchies = names;
        }
        CFileMgr::CloseFile(handle);
    }
    // Reached even when the list cannot be opened, because the fixed hierarchies still need their
    // 18 slots.
    CStreaming::InitHXDList(g_nPropHierarchies + kFirstPropHierarchy);
}

void LoadPropHXDs() {
    const int handle = CFileMgr::OpenFile(kPropHXDs, "r", 0x20000);
    if (handle == 0) return;
    char line[kPropLineSize] = {};
    int index = kFirstPropHierarchy;
    // Reads the count line only to step past it; the limit comes from g_nPropHierarchies.
    if (CFileMgr::ReadLine(handle, line, kPropLineSize)) {
        // The table was sized by the count: names beyond it are ignored.
        while (index - kFirstPropHierarchy < g_nPropHierarchies && NextPropName(handle, line)) {
            void* hierarchy = nullptr;
            RV_AnimationManager::gAnimationManager.RegisterHierarchy(0, line, &hierarchy, nullptr);
            // The index moves on even if registration left the pointer null, so a name's slot
            // depends on its place in the list: the third name is at 20 whether or not the first
            // two loaded.
            CStreaming::SetHXD(hierarchy, index++);
        }
    }
    CFileMgr::CloseFile(handle);
}

bool CGame::InitialiseQvl() {
    OSInitMutex(&g_oDvdErrorMutex);
    CTxdStore::Initialise();
    CVisibilityPlugins::Initialise();

    Scene.camera = g_pSceneFactory->createCamera(PHYSICAL_SCREEN_WIDTH, PHYSICAL_SCREEN_HEIGHT, false);
    if (Scene.camera == nullptr) return false;
    Scene.camera->m_fFarClip = 2000.0f;
    Scene.camera->m_fNearClip = 0.9f;
    CameraSize(Scene.camera, nullptr, 0.7f, 1.3333333f);
    SAabb box = {{-10000.0f, -10000.0f, -10000.0f}, {10000.0f, 10000.0f, 10000.0f}};
    Scene.world = g_pSceneFactory->createWorld(&box);
    if (Scene.world == nullptr) {
        // The camera already exists here, so it is destroyed and its pointer cleared; otherwise
        // Scene would keep a pointer to a dead camera after the failure.
        CameraDestroy(Scene.camera);
        Scene.camera = nullptr;
        return false;
    }
    NrWorld::AddCamera(Scene.camera);
    CHomeButtonMenu::EnableHomeButtonMenu(false);

    BlockedRendering& blocked = BlockedRendering::getInstance();
    // The fonts' styles and the texts both follow the language.
    TextManager::SetLanguage(g_Settings.m_Language);
    {
        // The braces bound the life of the CMemIdScope object, here and below; a call moved
        // outside them would run without that id.
        CMemIdScope id(18);
        CFont::Initialize();
        // Release is paired with a successful hold. If the hold is refused, the per-frame font
        // setup is skipped and start-up carries on; the intro movies below are treated the same
        // way.
        if (blocked.holdGraphics("Game.cpp", 552)) {
            CFont::InitPerFrame();
            blocked.releaseGraphics();
        }
    }
    TextManager::Init();
    TextManager::Load();
    TextManager::LoadFrontendText("Frontend");
    g_bIsFontLoaded = true;
    Platform_EnableInputWithoutNunchuk(true);
    DisplayWiimoteStrapWarning();
    if (blocked.holdGraphics("Game.cpp", 583)) {
        PlayIntroMPEGs();
        blocked.releaseGraphics();
    }
    // The picture follows the console's language, whereas the texts and the title movie follow
    // m_Language, so the two can differ.
    LoadingScreen("Loading the Game", "",
                  LoadingScreenImage(g_Settings.m_ConsoleLanguage, g_Settings.m_WideScreen != 0));
    blocked.setRenderCallback(AreaTransitionManager::Render);
    blocked.setBlocked(true, "Game.cpp", 653);

    AlignedBufferFactory::Instance().LoadCacheFile();
    g_qvlLights.Create(Scene.world);
    {
        CMemIdScope id(18);
        CHud::Initialize();
        CFont::InitializePostHUD();
        FrontEnd::Initialize();
    }
    {
        CMemIdScope animations(3);
        RV_AnimationManager::gAnimationManager.Init();
        {
            CMemIdScope id(5);
            // Sizes the slot table, so it must stay ahead of both the loop below and LoadPropHXDs.
            InitHXDList();
        }
        for (int index = 0; index < kFirstPropHierarchy; ++index) {
            void* hierarchy = nullptr;
            const int error =
                RV_AnimationManager::gAnimationManager.RegisterHierarchy(0, kHierarchies[index], &hierarchy, nullptr);
            // Of the fixed names, just the main pedestrian hierarchy is reported when missing. For
            // the others the slot simply receives whatever pointer registration left, possibly
            // null.
            if (index == 0) SayNeededHierarchyMissing(error, kHierarchies[index]);
            CStreaming::SetHXD(hierarchy, index);
        }
        {
            CMemIdScope id(5);
            LoadPropHXDs();
        }
        SayNeededHierarchyMissing(RV_AnimationManager::gAnimationManager.CacheHierarchy(kMotionControlHierarchy),
                                  kMotionControlHierarchy);
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kPedModelList);
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kObjectModelList);
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kVehicleModelList);
        {
            CMemIdScope id(5);
            RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kWPropModelList);
        }
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kAccessoryModelList);
    }
    {
        CMemIdScope id(4);
        void* mainPed = nullptr;
        // Looks the main hierarchy up again and rewrites slot 0 with the result; mainPed stays
        // null if the lookup does not fill it in.
        RV_AnimationManager::gAnimationManager.IsHierarchyLoaded(kHierarchies[0], &mainPed, 0);
        CStreaming::SetHXD(mainPed, 0);
        for (const char* group : {formats::anim::kPlayerGroup, "NPC_Cher", "Grap"}) {
            auto* hierarchy = static_cast<AM_Hierarchy*>(mainPed);
            int index = -1;
            // A missing hierarchy or group is passed over and the next is tried. The check also
            // keeps the initial -1 from reaching the unsigned casts below, where it would become a
            // huge index.
            if (hierarchy == nullptr || hierarchy->GetAnimGroup(group, &index) == nullptr) continue;
            RV_AnimationManager::gAnimationManager.LoadAnimGroup(hierarchy, static_cast<unsigned int>(index), nullptr);
            RV_AnimationManager::gAnimationManager.SetAnimGroupResident(hierarchy, static_cast<unsigned int>(index), 1);
        }
        RV_AnimationManager::gAnimationManager.LoadMXDFile("MODELS/MOT_CTRL.MXD");
        RV_AnimationManager::gAnimationManager.CacheModel("MODELS/MOT_CTRL.MXD");
    }
    return true;
}

// Returns true whatever happens: results of the loaders below are not passed on, so a caller
// cannot learn of a missing data file from it.
bool CGame::InitialiseOnceAfterQvl() {
    g_CameraManager.StartUp();
    EffectSystem::Startup();
    // The slot is created before the load and stays even if that fails; only the reference depends
    // on success.
    const int loadingIcon = CTxdStore::AddTxdSlot("LoadingIcon");
    // A dictionary that did not load (said, naming the file) is not held.
    if (LoadTxdNamingFailure(loadingIcon, formats::kLoadingIconFile)) CTxdStore::AddRef(loadingIcon);
    EffectTextureManager::LoadTXD("TXD/Effects.TXD");
    LoadIconStart(true, true, false);
    DefinitionManager::LoadDefinitionCountFile("Config/FxDefCnt.ct");
    InterpolatorElementStore::LoadStore("Config/FxStore.st");
    EffectDefinitionManager::FileLoadUniqueEffects("Config/Effects.bft");
    GlobalEffectsInit();
    g_WorldSurfaceTableManager.LoadFromFile();
    g_SurfaceHardnessManager.LoadFromFile(formats::kHardnessTableFile);
    GameEffectMatchManager::LoadCollisionMaterialStepEffectFile("Config/Dat/ColStpEf.dat");
    CSpecialFX::Init();
    CTimer::Initialise();
    CTempColModels::Initialise();
    cHandlingDataMgr::getInstance()->Initialise();
    CSurfaceTable::Initialise(formats::kAdhesionTableFile);
    CTimeCycle::Initialise();
    Minigame::Initialize();
    return true;
}
